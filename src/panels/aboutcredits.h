#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The libraries this build links, as the About box credits them. Each row names
// the build's dependencies it stands for, by the names the CMake files find them
// by ("Qt6" for every Qt module but the embedded browser, "Qt6::WebEngine" for
// that), so a test holds the list to what the build really links.
struct TAboutCredit
{
    QString Component;
    QString Author;
    QString License;
    QString Website;
    QStringList BuildNames;
};

class TAboutCredits
{
public:
    // withWebEngine: the build has the embedded browser.
    static QList<TAboutCredit> Rows(bool withWebEngine);
    // The rows of the build this program was compiled as.
    static QList<TAboutCredit> BuiltRows();
};
