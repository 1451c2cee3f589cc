#pragma once

#include <QFile>
#include <QList>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

// What a benchmark case adds to the process: the resident set, read from the
// kernel, and the heap in use, read from the allocator.
inline double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

inline double heapMegabytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

// User and system processor time in milliseconds: of this process (RUSAGE_SELF), of
// its ended children (RUSAGE_CHILDREN) or of the calling thread (RUSAGE_THREAD).
inline double cpuMilliseconds(int who = RUSAGE_SELF)
{
    rusage use{};
    getrusage(who, &use);
    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(use.ru_utime) + ms(use.ru_stime);
}
