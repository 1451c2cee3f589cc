/*
 * Builds the HTML, forms and tools menu entries and toolbar buttons that open insertion dialogs,
 * and switches them on and off together with the ItemLink action. The constructor first makes
 * closures that hold a dialog description and an optional seeding function, then registers them
 * through command(), which collects the actions in m_commands. A triggered command fetches the
 * insertion channel at that moment and opens its dialog modally if the channel has a document.
 * ImportBodyTag() takes another path: it asks for a file, extracts the tag and writes it straight
 * into the channel.
 */
#include "authoring/ui/authoringdialogcommands.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/ui/datetimedialog.h"
#include "authoring/ui/dialogfilepicker.h"
#include "authoring/ui/elementdialog.h"
#include "authoring/ui/elementdialogdescriptions.h"
#include "authoring/ui/specialcharactersdialog.h"
#include "base/programfolders.h"
#include "base/velmoraerror.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>

namespace {
const QString kHtmlMenu = QStringLiteral("Menu_HTML");
const QString kFormsMenu = QStringLiteral("Menu_Forms");
const QString kHtmlToolbar = QStringLiteral("ToolbarHTML");
const QString kFormsToolbar = QStringLiteral("ToolbarForms");

// Runs an element dialog modally; seed fills it first.
void runElementDialog(IMainWindowHost &host, IInsertionChannel *channel,
                      const TElementDialogDescription &description,
                      const std::function<void(TElementDialog &)> &seed = {})
{
    // The test is repeated at the moment of triggering, besides the enabled state of the action,
    // so a command without a channel or document ends before a dialog is built.
    if (!channel || !channel->HasDocument())
        return;
    auto *dialog = new TElementDialog(description, channel, host.Window());
    // The seed runs after construction, when the fields it looks up exist, and before exec(), so
    // its values are in place when the user first sees the dialog.
    if (seed)
        seed(*dialog);
    dialog->exec();
}
} // namespace

std::function<void(const QString &)> TAuthoringDialogCommands::ShowError;

