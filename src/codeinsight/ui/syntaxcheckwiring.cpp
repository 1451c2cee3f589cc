#include "codeinsight/ui/syntaxcheckwiring.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/syntaxchecker.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/fileuseritemspanel.h"
#include "codeinsight/ui/syntaxcheckpanel.h"
#include "debugger/api/idebuggerservices.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebbase.h"

#include <QPointer>
#include <QStatusBar>

#include <map>
#include <memory>
#include <string>

namespace {
// The short name of an adapter's kind, to make one like it for the check.
QByteArray AdapterName(const TVmWebBase *adapter)
{
    static const std::map<std::string, const char *> names = {
        {"HTML/XHTML/XML", "html"},
        {"Smarty", "smarty"},
        {"TVmWeb: WML (+PHP)", "wml"},
        {"TVmWeb: XSLT (+PHP)", "xslt"},
        {"XML", "xml"},
        {"CSS", "css"},
        {"JavaScript", "js"},
        {"PHP", "phpcli"},
        {"PHP (Plain)", "phpplain"},
    };
    const auto it = names.find(adapter->GetLanguageName());
    return it == names.end() ? QByteArray() : QByteArray(it->second);
}

// How the editor is highlighted, when a web highlighter does it.
TWebCheckDialect DialectOf(const EditorControl *editor)
{
    TWebCheckDialect dialect;
    const EditorLexer *lexer = editor->highlighterLexer();
    const auto *web =
        lexer ? dynamic_cast<const TVmWebEditorHighlighter *>(lexer->highlighter()) : nullptr;
    if (web && web->adapter()) {
        dialect.Adapter = AdapterName(web->adapter());
        dialect.Options = web->adapter()->instance().Options;
    }
    return dialect;
}

// The highlighters whose documents list their web errors.
bool ListsWebErrors(const QString &highlighter)
{
    static const QStringList listed = {QStringLiteral("Intelligent highlighting"),
                                       QStringLiteral("PHP"), QStringLiteral("HTML"),
                                       QStringLiteral("CSS"), QStringLiteral("JavaScript")};
    return listed.contains(highlighter);
}

// The latest findings of the check, kept while their lists are not made: a list made
// later shows what it would show had it been there from the start.
struct TSyntaxCheckLists
{
    TCodeSyntaxErrorItems Errors;
    bool ErrorsListed = false;
    TCodeUserItems TodoItems;
    TCodeUserItems BugItems;
    QPointer<TfrmVmWebSyntaxCheck> Syntax;
    QPointer<TFileUserItemsPanel> Todo;
    QPointer<TFileUserItemsPanel> Bug;

    void SetErrors(const TCodeSyntaxErrorItems &errors, bool listed)
    {
        Errors = errors;
        ErrorsListed = listed;
        if (Syntax)
            Syntax->Fill(Errors, ErrorsListed);
    }
    void SetUserItems(const TCodeUserItems &todo, const TCodeUserItems &bug)
    {
        TodoItems = todo;
        BugItems = bug;
        if (Todo)
            Todo->Fill(TodoItems);
        if (Bug)
            Bug->Fill(BugItems);
    }
    void Clear()
    {
        SetErrors({}, false);
        SetUserItems({}, {});
    }
};
} // namespace

