/*
 * Adds the style commands to the menus and the HTML toolbar and carries them out. Except for the
 * plain selector, a command first asks channel() for an open document, runs its dialog through
 * run(), asks channel() again and then inserts the dialog's text or wraps the selection. The
 * actions made by command() are gathered in m_commands, so that they are enabled and disabled
 * together.
 */
#include "authoring/ui/styledialogcommands.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/attributeescaper.h"
#include "authoring/ui/dialogfilepicker.h"
#include "authoring/ui/dlgcssselector.h"
#include "authoring/ui/dlgdivcontainer.h"
#include "authoring/ui/dlgfont.h"
#include "authoring/ui/dlgiframe.h"
#include "authoring/ui/dlgopenwindow.h"
#include "authoring/ui/dlgstylesheet.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {
const QString kStyleFormatMenu = QStringLiteral("Menu_Format");
const QString kStyleInsertMenu = QStringLiteral("Menu_HTML");
const QString kStyleCssMenu = QStringLiteral("Menu_CSS");
const QString kStyleJsMenu = QStringLiteral("Menu_JS");
const QString kStyleHtmlToolbar = QStringLiteral("ToolbarHTML");
} // namespace

// Empty unless someone sets it, and run() tests for that. Being static, it serves every instance.
std::function<void(QDialog *)> TStyleDialogCommands::OnShown;

// The window becomes the QObject parent and deletes this object, so the code that creates it with
// new need not keep the pointer.
TStyleDialogCommands::TStyleDialogCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    host.Menu(kStyleFormatMenu, QStringLiteral("F&ormat"));
    host.Menu(kStyleInsertMenu, QStringLiteral("HT&ML"));
    host.Menu(kStyleCssMenu, QStringLiteral("&CSS"));
    host.Menu(kStyleJsMenu, QStringLiteral("&JavaScript"));

    // "Font" and "Layer" on the HTML toolbar; "Font..." and "Positioning..." in
    // the Format menu.
    host.AddToolbarButton(kStyleHtmlToolbar,
                          command({}, "ItemFont", "Font", [this] { fontClick(); }));
    // A second action beside the toolbar's, with its own name and caption but the same handler.
    // Both are in m_commands and so change state together.
    command(kStyleFormatMenu, "btn_item_font_editor", "Font...", [this] { fontClick(); });
    host.AddToolbarButton(kStyleHtmlToolbar,
                          command({}, "ItemLayer", "Layer", [this] { layerClick(); }));
    command(kStyleFormatMenu, "btn_item_layer", "Positioning...", [this] { layerClick(); });
    command(kStyleInsertMenu, "btnIframe", "iFrame...", [this] { iframeClick(); });
    command(kStyleJsMenu, "btnJavaScriptWindowOpen", "Window.Open()...",
            [this] { windowOpenClick(); });

    QMenu *css = host.Menu(kStyleCssMenu);
    css->addSeparator();
    command(kStyleCssMenu, "btnCssImport", "Link to Style...",
            [this] { styleSheetClick(TDlgStyleSheet::Link); });
    command(kStyleCssMenu, "btnCssImportRule", "Import Rule...",
            [this] { styleSheetClick(TDlgStyleSheet::ImportRule); });
    command(kStyleCssMenu, "btnCssMediaRule", "Media Rule...",
            [this] { styleSheetClick(TDlgStyleSheet::MediaRule); });
    // The plain command leads the submenu of the selector dialogs.
    QMenu *selector = css->addMenu(QStringLiteral("Selector"));
    selector->setObjectName(QStringLiteral("btnCssSelectorMenu"));
    // The action is made without a menu name and placed in the submenu by hand, as are the
    // selector entries below.
    selector->addAction(
        command({}, "btnCssSelector", "Selector", [this] { plainSelectorClick(); }));
    selector->addSeparator();
    // One row for each selector dialog: the action's name, its caption and the kind that
    // selectorClick() hands to the dialog. A new kind needs only a new row here.
    const struct
    {
        const char *name;
        const char *caption;
        TDlgCssSelector::TKind kind;
    } selectors[] = {
        {"btnCssSelectorSimple", "Simple...", TDlgCssSelector::Simple},
        {"btnCssSelectorClass", "Class and ID...", TDlgCssSelector::Class},
        {"btnCssSelectorContextual", "Contextual...", TDlgCssSelector::Contextual},
        {"btnCssSelectorChild", "Child...", TDlgCssSelector::Child},
        {"btnCssSelectorSibling", "Sibling...", TDlgCssSelector::Sibling},
        {"btnCssSelectorPseudo", "Pseudo...", TDlgCssSelector::Pseudo},
    };
    for (const auto &s : selectors) {
        // Copied out so that the lambda holds the value; the table is gone once the constructor
        // returns.
        const int kind = s.kind;
        selector->addAction(command({}, s.name, s.caption, [this, kind] { selectorClick(kind); }));
    }

    // The commands follow the open documents as the window's document commands
    // do; "ItemFont" is one of those.
    connect(host.Action(QStringLiteral("ItemFont")), &QAction::enabledChanged, this,
            [this](bool on) {
                // "ItemFont" is itself in this list. Setting it to the state it already has emits
                // no further signal, so the handler does not call itself without end.
                for (QAction *a : std::as_const(m_commands))
                    a->setEnabled(on);
            });
    // The signal reports changes only, so the starting state has to be set by hand.
    for (QAction *a : std::as_const(m_commands))
        a->setEnabled(false);
}

