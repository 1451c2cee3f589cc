#pragma once

#include <QString>
#include <QStringList>

class TCodeInsightJs;
class TCodeManager;

// Fills the JavaScript provider for the caret: after a dotted chain ("document.body.")
// the members of the chain's type, found through the browser's definitions (the globals
// are the members of Window) and the ancestors of each type; otherwise the globals, the
// classes, the reserved words and the declarations of the parsed files.
class TCodeJsItemBuilder
{
public:
    TCodeJsItemBuilder(TCodeManager &manager, TCodeInsightJs &provider)
        : Manager(manager)
        , Provider(provider)
    {
    }

    // before: the caret line up to the caret.
    void Fill(const QString &before);

    // The names of the chain before the identifier at the end of before ("document",
    // "body" for "document.body.fi"); empty when the identifier follows no ".".
    static QStringList ChainBefore(const QString &before, QString &identifier);

private:
    TCodeManager &Manager;
    TCodeInsightJs &Provider;
};
