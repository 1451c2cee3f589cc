#include "panels/fileassociation.h"
#include "panels/ui/frmfileassociation.h"

#include "testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every file below a folder with its content.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, testsupport::readFile(path));
    }
    return files;
}

using testsupport::writeFile;

// Temporary XDG folders: the user's data and config, and a read-only system
// tree holding another program whose entry names a real executable. The test main
// keeps the machine's own folders away.
class FileAssociation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            qunsetenv(var);
        saved = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_DIRS")};
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        // The system tree before the run's own shared folders (the MIME database, no
        // programs): a default another program has on this machine never shows here.
        qputenv("XDG_DATA_DIRS", systemTree().toUtf8() + ':' + saved[2]);
        writeFile(systemTree() + "/applications/other.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                  "MimeType=application/x-php;text/html;\n");
        QDir().mkpath(dataHome());
        QDir().mkpath(configHome());
        QDir().mkpath(settings());
        // The other program is the default for PHP before we come.
        const auto r =
            testsupport::run("xdg-mime", {"default", "other.desktop", "application/x-php"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QFile::setPermissions(systemTree() + "/applications", QFile::ReadOwner | QFile::ExeOwner);
        systemBefore = snapshot(systemTree());
        program = dir.filePath("my programs/velmora");
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TfrmFileAssociation::ShowError = [this](const QString &e) { errors << e; };
    }
    void TearDown() override
    {
        QFile::setPermissions(systemTree() + "/applications",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_DATA_HOME", saved[0]);
        qputenv("XDG_CONFIG_HOME", saved[1]);
        qputenv("XDG_DATA_DIRS", saved[2]);
        TfrmFileAssociation::ShowError = nullptr;
    }
    QString dataHome() const { return dir.filePath("data"); }
    QString configHome() const { return dir.filePath("config"); }
    QString systemTree() const { return dir.filePath("system"); }
    QString settings() const { return dir.filePath("settings"); }
    static QString queryDefault(const char *type)
    {
        return QString::fromUtf8(
            testsupport::run("xdg-mime", {"query", "default", type}).out.trimmed());
    }
    QMap<QString, QByteArray> userFiles() const
    {
        QMap<QString, QByteArray> all = snapshot(dataHome());
        all.insert(snapshot(configHome()));
        all.insert(snapshot(settings()));
        return all;
    }

    QTemporaryDir dir;
    QList<QByteArray> saved;
    QMap<QString, QByteArray> systemBefore;
    QString program;
    QStringList errors;
};

} // namespace

// Checking ".php" makes this program the default of its type; unchecking gives
// the other program its default back. Opening and Close write nothing; the
// system tree never changes; the entry passes desktop-file-validate.
TEST_F(FileAssociation, AssociateAndGiveBack)
{
    ASSERT_EQ(queryDefault("application/x-php"), "other.desktop");
    const QMap<QString, QByteArray> before = userFiles();
    {
        TfrmFileAssociation dialog(program, settings());
        EXPECT_FALSE(dialog.Box(".php")->isChecked());
        dialog.Box(".php")->setChecked(true);
        dialog.reject(); // Close
    }
    EXPECT_EQ(userFiles(), before);

    {
        TfrmFileAssociation dialog(program, settings());
        dialog.Box(".php")->setChecked(true);
        dialog.Box(".htm")->setChecked(true);
        // ".htm" and ".html" share one type and change together.
        EXPECT_TRUE(dialog.Box(".html")->isChecked());
        dialog.Box(".inc")->setChecked(true);
        dialog.btnApplyClick();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }
    EXPECT_EQ(queryDefault("application/x-php"), "velmora.desktop");
    EXPECT_EQ(queryDefault("text/html"), "velmora.desktop");
    EXPECT_EQ(queryDefault("application/x-velmora-inc"), "velmora.desktop");
    const QString entry = dataHome() + "/applications/velmora.desktop";
    const auto valid = testsupport::run("desktop-file-validate", {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
    EXPECT_TRUE(testsupport::readFile(entry).contains("Exec=\"" + program.toUtf8() + "\" %F"));
    // The user MIME database knows our own type's glob.
    EXPECT_TRUE(QFile::exists(dataHome() + "/mime/packages/velmora.xml"));
    EXPECT_TRUE(testsupport::readFile(dataHome() + "/mime/globs2").contains("*.inc"));

    {
        TfrmFileAssociation dialog(program, settings());
        EXPECT_TRUE(dialog.Box(".php")->isChecked());
        EXPECT_TRUE(dialog.Box(".html")->isChecked());
        EXPECT_FALSE(dialog.Box(".css")->isChecked());
        dialog.Box(".php")->setChecked(false);
        dialog.Box(".htm")->setChecked(false);
        dialog.btnApplyClick();
    }
    EXPECT_EQ(queryDefault("application/x-php"), "other.desktop");
    // No default of its own again: the desktop falls back to the other entry.
    EXPECT_EQ(queryDefault("text/html"), "other.desktop");
    EXPECT_EQ(queryDefault("application/x-velmora-inc"), "velmora.desktop");
    EXPECT_EQ(snapshot(systemTree()), systemBefore);
}

// The program's path is quoted by the Desktop Entry rules.
TEST_F(FileAssociation, ExecQuoting)
{
    TFileAssociation a(dir.filePath("odd \"$dir`\\/velmora"), settings());
    const QString text = a.DesktopEntry({"text/html"});
    EXPECT_TRUE(text.contains("Exec=\"" + dir.filePath("odd \\\\\"\\\\$dir\\\\`\\\\\\\\/velmora") +
                              "\" %F"))
        << text.toStdString();
    writeFile(dir.filePath("check.desktop"), text.toUtf8());
    const auto valid = testsupport::run("desktop-file-validate", {dir.filePath("check.desktop")});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString();
}
