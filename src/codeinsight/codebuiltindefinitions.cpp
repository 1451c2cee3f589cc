/*
 * Loads the built-in PHP and JavaScript definitions from XML files in the data folder into two
 * containers that this class owns and that share one item manager. PHP is read once per version:
 * its container stays until SetPhpVersion meets another number and deletes it. JavaScript files
 * come from GetJSFiles and are read in two passes, the base file ahead of the others. Load
 * failures end up in LastError and are passed to OnLoadError when it is set.
 */
#include "codeinsight/codebuiltindefinitions.h"

#include "codeinsight/codejsbuiltincontainer.h"
#include "codeinsight/codephpbuiltincontainer.h"
#include "codeinsight/jsdefinitions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString BaseFileName = QStringLiteral("xmlJavaScript-base.xml");
} // namespace

TCodeBuiltInDefinitions::TCodeBuiltInDefinitions(TCodeItemManager *manager,
                                                 const QString &dataDir)
    : Manager(manager)
    , DataDir(dataDir)
{
}

TCodeBuiltInDefinitions::~TCodeBuiltInDefinitions()
{
    delete PhpBuiltIns;
    delete JsBuiltIns;
}

void TCodeBuiltInDefinitions::LoadPhpBuiltIns(int phpVersion)
{
    if (PhpBuiltIns)
        return;
    PhpVersion = phpVersion;
    // The container exists before the file is read, so after a failed load the guard above returns
    // early and the file is not tried again until the version changes.
    PhpBuiltIns = new TCodePhpBuiltInContainer(Manager);
    QFile file(QDir(DataDir).filePath(QStringLiteral("xmlPhp.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return; // without the file only the fixed items are offered, and no message
    if (!PhpBuiltIns->LoadFromStream(&file, phpVersion)) {
        LastError = QStringLiteral("Failed to load \"%1\": %2")
                        .arg(file.fileName(), PhpBuiltIns->LastError);
        if (OnLoadError)
            OnLoadError(LastError);
    }
}

void TCodeBuiltInDefinitions::SetPhpVersion(int phpVersion)
{
    if (phpVersion != PhpVersion) {
        // Pointers to the old container end here; the null lets the next LoadPhpBuiltIns pass its
        // guard.
        delete PhpBuiltIns;
        PhpBuiltIns = nullptr;
    }
    PhpVersion = phpVersion;
}

void TCodeBuiltInDefinitions::GetJSFiles(QStringList *files) const
{
    if (!files)
        return;
    // The callback replaces the search completely, including the suffix check below.
    if (OnGetJSFiles) {
        OnGetJSFiles(*files);
        return;
    }
    const QFileInfoList entries =
        QDir(DataDir).entryInfoList({QStringLiteral("xmlJavaScript*.xml")},
                                    QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            files->append(entry.absoluteFilePath());
    }
}

void TCodeBuiltInDefinitions::LoadJsBuiltIns()
{
    QStringList files;
    GetJSFiles(&files);
    if (!JsBuiltIns)
        JsBuiltIns = new TCodeJsBuiltInContainer(Manager);
    if (files.isEmpty())
        return;
    QString errors;
    auto load = [&](const QString &path, bool base) {
        // An error is caught per file, so the remaining files still load; the texts are gathered
        // and reported once after both passes.
        try {
            JsBuiltIns->LoadDefinitions(LoadJavascript(path), base);
        } catch (const ECodeError &e) {
            errors = QStringLiteral("%1\r\n[%2] ERROR: %3").arg(errors, path, e.Message());
        }
    };
    auto isBase = [](const QString &path) {
        return QFileInfo(path).fileName().compare(BaseFileName, Qt::CaseInsensitive) == 0;
    };
    for (const QString &path : files) {
        if (isBase(path))
            load(path, true);
    }
    for (const QString &path : files) {
        if (!isBase(path))
            load(path, false);
    }
    if (!errors.isEmpty()) {
        LastError = QStringLiteral("Failed to load some XML-JavaScript files:%1").arg(errors);
        if (OnLoadError)
            OnLoadError(LastError);
    }
}
