#pragma once

#include <QProcess>
#include <QStringList>

// PHP's own tokenizer over the same files, the yardstick of the code parser's
// benchmarks: one php process reads every file first, then times token_get_all
// over all of them.
struct TPhpTokenGetAllRun
{
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
    // User and system time of the run: beside the time taken, what a loaded machine gave.
    double cpuSeconds = 0;
};

inline TPhpTokenGetAllRun RunPhpTokenGetAll(const QStringList &files)
{
    static const char *const script = R"(
$files = array_filter(explode("\n", stream_get_contents(STDIN)));
$texts = array_map('file_get_contents', $files);
$cpu = function () { $u = getrusage();
    return $u['ru_utime.tv_sec'] + $u['ru_stime.tv_sec']
        + ($u['ru_utime.tv_usec'] + $u['ru_stime.tv_usec']) / 1e6; };
$c = $cpu();
$t = hrtime(true);
$n = 0;
foreach ($texts as $s) { $n += count(token_get_all($s)); }
printf("%.9f %d %d %.6f\n", (hrtime(true) - $t) / 1e9, memory_get_peak_usage(true), $n,
       $cpu() - $c);
)";
    QProcess php;
    php.start(QStringLiteral("php"), {QStringLiteral("-d"), QStringLiteral("memory_limit=-1"),
                                      QStringLiteral("-r"), QString::fromLatin1(script)});
    php.write(files.join(QLatin1Char('\n')).toUtf8());
    php.closeWriteChannel();
    php.waitForFinished(-1);
    const QList<QByteArray> out = php.readAllStandardOutput().trimmed().split(' ');
    TPhpTokenGetAllRun run;
    if (out.size() != 4)
        return run;
    run.ok = true;
    run.seconds = out[0].toDouble();
    run.peakMB = out[1].toDouble() / (1024.0 * 1024.0);
    run.cpuSeconds = out[3].toDouble();
    return run;
}
