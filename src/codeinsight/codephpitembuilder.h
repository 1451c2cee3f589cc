#pragma once

#include "codeinsight/codecompletionchain.h"

#include <QByteArray>
#include <QString>

class TCodeInsightPhp;
class TCodeManager;
struct TCodeItem;

// Fills the PHP provider for the caret: the identifier being typed, and what stands before
// it ("$this->", "Name::", "$var->" or nothing) decides between the members of a class
// with its ancestors (under PHP's visibility rules) and the names of plain code: the
// variables in scope, or the functions, classes, constants and keywords of the parsed
// files and the built-ins. The files whose items are listed are held until released.
class TCodePhpItemBuilder
{
public:
    TCodePhpItemBuilder(TCodeManager &manager, TCodeInsightPhp &provider)
        : Manager(manager)
        , Provider(provider)
    {
    }

    // Where the caret stands besides plain code: the tags of a doc comment, or a Smarty
    // template's tags, variables and functions, lead the list.
    enum TContext { ctxCode = 0, ctxDocComment = 1, ctxSmarty = 2 };

    // before: the caret line up to the caret; x: the caret's 1-based byte column, y its
    // 1-based line; chain: what the token scan found before the caret (without one, the
    // chain is read from before alone). Sets the provider's Mode, declaration context and
    // filter.
    // keywordContext: what the keyword before the name asks for
    // (TCodeInsightPhp::ContextAtCaret).
    void Fill(const QString &before, int x, int y, int context = ctxCode,
              const TCodeCompletionStackItem *chain = nullptr, int keywordContext = 0);

    // The qualifier typed before the identifier ("App\Models\" in "App\Models\Us"), made
    // absolute for a file namespace: "namespace\" becomes the namespace, and a relative
    // qualifier gets the namespace in front. Empty when none was typed.
    static QString NamespacePrefix(const QString &head, const QByteArray &fileNamespace);

    // The identifier being typed at the end of before, "$" signs included.
    static QString IdentifierBefore(const QString &before);

    // Every function of that name a call may reach: for the parameter hint; chain, when
    // given, is what stands before the name. After "new" (the chain's flag, no names) the
    // constructor the class has or inherits. Empty name: nothing.
    void FindFunctions(const QString &before, int x, int y, const QByteArray &name,
                       const TCodeCompletionStackItem *chain = nullptr);

    // The functions the call around the caret reaches (x, y): call is the chain level that
    // holds it (BuildScope with pop), whose last name is the one called; head the call's line
    // up to its "(". The name is taken off the chain.
    void FindCalled(TCodeCompletionStackItem &call, const QString &head, int x, int y);

    // The class, interface, trait or enumeration a name written at a place of the current
    // file means, through its namespace and imports (absolute: the name is fully qualified,
    // as in an import). The files stay held until released.
    static TCodeItem *ResolveClass(TCodeManager &manager, const QByteArray &written, int x, int y,
                                   bool absolute = false);

private:
    TCodeManager &Manager;
    TCodeInsightPhp &Provider;
};