// Gives the channel only while it has a document, otherwise null, which the commands take as "do
// nothing". It is asked afresh each time because the answer changes as documents open and close.
IInsertionChannel *TStyleDialogCommands::channel() const
{
    IInsertionChannel *c = m_host.Services().Insertion;
    return c && c->HasDocument() ? c : nullptr;
}

// Registers the action with the window and records it in m_commands. An action added to the host
// directly would miss the shared enabling and disabling.
QAction *TStyleDialogCommands::command(const QString &menu, const char *name, const char *caption,
                                       std::function<void()> run)
{
    QAction *action =
        m_host.AddAction(menu, QLatin1String(name), QLatin1String(caption), {}, std::move(run));
    m_commands.append(action);
    return action;
}

bool TStyleDialogCommands::run(QDialog &dialog)
{
    // The timer fires from the event loop that exec() starts, so OnShown gets a dialog that is
    // already up and can fill or close it. OnShown has to stay set until then. With the dialog as
    // context, the call is dropped if the dialog is gone first.
    if (OnShown)
        QTimer::singleShot(0, &dialog, [d = &dialog] { OnShown(d); });
    return dialog.exec() == QDialog::Accepted;
}

void TStyleDialogCommands::fontClick()
{
    IInsertionChannel *out = channel();
    if (!out)
        return;
    Tdlg_font dialog(m_host.Window(), out->SelectedText());
    // The document may have closed while the dialog was open, hence the second channel() test
    // before writing.
    if (run(dialog) && channel()) {
        // This object is not read again: it takes the channel's template mode and stays in scope
        // while Text() builds the markup, so it has to stand before the insert. The other
        // inserting commands do the same.
        const TTemplateTags templateTags(out->IsTemplateMode());
        out->MemoInsert(dialog.Text());
    }
}

void TStyleDialogCommands::layerClick()
{
    IInsertionChannel *out = channel();
    if (!out)
        return;
    // The division takes the selection in, and replaces it.
    Tdlg_divContainer dialog(m_host.Window(), out->SelectedText());
    if (run(dialog) && channel()) {
        const TTemplateTags templateTags(out->IsTemplateMode());
        out->MemoInsert(dialog.Text());
    }
}

// The header does not know the dialog's type, so the kind travels as an int and is cast back here.
// Only values of TDlgStyleSheet::TKind may be passed.
void TStyleDialogCommands::styleSheetClick(int kind)
{
    IInsertionChannel *out = channel();
    if (!out)
        return;
    TDlgStyleSheet dialog(m_host.Window(), TDlgStyleSheet::TKind(kind),
                          TDialogFilePicker::DocumentFile(m_host));
    if (run(dialog) && channel()) {
        const TTemplateTags templateTags(out->IsTemplateMode());
        // XHTML mode and line break are asked for after the dialog has closed, so the text follows
        // the channel's state at the time of writing.
        out->MemoInsert(dialog.Text(out->IsXhtmlMode(), out->LineBreak()));
    }
}

void TStyleDialogCommands::selectorClick(int kind)
{
    IInsertionChannel *out = channel();
    if (!out)
        return;
    TDlgCssSelector dialog(m_host.Window(), TDlgCssSelector::TKind(kind));
    if (run(dialog) && channel()) {
        // The block comes in two halves, one for each side of the selection, so the selected rules
        // are kept, where MemoInsert would replace them.
        const TCssSelectorBlocks::TBlock block = dialog.Block(out->LineBreak(), out->IndentText());
        out->WrapSelection(block.Open, block.Close);
    }
}

// Opens no dialog, so nothing can close the document in between and one channel() test is enough.
void TStyleDialogCommands::plainSelectorClick()
{
    if (IInsertionChannel *out = channel()) {
        const TCssSelectorBlocks::TBlock block =
            TCssSelectorBlocks::Plain(out->LineBreak(), out->IndentText());
        out->WrapSelection(block.Open, block.Close);
    }
}

void TStyleDialogCommands::iframeClick()
{
    IInsertionChannel *out = channel();
    if (!out)
        return;
    // The document's file goes in so that the browse button can form an address relative to it.
    TdlgiFrame dialog(m_host.Window(), TDialogFilePicker::DocumentFile(m_host));
    if (run(dialog) && channel()) {
        const TTemplateTags templateTags(out->IsTemplateMode());
        out->MemoInsert(dialog.Text());
    }
}

void TStyleDialogCommands::windowOpenClick()
{
    IInsertionChannel *out = channel();
    if (!out)
        return;
    Tdlg_openwindow dialog(m_host.Window(), TDialogFilePicker::DocumentFile(m_host));
    if (run(dialog) && channel()) {
        const TTemplateTags templateTags(out->IsTemplateMode());
        out->MemoInsert(dialog.Text());
    }
}
