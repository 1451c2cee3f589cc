#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Makes this program the desktop's default for file types, for the user only:
// a "velmora.desktop" entry in the user's applications folder, a user MIME
// package for the extensions that have no type of their own, and the default
// application of each type set with xdg-mime. The default a type had before is
// kept in the settings folder and given back when the type is unchecked; a type
// whose default is another program's is never touched. Nothing outside the
// user's own data and config folders is written; reading writes nothing.
class TFileAssociation
{
public:
    struct TExtension
    {
        const char *box; // the check box ("chkPHP")
        const char *ext; // ".php"
    };
    // The 30 extensions in the dialog's order.
    static const QList<TExtension> &Extensions();

    TFileAssociation(const QString &programPath, const QString &settingsFolder);

    static QString DesktopFileName() { return QStringLiteral("velmora.desktop"); }
    // $XDG_DATA_HOME (or ~/.local/share) and its applications folder.
    static QString DataHome();
    QString DesktopFilePath() const;

    // The MIME type the desktop gives an extension's files (our own type for
    // the extensions the MIME database does not know).
    static QString MimeType(const QString &ext);
    // Extensions with a type of their own in our user MIME package.
    static const QStringList &OwnTypeExtensions();
    // The desktop entry text: the program's absolute path quoted by the Desktop
    // Entry rules, and the given types.
    QString DesktopEntry(const QStringList &mimeTypes) const;

    // The default application of a type ("velmora.desktop", "other.desktop"),
    // empty when none.
    static QString DefaultOf(const QString &mimeType);
    bool IsAssociated(const QString &ext) const;

    // Associates the checked extensions and gives the unchecked ones back;
    // false with the reason on the first failure.
    bool Apply(const QMap<QString, bool> &checked, QString &error);

private:
    QString previousFile() const;

    QString m_program;
    QString m_settingsFolder;
};
