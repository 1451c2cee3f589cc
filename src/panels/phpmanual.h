#pragma once

#include "panels/chmfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The user's copy of the PHP manual and how its pages are addressed. The copy is
// a compiled help file (CHM) or a folder of the manual's HTML pages; either is
// served to the embedded browser under a private address
// ("velmora-manual://manual/res/function.str-replace.html"), never as a file
// address, so a page can reach nothing outside the manual.
class TPhpManual
{
public:
    enum class Kind { None, Chm, Folder };

    static QString Scheme();
    static QString Host();
    // "_" becomes "-", then lower case: "Str_Replace" -> "str-replace".
    static QString PageName(const QString &word);
    // "function." and the page name of the word.
    static QString FunctionPage(const QString &word);
    // The PHP project's own function search, which leads to the function's
    // page of its online manual.
    static QUrl OnlineFunctionUrl(const QString &word);

    // The manual at path (a CHM file or a folder; anything else is none).
    // "Extended" manuals keep their pages at the top level instead of in "res".
    // A CHM is opened again when its path, or the file, changed.
    void Configure(const QString &path, bool extended);
    Kind GetKind() const { return m_kind; }
    QString Path() const { return m_path; }
    bool Extended() const { return m_extended; }

    // The path of a page inside the manual: "/res/index.html", or "/index.html".
    QString PagePath(const QString &name) const;
    // The private address of a page.
    QUrl PageUrl(const QString &name) const;
    // A folder copy's page as a file on disk, for the desktop's browser; empty
    // for a CHM or when the page is missing.
    QString PageFile(const QString &name) const;

    // The file a private address names; none when missing or outside the manual.
    std::optional<QByteArray> Read(const QUrl &url) const;
    // The type of a file by its extension, as a browser expects it.
    static QByteArray MimeType(const QString &path);

private:
    bool usesResFolder() const;
    std::optional<QByteArray> readFolderFile(const QString &path) const;

    Kind m_kind = Kind::None;
    QString m_path;
    bool m_extended = false;
    QDateTime m_opened;
    TChmFile m_chm;
};
