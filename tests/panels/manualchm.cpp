/*
 * Writes the given pages and a generated project into a chm-source folder, has chmcmd compile them
 * there, then moves the result to the path asked for. page() makes the bytes of a small HTML page,
 * fit to be the second half of a pair given to build().
 */
#include "manualchm.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace manualchm {

QString build(const QString &folder, const QString &name, const Pages &pages)
{
    const QString source = folder + QStringLiteral("/chm-source");
    QByteArray project = "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=";
    project += QFileInfo(name).fileName().toUtf8();
    project += "\nLanguage=0x409 English (United States)\nTitle=Manual\n\n[FILES]\n";
    for (const auto &p : pages) {
        testsupport::writeFile(source + QLatin1Char('/') + p.first, p.second);
        project += p.first.toUtf8() + '\n';
    }
    testsupport::writeFile(source + QStringLiteral("/manual.hhp"), project);
    // chmcmd reads the pages and writes the file in its working folder.
    QProcess chmcmd;
    chmcmd.setWorkingDirectory(source);
    chmcmd.start(QStringLiteral("chmcmd"),
                 {QStringLiteral("--no-html-scan"), QStringLiteral("manual.hhp")});
    const bool finished = chmcmd.waitForFinished(testsupport::scaled(30000));
    const QString built = source + QLatin1Char('/') + QFileInfo(name).fileName();
    // A failed expectation doesn't leave the function: with no file built, the rename below fails
    // and the path comes back empty.
    EXPECT_TRUE(finished && chmcmd.exitCode() == 0 && QFileInfo(built).isFile())
        << "chmcmd: " << chmcmd.readAll().constData();
    const QString target = folder + QLatin1Char('/') + name;
    // QFile::rename doesn't overwrite, so an earlier file must go first.
    QFile::remove(target);
    if (!QFile::rename(built, target))
        return {};
    return target;
}

QByteArray page(const QString &title, const QString &body)
{
    // The text goes in unescaped, so body may hold markup.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><h1>%1</h1><p>%2</p></body></html>\n")
        .arg(title, body)
        .toUtf8();
}

} // namespace manualchm
