#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

// PHP's own tokenizer over the same files, the yardstick of the code parser's
// benchmarks: each php process reads its files first, then times token_get_all
// over all of them.
struct TPhpTokenGetAllRun
{
    bool ok = false;
    // The time token_get_all took; with several processes, that of the slowest.
    double seconds = 0;
    // The peak memory of the processes together.
    double peakMB = 0;
    // User and system time of the tokenizing, of all processes together: beside the time
    // taken, what a loaded machine gave.
    double cpuSeconds = 0;
};

// With processes > 1 the files are shared out by size among that many php processes that
// run at once, one core each, the way a parse spread over that many cores would be.
inline TPhpTokenGetAllRun RunPhpTokenGetAll(const QStringList &files, int processes = 1)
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
    processes = std::max(1, processes);
    // The largest file first, each to the share with the fewest bytes so far.
    std::vector<qint64> sizes;
    for (const QString &f : files)
        sizes.push_back(QFileInfo(f).size());
    std::vector<int> order(size_t(files.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return sizes[size_t(a)] > sizes[size_t(b)]; });
    std::vector<QStringList> shares(static_cast<size_t>(processes));
    std::vector<qint64> bytes(size_t(processes), 0);
    for (const int i : order) {
        const size_t least = size_t(std::min_element(bytes.begin(), bytes.end()) - bytes.begin());
        shares[least] << files[i];
        bytes[least] += sizes[size_t(i)];
    }
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QStringList &share : shares) {
        auto php = std::make_unique<QProcess>();
        php->start(QStringLiteral("php"), {QStringLiteral("-d"), QStringLiteral("memory_limit=-1"),
                                           QStringLiteral("-r"), QString::fromLatin1(script)});
        php->write(share.join(QLatin1Char('\n')).toUtf8());
        php->closeWriteChannel();
        runs.push_back(std::move(php));
    }
    TPhpTokenGetAllRun run;
    run.ok = true;
    for (const std::unique_ptr<QProcess> &php : runs) {
        php->waitForFinished(-1);
        const QList<QByteArray> out = php->readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 4) {
            run.ok = false;
            continue;
        }
        run.seconds = std::max(run.seconds, out[0].toDouble());
        run.peakMB += out[1].toDouble() / (1024.0 * 1024.0);
        run.cpuSeconds += out[3].toDouble();
    }
    return run;
}
