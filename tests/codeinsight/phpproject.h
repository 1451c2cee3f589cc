#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codemanager.h"

#include <QByteArrayList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct TCodeItem;

// A small PHP (or script) project on disk, parsed by a real code manager, with one document open in
// a made-up editor. The caret of the open document is marked by the last "|" in its text.
class PhpProject
{
public:
    PhpProject();
    ~PhpProject();

    // Writes a project file and has it parsed.
    QString add(const QString &name, const QByteArray &text);
    // Opens a document (also written to disk) as the current one; the last "|" in text marks
    // the caret and is taken out. Waits until it is parsed.
    void open(const QString &name, const QByteArray &text);

    // What completion offers at the caret, as "name" for every item, sorted.
    QStringList complete();
    // The items offered at the caret; the caller reads them before the next call. context:
    // plain code, a doc comment or a template (TCodePhpItemBuilder::TContext).
    QList<TCodeItem *> completeItems(int context = 0);
    // The context the last list was made for: 3 a class body, 4 an interface body, ...
    int declarationContext() const;
    // The functions the parameter hint shows for the call around the caret.
    QList<TCodeItem *> hintItems();
    // What script completion offers at the caret of a page's script.
    QList<TCodeItem *> completeScriptItems();
    // The declarations Go to Declaration finds for the word at the caret.
    QList<TCodeDeclaration> declarations();

    QString path(const QString &name) const { return Dir.filePath(name); }
    TCodeManager &manager() { return *Manager; }
    QByteArrayList lines() const { return Lines; }
    int caretLine() const { return CaretY; }   // 0-based
    int caretColumn() const { return CaretX; } // 0-based byte column

private:
    QTemporaryDir Dir;
    std::unique_ptr<TCodeManager> Manager;
    QByteArrayList Lines;
    QString OpenName;
    int CaretX = 0;
    int CaretY = 0;
    std::unique_ptr<class TCodeInsightPhp> Provider;
    std::unique_ptr<class TCodeInsightJs> ScriptProvider;
};
