#include "platform/filechangewatch.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each way another process changes a watched file is told once, also after the file was
// replaced or removed before; other files of its folder are not told.
TEST(FileChangeWatch, EveryWayAFileChangesIsToldAndOnlyThose)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("accounts.xml");
    TFileChangeWatch watch;
    watch.Watch(file);
    int told = 0;
    QObject::connect(&watch, &TFileChangeWatch::Changed, [&] { ++told; });
    // A second watch on another file of the folder: once it has told its own change,
    // a change of that file would have been told to the first too.
    const QString other = dir.filePath("other.ini");
    testsupport::writeFile(other, "x");
    TFileChangeWatch probe;
    probe.Watch(other);
    int probed = 0;
    QObject::connect(&probe, &TFileChangeWatch::Changed, [&] { ++probed; });

    const auto replace = [&](const QByteArray &bytes) {
        testsupport::writeFile(file + ".new", bytes);
        ASSERT_EQ(::rename(QFile::encodeName(file + ".new").constData(),
                           QFile::encodeName(file).constData()),
                  0);
    };
    const auto inPlace = [&](const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(bytes);
    };
    const struct
    {
        const char *what;
        std::function<void()> change;
        bool toldToFile;
    } cases[] = {
        {"made where there was none", [&] { replace("<ftp/>"); }, true},
        {"written in place", [&] { inPlace("<ftp></ftp>"); }, true},
        {"replaced whole", [&] { replace("<ftp><item/></ftp>"); }, true},
        {"written in place after a replace", [&] { inPlace("<ftp><item name=\"a\"/>"); }, true},
        {"replaced twice in a row",
         [&] {
             replace("1");
             replace("22");
         },
         true},
        {"another file made in the folder",
         [&] { testsupport::writeFile(dir.filePath("third.txt"), "3"); }, false},
        {"another file replaced in the folder",
         [&] {
             testsupport::writeFile(other + ".new", "yy");
             QFile::remove(other);
             QFile::rename(other + ".new", other);
         },
         false},
        {"removed", [&] { QFile::remove(file); }, true},
        {"made again", [&] { inPlace("<ftp/>"); }, true},
    };
    int probeWrites = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        told = 0;
        probed = 0;
        c.change();
        // The probe's own file is touched after every change, so it always tells.
        testsupport::writeFile(other, QByteArray(++probeWrites + 2, 'p'));
        ASSERT_TRUE(testsupport::waitFor([&] { return probed > 0; }));
        if (c.toldToFile) {
            ASSERT_TRUE(testsupport::waitFor([&] { return told > 0; }));
        }
        EXPECT_EQ(told, c.toldToFile ? 1 : 0);
    }
}

} // namespace
