/*
 * Connects the menu actions to the minifier and formatter dialogs and writes an accepted result
 * back into the editor. Each click handler passes a mode number to runMinifier() or
 * runFormatter(), which fetches the text, fills the dialog and makes the first preview. The choice
 * between selection and whole text is made once, before the dialog opens, and writeBack() gets the
 * same choice, so the part that was read is the part that is replaced.
 */
#include "tools/ui/formattercommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "tools/ui/dlgformatter.h"
#include "tools/ui/dlgminifier.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace {

// The break comes from the editor's end-of-line mode, not from the text, so a selection within one
// line has one too. The default case covers the Unix mode.
QByteArray formatterLineBreakOf(const EditorControl *editor)
{
    switch (editor->eolMode()) {
    case QsciScintilla::EolWindows:
        return QByteArrayLiteral("\r\n");
    case QsciScintilla::EolMac:
        return QByteArrayLiteral("\r");
    default:
        return QByteArrayLiteral("\n");
    }
}

} // namespace

TFormatterCommands::TFormatterCommands(IMainWindowHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

// Null both without an active document and with one that has no text editor.
EditorControl *TFormatterCommands::activeEditor() const
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    return document ? document->Editor() : nullptr;
}

// Without an insertion channel nothing is written, not even an empty result. The caret is read
// before the change because replacing the text moves it. Only a whole-document change restores it;
// after a selection it stays where the insertion left it.
void TFormatterCommands::writeBack(EditorControl *editor, bool selection, const QString &text)
{
    // One undo step through the main window's insertion channel; a whole-document change
    // puts the caret back on its line and column.
    IInsertionChannel *channel = m_host.Services().Insertion;
    if (!channel)
        return;
    const int line = editor->caretLine();
    const int column = editor->caretColumn(); // a byte column
    if (text.isEmpty()) {
        // The channel writes nothing for an empty text; an empty result still replaces.
        editor->beginUndoBlock();
        // removeSelectedText() does the work in both cases, so for the whole document everything
        // is selected first.
        if (!selection)
            editor->selectAll(true);
        editor->removeSelectedText();
        editor->endUndoBlock();
    } else if (selection) {
        channel->MemoInsert(text);
        return;
    } else {
        channel->MemoInsertAll(text);
    }
    if (selection)
        return;
    const int newLine = qBound(0, line, editor->lineCount() - 1);
    const long lineEnd = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, newLine);
    // A column past the end is pulled back to the line end, before the line break. Columns count
    // bytes, so a kept one can fall inside a UTF-8 character: with a two-byte character at 10 and
    // 11, position 11 goes on to 12 and then back to 10.
    long position = qMin(editor->positionAt(newLine, column), lineEnd);
    // A column inside a character moves to its start.
    if (position < lineEnd)
        position = editor->SendScintilla(
            QsciScintillaBase::SCI_POSITIONBEFORE,
            editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position));
    // SCI_GOTOPOS also drops any selection and scrolls the caret into view.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
}

// The shared web highlighter of a highlighter item, for the preview.
IEditorHighlighter *TFormatterCommands::webHighlighter(const QString &item) const
{
    IWebLanguageServices *web = m_host.Services().WebLanguage;
    return web ? web->HighlighterOf(item) : nullptr;
}

void TFormatterCommands::runMinifier(int mode)
{
    EditorControl *editor = activeEditor();
    if (!editor)
        return;
    auto dialog = std::make_unique<Tdlg_minifier>(
        mode == 0 ? Tdlg_minifier::Css : Tdlg_minifier::JavaScript, m_host.Window());
    dialog->SetPreviewHighlighter(
        webHighlighter(mode == 0 ? QStringLiteral("CSS") : QStringLiteral("JavaScript")));
    const bool selection = editor->hasSelection();
    dialog->SetSource(selection ? editor->selectedText() : editor->text(),
                      formatterLineBreakOf(editor));
    // If the first preview fails, the dialog is never shown, so the message gets the main window
    // as its parent.
    if (!dialog->UpdatePreview(mode)) {
        Tdlg_minifier::ShowError(m_host.Window(), dialog->Error());
        return;
    }
    if (dialog->exec() == QDialog::Accepted)
        writeBack(editor, selection, dialog->Result());
}