void TSyntaxCheckWiring::Register(IMainWindowHost &host, TEditorCodeManager &manager)
{
    QPointer<QWidget> window = host.Window();
    TCodeManager &codeManager = manager.Manager();
    TSyntaxChecker &checker = codeManager.SyntaxCheck();

    IMainWindowHost *hostPtr = &host;
    // The active document, when the window is still there.
    auto activeDocument = [hostPtr, window]() -> IHostDocument * {
        return window ? hostPtr->DocumentHost().ActiveDocument() : nullptr;
    };
    auto activeEditor = [activeDocument]() -> EditorControl * {
        IHostDocument *document = activeDocument();
        return document ? document->Editor() : nullptr;
    };

    // The lists are made when first shown; the findings wait here until then.
    auto lists = std::make_shared<TSyntaxCheckLists>();
    host.AddDockPanel(QStringLiteral("frmVmWebSyntaxCheck"), QStringLiteral("Syntax Check"),
                      [lists, activeEditor]() -> QWidget * {
                          auto *panel = new TfrmVmWebSyntaxCheck;
                          panel->ActiveEditor = activeEditor;
                          panel->Fill(lists->Errors, lists->ErrorsListed);
                          lists->Syntax = panel;
                          return panel;
                      });
    const auto makeUserItems = [activeEditor](const QString &listName,
                                              const TCodeUserItems &items) {
        auto *panel = new TFileUserItemsPanel(listName);
        panel->ActiveEditor = activeEditor;
        panel->Fill(items);
        return panel;
    };
    host.AddDockPanel(QStringLiteral("frmDockInlineTodo_1"), QStringLiteral("File Todo"),
                      [lists, makeUserItems]() -> QWidget * {
                          lists->Todo =
                              makeUserItems(QStringLiteral("vstTodoItems"), lists->TodoItems);
                          return lists->Todo;
                      });
    host.AddDockPanel(QStringLiteral("frmDockInlineBug_1"), QStringLiteral("File Bug"),
                      [lists, makeUserItems]() -> QWidget * {
                          lists->Bug =
                              makeUserItems(QStringLiteral("vstBugItems"), lists->BugItems);
                          return lists->Bug;
                      });

    // The active document when it is the one the check looked at.
    auto checkedDocument = [activeDocument, &codeManager]() -> IHostDocument * {
        IHostDocument *document = activeDocument();
        if (!document || !document->Editor())
            return nullptr;
        const TCodeManager::TEditor current = codeManager.CurrentEditor();
        return current == static_cast<const void *>(document->Editor()) ? document : nullptr;
    };

    checker.OnGetInput = [window, &manager, &codeManager, lists](TSyntaxCheckInput &input) {
        const auto *editor = static_cast<const EditorControl *>(codeManager.CurrentEditor());
        if (!window)
            return false;
        if (!editor) {
            // Without a document the lists of the last one go.
            lists->Clear();
            return false;
        }
        // Whole, as the parse thread takes it, a part at each turn of the event loop; the
        // checker splits it off this thread.
        if (manager.CopyCheckTextPart(const_cast<EditorControl *>(editor), input.Copy) == 0) {
            input.Partial = true;
            return true;
        }
        input.Text = std::move(input.Copy.Text);
        input.Record = editor;
        input.Dialect = DialectOf(editor);
        return true;
    };
    // The lists show one document's findings: they go with it, not at its next check.
    checker.OnCurrentChanged = [lists] { lists->Clear(); };
    checker.OnIsCurrent = [window, &codeManager](const void *record) {
        return window && record == codeManager.CurrentEditor();
    };
    checker.OnPhpSyntaxCheck = [checkedDocument](const TCodeSyntaxErrorItems &errors) {
        if (IHostDocument *document = checkedDocument()) {
            if (errors.isEmpty())
                document->ShowPhpError(0, QString());
            else
                document->ShowPhpError(errors.first().Line, errors.first().Message);
        }
    };
    checker.OnVmWebSyntaxCheck = [checkedDocument, lists](const TCodeSyntaxErrorItems &errors) {
        IHostDocument *document = checkedDocument();
        lists->SetErrors(errors, document && ListsWebErrors(document->Highlighter()));
    };
    checker.OnUserItemsCheck = [lists](const TCodeUserItems &todoItems,
                                       const TCodeUserItems &bugItems) {
        lists->SetUserItems(todoItems, bugItems);
    };
    // One builder for every start of the interpreter: the debugger's. Without the
    // debugger part there is no interpreter setting to run, so no PHP check.
    checker.LintCommand = [hostPtr](const QString &program, const QString &iniPath,
                                    const QString &file) {
        IDebuggerServices *debugger = hostPtr->Services().Debugger;
        return debugger ? debugger->LintCommand(program, iniPath, file) : TPhpCommand();
    };
    checker.OnInterpreterMissing = [window](const QString &text) {
        if (!window)
            return;
        if (auto *bar = window->findChild<QStatusBar *>(QStringLiteral("StatusBar")))
            bar->showMessage(text, 15000);
    };
    // The checker outlives the window; nothing of the window is reached once it goes.
    QObject::connect(window, &QObject::destroyed, &checker, [&checker] {
        checker.OnGetInput = nullptr;
        checker.OnIsCurrent = nullptr;
        checker.OnPhpSyntaxCheck = nullptr;
        checker.OnVmWebSyntaxCheck = nullptr;
        checker.OnUserItemsCheck = nullptr;
        checker.OnInterpreterMissing = nullptr;
        checker.OnCurrentChanged = nullptr;
        checker.LintCommand = nullptr;
    });
}
