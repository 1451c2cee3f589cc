#pragma once

#include <QByteArray>
#include <QString>

class TCodeCompletionStackItem;
class TCodeInsightJs;
class TCodeManager;

// Fills the JavaScript provider for the caret from the chain before it (TCodeInsightJs::
// BuildScope): after "document.body." the members of the chain's type, found through the
// browser's definitions (the globals are the members of Window), the types the files' own
// assignments give and the ancestors of each type; a literal ("'abc'.", "[1, 2].") or "new
// Date()." starts with an instance of its class. Without a chain, or when nothing tells the
// type, the names of the parsed files and every built-in.
class TCodeJsItemBuilder
{
public:
    TCodeJsItemBuilder(TCodeManager &manager, TCodeInsightJs &provider)
        : Manager(manager)
        , Provider(provider)
    {
    }

    // chain: what stands before the word being typed (none: nothing); identifier: that
    // word; x, y: the caret (1-based byte column and line), for the assignments before it.
    void Fill(const TCodeCompletionStackItem *chain, const QString &identifier, int x = 0,
              int y = 0);
    // The functions named name that a call with the chain before it reaches: for the
    // parameter hint.
    void FindFunctions(const TCodeCompletionStackItem *chain, const QByteArray &name, int x = 0,
                       int y = 0);

private:
    void Build(const TCodeCompletionStackItem *chain, const QByteArray *name, int x, int y);

    TCodeManager &Manager;
    TCodeInsightJs &Provider;
};