// The main window is the Qt parent and so destroys this object with itself. The closures made
// below capture this and the host's address, so both must outlive the actions' use.
TAuthoringDialogCommands::TAuthoringDialogCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    using ElementDialogText::TFormControl;
    IMainWindowHost *h = &host;
    // Turns a description into a command. The description is built once, kept in the closure and
    // used again at each trigger, while channel() is called inside the closure and so gives the
    // channel current at that time.
    const auto element = [this, h](TElementDialogDescription description,
                                   std::function<void(TElementDialog &)> seed = {}) {
        return [this, h, description = std::move(description), seed = std::move(seed)] {
            runElementDialog(*h, channel(), description, seed);
        };
    };
    // Passed on as a function rather than as a file name, because the active document can change
    // after the descriptions are built at startup.
    const auto documentFile = [h] { return TDialogFilePicker::DocumentFile(*h); };

    QMenu *html = host.Menu(kHtmlMenu, QStringLiteral("HT&ML"));
    // The hyperlink starts with the selected text as the text to display.
    const auto link = element(ElementDialogDescriptions::Hyperlink(documentFile), [this](TElementDialog &d) {
        // The channel needs no test here: runElementDialog() has already checked it before it
        // calls the seed.
        d.Field<QLineEdit>(QStringLiteral("edt_description"))->setText(channel()->SelectedText());
    });
    const auto image = element(ElementDialogDescriptions::Image(documentFile));
    const auto table = element(ElementDialogDescriptions::Table());
    const auto list = element(ElementDialogDescriptions::List());
    // Unlike the commands made by element(), this one builds its description anew each time it
    // runs.
    const auto flash = [this, h, documentFile] {
        runElementDialog(*h, channel(), ElementDialogDescriptions::Flash(documentFile));
    };
    const auto meta = element(ElementDialogDescriptions::Meta());
    const auto chars = [this, h] {
        if (channel() && channel()->HasDocument())
            (new TSpecialCharactersDialog(channel(), h->Window()))->exec();
    };
    // Item and button are two separate actions sharing one run function. The first goes into the
    // menu; the second is made with an empty menu name and handed to the toolbar. ItemTable and
    // btnTable, for example, both open the table dialog.
    const struct
    {
        const char *item;
        const char *button;
        const char *caption;
        std::function<void()> run;
    } htmlCommands[] = {
        {"ItemLink", "btnHyperLink", "&Hyperlink...", link},
        {"ItemImage", "btnImage", "&Image...", image},
        {"ItemTable", "btnTable", "&Table...", table},
        {"ItemList", "btnList", "&Bullets and Numbering...", list},
    };
    for (const auto &c : htmlCommands) {
        command(kHtmlMenu, c.item, c.caption, c.run);
        m_host.AddToolbarButton(kHtmlToolbar, command({}, c.button, c.caption, c.run));
    }

    // The form controls in a submenu of their own and on the forms toolbar.
    QMenu *forms = html->addMenu(QStringLiteral("F&orms"));
    forms->setObjectName(kFormsMenu);
    // The three push button commands share one kind of description and differ in their seed, which
    // sets the title and checks a radio button: "Submit Button" goes with chk_submit. The radio
    // name must be one that the description defines, since the field is used directly. Both
    // pointers refer to string literals, so the closure may keep them.
    const auto button = [element](const char *caption, const char *radio) {
        return element(ElementDialogDescriptions::FormControl(TFormControl::Button),
                       [caption, radio](TElementDialog &d) {
                           d.setWindowTitle(QLatin1String(caption));
                           d.Field<QRadioButton>(QLatin1String(radio))->setChecked(true);
                       });
    };
    const struct
    {
        const char *item;
        const char *button;
        const char *caption;
        std::function<void()> run;
    } formCommands[] = {
        {"ItemForm", "btnForm", "&Form...", element(ElementDialogDescriptions::Form())},
        {"ItemTextbox", "btnTextbox", "&Text Field...",
         element(ElementDialogDescriptions::FormControl(TFormControl::Text))},
        {"ItemPassword", "btnPassword", "&Password Field...",
         element(ElementDialogDescriptions::FormControl(TFormControl::Password))},
        {"ItemTextarea", "btnTextarea", "Text &Area...",
         element(ElementDialogDescriptions::FormControl(TFormControl::Textarea))},
        {"ItemFileUpload", "btnFileupload", "F&ile Upload...",
         element(ElementDialogDescriptions::FormControl(TFormControl::File))},
        {"ItemHidden", "btnHidden", "&Hidden Field...",
         element(ElementDialogDescriptions::FormControl(TFormControl::Hidden))},
        {"ItemButton", "btnButton", "Push &Button...", button("Push Button", "chk_button")},
        {"ItemSubmit", "btnSubmit", "&Submit Button...", button("Submit Button", "chk_submit")},
        {"ItemReset", "btnReset", "&Reset Button...", button("Reset Button", "chk_reset")},
        {"ItemImageButton", "btnImageButton", "I&mage Button...",
         element(ElementDialogDescriptions::FormControl(TFormControl::ImageButton,
                                                       documentFile))},
        {"ItemRadiobutton", "btnRadio", "Ra&dio Button...",
         element(ElementDialogDescriptions::FormControl(TFormControl::Radio))},
        {"ItemCheckbox", "btnCheckbox", "&Checkbox...",
         element(ElementDialogDescriptions::FormControl(TFormControl::Checkbox))},
        {"ItemCombobox", "btnDropdown", "Dr&op-down List...",
         element(ElementDialogDescriptions::DropDown())},
    };
    for (const auto &c : formCommands) {
        // This submenu was made here and not by the host, so the action is created without a menu
        // name and added by hand.
        forms->addAction(command({}, c.item, c.caption, c.run));
        m_host.AddToolbarButton(kFormsToolbar, command({}, c.button, c.caption, c.run));
    }

    // One command each in the menu and on the toolbar.
    html->addSeparator();
    // The braced list is evaluated from left to right, so the three commands are registered in the
    // order written. The same action serves menu and toolbar, so one enabled state covers both
    // places.
    for (QAction *a : {command(kHtmlMenu, "btnFlash", "F&lash...", flash),
                       command(kHtmlMenu, "btnMeta", "&Meta...", meta),
                       command(kHtmlMenu, "btnChar", "&Special Characters...", chars)})
        m_host.AddToolbarButton(kHtmlToolbar, a);

    QMenu *tools = host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    tools->addSeparator();
    command(QStringLiteral("MenuTools"), "btn_dateandtime", "&Date...", [this, h] {
        if (channel() && channel()->HasDocument())
            (new TDateTimeDialog(channel(), h->Window()))->exec();
    });
    command(QStringLiteral("MenuTools"), "btnHtmlImportBody", "Import <body> &Tag...",
            [this] { ImportBodyTag(); });

    // Every command follows the open documents, as the window's document commands do.
    QAction *reference = host.Action(QStringLiteral("ItemLink"));
    // ItemLink was registered above, so this lookup must stay after the command tables. It is
    // itself in m_commands, but setting an action to the state it already has emits no signal, so
    // the handler does not loop.
    connect(reference, &QAction::enabledChanged, this, [this](bool on) {
        for (QAction *a : std::as_const(m_commands))
            a->setEnabled(on);
    });
    // The starting state is set on the whole list directly: if ItemLink were already disabled,
    // switching it off would emit nothing and the others would stay on.
    for (QAction *a : std::as_const(m_commands))
        a->setEnabled(false);
}

// Read from the services at each call instead of being kept, so callers see the present value and
// have to test it for null.
IInsertionChannel *TAuthoringDialogCommands::channel() const
{
    return m_host.Services().Insertion;
}

// Commands must be made through here to follow the open documents, because the enabling loops go
// through m_commands. Callers pass an empty menu name when they place the action themselves.
QAction *TAuthoringDialogCommands::command(const QString &menu, const char *name,
                                           const char *caption, std::function<void()> run)
{
    QAction *action =
        m_host.AddAction(menu, QLatin1String(name), QLatin1String(caption), {}, std::move(run));
    m_commands.append(action);
    return action;
}

// No document and a cancelled file choice end quietly; an unreadable file and a file without a
// body tag are reported to the user. Nothing is inserted in these four cases.
void TAuthoringDialogCommands::ImportBodyTag()
{
    IInsertionChannel *out = channel();
    if (!out || !out->HasDocument())
        return;
    const QString file = TElementDialog::ChooseFileName(
        m_host.Window(), QStringLiteral("Open"),
        QStringLiteral("HTML Files (*.html *.htm *.xhtml *.shtml *.shtm);;All Files (*)"));
    if (file.isEmpty())
        return;
    const auto error = [this](const QString &text) {
        if (ShowError) {
            ShowError(text);
            return;
        }
        MessageBox::Critical(text, m_host.Window());
    };
    QString tag;
    try {
        tag = GetHtmlBodyTag(file);
    } catch (const EVelmoraError &e) {
        // Both values go into one arg() call, so a "%2" inside the file name stays as it is;
        // chained calls would replace it with the message.
        error(QStringLiteral("Cannot read %1: %2").arg(file, e.Message()));
        return;
    }
    if (tag.isEmpty()) {
        error(QStringLiteral("No <body> tag were found in ") + file);
        return;
    }
    out->MemoInsert(tag);
}
