/*
 * Builds the credits for third-party libraries as plain values: eight fixed rows, and a ninth when
 * the embedded browser is part of the build. One function takes that choice as an argument, so
 * both lists can be had from any build; the other passes on the choice the preprocessor made.
 * Nothing is cached or shared, so a caller may change the list it gets.
 */
#include "panels/aboutcredits.h"

QList<TAboutCredit> TAboutCredits::Rows(bool withWebEngine)
{
    // The fields are filled by position, and the first four are all strings, so two swapped values
    // would still compile. The build names stand in braces of their own because one row may cover
    // several.
    QList<TAboutCredit> rows = {
        {QStringLiteral("Qt"),
         QStringLiteral("The Qt Company and the Qt Project"),
         QStringLiteral("LGPL 3"),
         QStringLiteral("https://www.qt.io/"),
         {QStringLiteral("Qt6")}},
        {QStringLiteral("QScintilla"),
         QStringLiteral("Riverbank Computing"),
         QStringLiteral("GPL 3"),
         QStringLiteral("https://riverbankcomputing.com/software/qscintilla/"),
         {QStringLiteral("qscintilla2_qt6")}},
        {QStringLiteral("libcurl"),
         QStringLiteral("Daniel Stenberg and contributors"),
         QStringLiteral("curl licence (MIT style)"),
         QStringLiteral("https://curl.se/"),
         {QStringLiteral("CURL")}},
        {QStringLiteral("libssh"),
         QStringLiteral("The libssh team"),
         QStringLiteral("LGPL 2.1"),
         QStringLiteral("https://www.libssh.org/"),
         {QStringLiteral("libssh")}},
        {QStringLiteral("QtKeychain"),
         QStringLiteral("Frank Osterfeld and contributors"),
         QStringLiteral("BSD 3-clause"),
         QStringLiteral("https://github.com/frankosterfeld/qtkeychain"),
         {QStringLiteral("Qt6Keychain")}},
        {QStringLiteral("zlib"),
         QStringLiteral("Jean-loup Gailly and Mark Adler"),
         QStringLiteral("zlib licence"),
         QStringLiteral("https://zlib.net/"),
         {QStringLiteral("ZLIB")}},
        {QStringLiteral("libjpeg-turbo"),
         QStringLiteral("The libjpeg-turbo Project and the IJG"),
         QStringLiteral("IJG and BSD style"),
         QStringLiteral("https://libjpeg-turbo.org/"),
         {QStringLiteral("JPEG")}},
        {QStringLiteral("CHMLIB"),
         QStringLiteral("Jed Wing"),
         QStringLiteral("LGPL 2.1"),
         QStringLiteral("http://www.jedrea.com/chmlib/"),
         {QStringLiteral("chm")}},
    };
    // Added at the end, so the rows before it keep the same positions in both lists.
    if (withWebEngine)
        rows.append({QStringLiteral("Qt WebEngine"),
                     QStringLiteral("The Qt Company and Chromium authors"),
                     QStringLiteral("LGPL 3 (Chromium: BSD style and others)"),
                     QStringLiteral("https://doc.qt.io/qt-6/qtwebengine-index.html"),
                     {QStringLiteral("Qt6::WebEngine")}});
    return rows;
}

// Only whether the macro is defined counts, not its value: defined as 0 it would still add the
// browser's row.
QList<TAboutCredit> TAboutCredits::BuiltRows()
{
#ifdef VELMORA_ABOUT_WEBENGINE
    return Rows(true);
#else
    return Rows(false);
#endif
}