// The mode is an index into both tables below and must be 0, 1 or 2.
void TFormatterCommands::runFormatter(int mode)
{
    EditorControl *editor = activeEditor();
    if (!editor)
        return;
    static const char *const prefixes[] = {"CSS ", "JavScript ", "HTML (CSS and JavaScript) "};
    static const char *const items[] = {"CSS", "JavaScript", "Intelligent highlighting"};
    auto dialog = std::make_unique<Tdlg_formatter>(m_host.Window());
    dialog->setWindowTitle(QLatin1String(prefixes[mode]) + dialog->windowTitle());
    // Mode 0 hides both option panels.
    dialog->pJavaScript->setVisible(mode == 1);
    dialog->pHTML->setVisible(mode == 2);
    dialog->SetPreviewHighlighter(webHighlighter(QLatin1String(items[mode])));
    const bool selection = editor->hasSelection();
    dialog->SetSource(selection ? editor->selectedText() : editor->text(),
                      formatterLineBreakOf(editor));
    // Unlike in runMinifier(), the dialog opens whatever this first preview gives.
    dialog->UpdatePreview(mode);
    if (dialog->exec() == QDialog::Accepted)
        writeBack(editor, selection, dialog->Result());
}

void TFormatterCommands::btnMinifierCSSClick()
{
    runMinifier(0);
}

void TFormatterCommands::btnJavaScriptMinifierClick()
{
    runMinifier(1);
}

// Formats as CSS, which the name does not tell.
void TFormatterCommands::SpTBXItem317Click()
{
    runFormatter(0);
}

void TFormatterCommands::btnJavaScriptFormatterClick()
{
    runFormatter(1);
}

void TFormatterCommands::btnFormatterHTMLClick()
{
    runFormatter(2);
}

void RegisterFormatterCommands(IMainWindowHost &host)
{
    auto commands = std::make_shared<TFormatterCommands>(host);
    // The actions below hold only the bare pointer, so the host must keep the object for as long
    // as they can be triggered.
    host.Keep(commands);
    TFormatterCommands *c = commands.get();
    host.Menu(QStringLiteral("Menu_CSS"), QStringLiteral("&CSS"));
    host.Menu(QStringLiteral("Menu_JS"), QStringLiteral("&JavaScript"));
    host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    host.AddAction(QStringLiteral("Menu_CSS"), QStringLiteral("btnMinifierCSS"),
                   QStringLiteral("Minifier..."), {}, [c] { c->btnMinifierCSSClick(); });
    host.AddAction(QStringLiteral("Menu_CSS"), QStringLiteral("SpTBXItem317"),
                   QStringLiteral("Formatter..."), {}, [c] { c->SpTBXItem317Click(); });
    host.AddAction(QStringLiteral("Menu_JS"), QStringLiteral("btnJavaScriptMinifier"),
                   QStringLiteral("Minifier..."), {}, [c] { c->btnJavaScriptMinifierClick(); });
    host.AddAction(QStringLiteral("Menu_JS"), QStringLiteral("btnJavaScriptFormatter"),
                   QStringLiteral("Formatter..."), {}, [c] { c->btnJavaScriptFormatterClick(); });
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btnFormatterHTML"),
                   QStringLiteral("HTML, CSS and JavaScript Formatter"), {},
                   [c] { c->btnFormatterHTMLClick(); });
    // The tools work in any document, on its selection (a style or script block of a page,
    // the markup of a PHP template) or else on its whole text.
    host.AddCommandStateHandler([&host] {
        IHostDocument *document = host.DocumentHost().ActiveDocument();
        // The same condition as in activeEditor(), so a command is disabled exactly when its click
        // would do nothing.
        const bool open = document && document->Editor();
        // These names must match those given to AddAction() above, because the looked-up action is
        // used without a null check.
        for (const char *name : {"btnMinifierCSS", "SpTBXItem317", "btnJavaScriptMinifier",
                                 "btnJavaScriptFormatter", "btnFormatterHTML"})
            host.Action(QLatin1String(name))->setEnabled(open);
    });
}
