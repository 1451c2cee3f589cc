// The PHP beautifier over the lexer's PHP corpus (build/corpus/php) and Debian's wordpress
// and phpmyadmin trees (scripts/unpack-web-trees): files and megabytes a second and the
// resident memory it added. In the same run, Debian's php-codesniffer fixer
// ("phpcbf --standard=PSR12") over copies of the same files, timed as one process, with
// its peak memory as the kernel counts it.
#include "base/processheap.h"
#include "benchmemory.h"
#include "codeinsight/beautifier/vmwebcodeformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is the highest value since the
// process started and never falls, so it also covers the source texts that main holds.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QStringList corpusFiles()
{
    QStringList files;
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/build/");
    // A folder that is absent yields no files, so the run goes on with whichever of the three
    // trees are there.
    for (const char *folder : {"corpus/php", "webtrees/wordpress/usr/share/wordpress",
                               "webtrees/phpmyadmin/usr/share/phpmyadmin"}) {
        QDirIterator it(root + QLatin1String(folder), {QStringLiteral("*.php")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // The iterator promises no order; sorting makes each run format the files in the same
    // sequence.
    files.sort();
    return files;
}

// One file held in memory for both halves of the run: the formatter takes Lines and LineBreak, the
// fixer's copies are written from Text. Reading the disk thus stays outside both timings.
struct Source
{
    QString Path;
    QByteArray Text;
    QByteArrayList Lines;
    QByteArray LineBreak;
};

} // namespace

int main(int argc, char **argv)
{
    TuneProcessHeap(); // as the program does
    QCoreApplication app(argc, argv);
    const QStringList paths = corpusFiles();
    if (paths.isEmpty()) {
        std::printf("no corpus: run scripts/install-deps and scripts/unpack-web-trees\n");
        return 1;
    }
    QList<Source> sources;
    qint64 bytes = 0;
    for (const QString &path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Source s;
        s.Path = path;
        s.Text = f.readAll();
        // One CRLF anywhere marks the whole file as CRLF, yet lone newlines still split it:
        // "a\r\nb\nc" gives the lines a, b and c.
        const bool crlf = s.Text.contains("\r\n");
        s.LineBreak = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
        QByteArray plain = s.Text;
        if (crlf)
            plain.replace("\r\n", "\n");
        // A final newline leaves an empty last line, so "a\n" becomes "a" and "".
        s.Lines = plain.split('\n');
        bytes += s.Text.size();
        sources << s;
    }

    // Taken once the sources are loaded and before the formatter exists, so the growth printed
    // later leaves out the former and includes the latter.
    const double before = residentMegabytes();
    TVmWebCodeFormat format;
    QElapsedTimer timer;
    timer.start();
    int failed = 0;
    qint64 written = 0;
    for (const Source &s : sources) {
        // One formatter serves all files, so the line break has to be set anew before each call.
        format.LineBreak = s.LineBreak;
        QByteArray out;
        if (!format.Format(s.Lines, out))
            ++failed;
        written += out.size();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double megabytes = double(bytes) / 1048576.0;
    std::printf("beautifier: %lld files, %.1f MB in %.2f s: %.0f files/s, %.2f MB/s; "
                "%d runs failed (text kept); resident +%.1f MB, peak %.1f MB\n",
                static_cast<long long>(sources.size()), megabytes, seconds,
                double(sources.size()) / seconds, megabytes / seconds, failed,
                residentMegabytes() - before, peakMegabytes());
    Q_UNUSED(written)
    std::fflush(stdout);

    const QString phpcbf = QStandardPaths::findExecutable(QStringLiteral("phpcbf"));
    if (phpcbf.isEmpty()) {
        std::printf("phpcbf: not installed (apt-get install php-codesniffer)\n");
        return 0;
    }
    // Copies, since the fixer writes over the files it fixes.
    QTemporaryDir copies;
    QStringList copied;
    for (int i = 0; i < sources.size(); ++i) {
        // Numbering by index keeps files of the same name from different folders apart.
        const QString path = copies.filePath(QStringLiteral("%1.php").arg(i));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(sources[i].Text);
            copied << path;
        }
    }
    const QString list = copies.filePath(QStringLiteral("files.txt"));
    {
        // The inner block closes the file, which flushes the list to disk before the child process
        // reads it.
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(copied.join(QLatin1Char('\n')).toUtf8());
    }
    timer.restart();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray program = phpcbf.toLocal8Bit();
        const QByteArray fileList = "--file-list=" + list.toLocal8Bit();
        execl(program.constData(), program.constData(), "-q", "--standard=PSR12", "--no-colors",
              "--no-cache", fileList.constData(), static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit skips destructors, so the child does not delete the
        // temporary folder that the parent still owns.
        _exit(127);
    }
    int status = 0;
    rusage child{};
    // wait4 blocks until this child ends and fills in its own resource usage, which the peak below
    // is read from.
    wait4(pid, &status, 0, &child);
    const double fixerSeconds = double(timer.nsecsElapsed()) / 1e9;
    // An exit of 127 can mean the program could not be started; -1 means it did not exit normally,
    // as when a signal ended it.
    std::printf("phpcbf --standard=PSR12: %lld files, %.1f MB in %.2f s: %.0f files/s, "
                "%.2f MB/s; exit %d, peak %.1f MB\n",
                static_cast<long long>(copied.size()), megabytes, fixerSeconds,
                double(copied.size()) / fixerSeconds, megabytes / fixerSeconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, double(child.ru_maxrss) / 1024.0);
    return 0;
}
