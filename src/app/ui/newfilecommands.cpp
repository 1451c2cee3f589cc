/*
 * Creates new documents from the toolbar, the File menu, the start page, the chooser dialog and
 * the start-up choice. These routes bring a command name or an entry's caption; captions are first
 * translated to command names, and NewFile then either fills in a template or opens a bare
 * document with a highlighter. The constructor builds the toolbar and its menu, and shares some of
 * those actions with the File menu. The start page's tree and the template languages wait for the
 * main form's creation steps. Duplicating and template editing go their own way.
 */
#include "app/ui/newfilecommands.h"

#include "app/mainformcore.h"
#include "app/settings/settingspersistence.h"
#include "base/settingsstore.h"
#include "app/settings/statefiles.h"
#include "app/ui/dlgedittemplates.h"
#include "app/ui/dlgnewfile.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/newdocumenttree.h"
#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "tools/api/isearchtemplateservices.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {
// A toolbar item: a template command, or a bare new document with a
// highlighter (kind < 0).
struct NewFileItem
{
    const char *name;
    const char *caption;
    // A TDocumentTabs kind when zero or more, and NewFile then looks no further. A negative value
    // sends it on to the highlighter.
    int kind;
    // The highlighter item's name, which must be set when kind is negative; the template rows have
    // nullptr because it is not read for them.
    const char *highlighter;
    // Read only for rows with a negative kind: whether NewFile itself applies the default file
    // format. Python and Ruby leave it out.
    bool defaultFormat;
};
// The order of the rows is the order of the toolbar's New menu. The names become object names of
// the actions and are what NewFile compares, so renaming one means changing the two tables below
// and the literals further down as well.
constexpr NewFileItem kItems[] = {
    {"btn_newfile_php", "PHP", TDocumentTabs::nkPhp, nullptr, true},
    {"btn_newfile_html", "HTML", TDocumentTabs::nkHtml, nullptr, true},
    {"btn_newfile_css", "CSS", TDocumentTabs::nkCss, nullptr, true},
    {"btn_newfile_xml", "XML", TDocumentTabs::nkXml, nullptr, true},
    {"btn_newfile_js", "JavaScript", TDocumentTabs::nkJs, nullptr, true},
    {"btn_newfile_vb", "VBScript", TDocumentTabs::nkVb, nullptr, true},
    {"btn_newfile_sql", "SQL", TDocumentTabs::nkSql, nullptr, true},
    {"btn_newfile_perl", "Perl", TDocumentTabs::nkPerl, nullptr, true},
    {"btn_newfile_java", "Java", TDocumentTabs::nkJava, nullptr, true},
    {"btn_newfile_csharp", "C#", TDocumentTabs::nkCSharp, nullptr, true},
    {"btn_newfile_python", "Python", -1, "Python", false},
    {"btn_newfile_ruby", "Ruby", -1, "Ruby", false},
    {"btn_newfile_smarty", "Smarty", -1, "Smarty", true},
    {"btn_newfile_none", "&Text", TDocumentTabs::nkText, nullptr, true},
    {"btn_newfile_multi", "Multi - PHP/HTML/CSS/XML", -1, "Intelligent highlighting", true},
};

// The File > New items the start-up choices name, and the command each runs;
// File > New's Python and Ruby fill in their templates.
constexpr std::pair<const char *, const char *> kMenuItems[] = {
    {"MenuItemFileNewPHP", "btn_newfile_php"},       {"MenuItemFileNewCSS", "btn_newfile_css"},
    {"MenuItemFileNewXML", "btn_newfile_xml"},       {"MenuItemFileNewJS", "btn_newfile_js"},
    {"MenuItemFileNewVB", "btn_newfile_vb"},         {"MenuItemFileNewSQL", "btn_newfile_sql"},
    {"MenuItemFileNewPerl", "btn_newfile_perl"},     {"MenuItemFileNewJava", "btn_newfile_java"},
    {"MenuItemFileNewCSharp", "btn_newfile_csharp"}, {"MenuItemFileNewEmpty", "btn_newfile_none"},
};

// Chooser and start-page entries (lower case) and the item each runs.
constexpr std::pair<const char *, const char *> kEntries[] = {
    {"php", "btn_newfile_php"},        {"html", "btn_newfile_html"},
    {"css", "btn_newfile_css"},        {"xml", "btn_newfile_xml"},
    {"javascript", "btn_newfile_js"},  {"vbscript", "btn_newfile_vb"},
    {"sql", "btn_newfile_sql"},        {"perl", "btn_newfile_perl"},
    {"java", "btn_newfile_java"},      {"c#", "btn_newfile_csharp"},
    {"python", "btn_newfile_python"},  {"ruby", "btn_newfile_ruby"},
    {"smarty", "btn_newfile_smarty"},  {"text", "btn_newfile_none"},
    {"no syntax", "btn_newfile_none"},
};

// Case is ignored: "C#" and "c#" both give "btn_newfile_csharp", and "No syntax" gives the same
// item as "Text". An unknown caption gives an empty string, which callers must check before they
// run it.
QString itemForEntry(const QString &caption)
{
    const QString lower = caption.toLower();
    for (const auto &[entry, item] : kEntries)
        if (lower == QLatin1String(entry))
            return QLatin1String(item);
    return {};
}
} // namespace

// The form's Documents must exist already, since their signals are connected here and updateStates
// reads their count at the end.
TNewFileCommands::TNewFileCommands(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("NewFileCommands"));
    m_toolbarMenu = new QMenu(form);
    m_toolbarMenu->setObjectName(QStringLiteral("PopupNewFile"));
    for (const NewFileItem &item : kItems) {
        QAction *action = m_toolbarMenu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        // The lambda keeps its own copy of the name and passes it to NewFile, so the action needs
        // no knowledge of its row.
        const QString name = QLatin1String(item.name);
        connect(action, &QAction::triggered, this, [this, name] { NewFile(name); });
    }
    m_toolbarMenu->addSeparator();
    m_chooser = m_toolbarMenu->addAction(QStringLiteral("New..."));
    m_chooser->setObjectName(QStringLiteral("btn_new_file"));
    m_chooser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_chooser, &QAction::triggered, this, [this] { btn_new_fileClick(); });
    m_templates = m_toolbarMenu->addAction(QStringLiteral("Edit Templates..."));
    m_templates->setObjectName(QStringLiteral("btnEditTemplates"));
    connect(m_templates, &QAction::triggered, this, &TNewFileCommands::EditTemplates);
    // Owned by this object and not by the menu, as it stands on the toolbar and in the File menu
    // but not in the New menu. Action therefore has to look at it separately.
    m_duplicate = new QAction(QStringLiteral("Duplicate..."), this);
    m_duplicate->setObjectName(QStringLiteral("btn_duplicate"));
    connect(m_duplicate, &QAction::triggered, this, [this] { actCloneFile(); });

    QToolBar *toolbar = form->addToolBar(QStringLiteral("New"));
    toolbar->setObjectName(QStringLiteral("ToolbarNew"));
    m_newButton = new QToolButton(toolbar);
    m_newButton->setObjectName(QStringLiteral("ItemNew"));
    // Clicking the button itself creates a PHP document; only the arrow beside it opens the menu.
    auto *itemNew = new QAction(QStringLiteral("New"), m_newButton);
    connect(itemNew, &QAction::triggered, this,
            [this] { NewFile(QStringLiteral("btn_newfile_php")); });
    m_newButton->setDefaultAction(itemNew);
    m_newButton->setMenu(m_toolbarMenu);
    m_newButton->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addWidget(m_newButton);
    toolbar->addAction(m_duplicate);

    connect(form->Documents, &TDocumentTabs::EmptyTabBarDoubleClicked, this,
            [this] { NewFile(QStringLiteral("btn_newfile_php")); });
    connect(form->Documents, &TDocumentTabs::DocumentCountChanged, this,
            &TNewFileCommands::updateStates);
    addToFileMenu();
    // The start-up choice of a new document names its menu item.
    if (AppSettings && !AppSettings->OnNewFile)
        AppSettings->OnNewFile = [this](const QString &item) { NewFile(item); };
    // After the main window's own handler, which makes the start page.
    form->Core().AddStepHandler(TMainFormStep::CreateStartPage, [this] { addStartPageTree(); });
    // The registration waits for its step because it needs the search template service, which is
    // looked up only when the step runs.
    form->Core().AddStepHandler(TMainFormStep::CreateTemplateLanguages,
                                [this] { registerTemplateLanguages(); });
    updateStates();
}

// The three members are compared first, then the menu's own children. A name that matches none
// gives nullptr.
QAction *TNewFileCommands::Action(const QString &name) const
{
    for (QAction *action : {m_chooser, m_duplicate, m_templates})
        if (action->objectName() == name)
            return action;
    return m_toolbarMenu->findChild<QAction *>(name);
}

void TNewFileCommands::addToFileMenu()
{
    // The entries are fitted into a File menu that already exists, found by object names. Each
    // missing neighbour just leaves out what would have been placed beside it.
    QMenu *file = m_form->menuBar()->findChild<QMenu *>(QStringLiteral("MenuItemFile"));
    if (!file)
        return;
    if (auto *newMenu = file->findChild<QMenu *>(QStringLiteral("MenuItemFileNew"))) {
        // Smarty stands before Text, as on the toolbar's New menu.
        auto *smarty = new QAction(QStringLiteral("Smarty"), newMenu);
        smarty->setObjectName(QStringLiteral("MenuItemFileNewSmarty"));
        connect(smarty, &QAction::triggered, this,
                [this] { NewFile(QStringLiteral("btn_newfile_smarty")); });
        // If the Text item is not found the position is null, and Qt then appends Smarty at the
        // end of the menu.
        newMenu->insertAction(newMenu->findChild<QAction *>(QStringLiteral("btn_newfile_none")),
                              smarty);
        QAction *multi = newMenu->addAction(QStringLiteral("Multi - PHP/HTML/CSS/XML"));
        multi->setObjectName(QStringLiteral("MenuItemFileNewMulti"));
        connect(multi, &QAction::triggered, this,
                [this] { NewFile(QStringLiteral("btn_newfile_multi")); });
        newMenu->addSeparator();
        // The same action object serves both menus, so its caption, state and handler stay alike
        // in both. The same holds for the chooser and the duplicate command below.
        newMenu->addAction(m_templates);
    }
    // Sharing the chooser's action also keeps Ctrl+N on a single action; a second one with the
    // same key would make the shortcut ambiguous.
    if (QAction *open = file->findChild<QAction *>(QStringLiteral("MenuItemFileOpen")))
        file->insertAction(open, m_chooser);
    if (QAction *close = file->findChild<QAction *>(QStringLiteral("MenuItemFileClose")))
        file->insertAction(close, m_duplicate);
}

void TNewFileCommands::addStartPageTree()
{
    QWidget *page = m_form->OpstartPanel;
    // Without a start page there is nothing to add to, and an existing tree means the step has run
    // before; a second run must not add a second column.
    if (!page || m_tree)
        return;
    auto *column = new QWidget(page);
    column->setObjectName(QStringLiteral("PanelNewDocument"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->addWidget(new QLabel(QStringLiteral("New document"), column));
    m_tree = new TNewDocumentTree(column);
    columnLayout->addWidget(m_tree, 1);
    column->setMaximumWidth(260);
    connect(
        m_tree, &TNewDocumentTree::CreateDocument, this,
        [this](const QString &entry, const QString &dialect) { NewFromTreeEntry(entry, dialect); });
    // The cast gives null for a page without a layout as well as for one with another kind of
    // layout. Only the page without any gets a new one, as a widget can hold just one layout.
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout && !page->layout()) {
        layout = new QHBoxLayout(page);
        // The stretch takes the space to the right, so the column inserted at position 0 stays at
        // the left edge.
        layout->addStretch(1);
    }
    if (layout)
        layout->insertWidget(0, column);
}

// The code templates' languages, each with its highlighter and its command.
void TNewFileCommands::registerTemplateLanguages()
{
    ISearchTemplateServices *templates = Services().SearchTemplates;
    if (!templates)
        return;
    using namespace DocumentHighlighters;
    // The command is run through NewFile. Ruby and Python name the File menu's items because those
    // fill in a template, while their toolbar names open a bare document. The other rows use
    // toolbar names that lead to templates already.
    const struct
    {
        const char *language;
        THighlighterId highlighter;
        const char *command;
    } languages[] = {
        {"PHP", VmWebPHP, "btn_newfile_php"},
        {"HTML", VmWebHtml2, "btn_newfile_html"},
        {"CSS", VmWebCSS, "btn_newfile_css"},
        {"XML", syntax_xml, "btn_newfile_xml"},
        {"JavaScript", VmWebJS, "btn_newfile_js"},
        {"VBScript", syntax_vb, "btn_newfile_vb"},
        {"SQL", syntax_sql, "btn_newfile_sql"},
        {"PERL", syntax_perl, "btn_newfile_perl"},
        {"Java", syntax_java, "btn_newfile_java"},
        {"Ruby", syntax_ruby, "MenuItemFileNewRuby"},
        {"Python", syntax_python, "MenuItemFileNewPython"},
        {"C#", syntax_csharp, "btn_newfile_csharp"},
    };
    for (const auto &l : languages) {
        // Both lambdas outlive this function, whereas the array is local to it, so they capture
        // copies of the values and not the row.
        const THighlighterId id = l.highlighter;
        const QString command = QLatin1String(l.command);
        templates->RegisterTemplateLanguage(
            QLatin1String(l.language), [id](EditorControl *editor) { Apply(editor, id); },
            [this, command] { NewFile(command); });
    }
}

// Runs at construction and whenever the number of documents changes: with none open there is
// nothing to duplicate.
void TNewFileCommands::updateStates()
{
    m_duplicate->setEnabled(m_form->Documents->count() > 0);
}

// Looks the name up in three stages: the two template items of the File menu, the other menu
// names, then the toolbar rows. It returns the new document's form, or nullptr when no stage knows
// the name.
TMainChildForm *TNewFileCommands::NewFile(const QString &itemName)
{
    TDocumentTabs *tabs = m_form->Documents;
    // These two names are tested here because the toolbar rows for Python and Ruby have no
    // template kind to translate to.
    if (itemName == QLatin1String("MenuItemFileNewPython"))
        return tabs->NewFromTemplate(TDocumentTabs::nkPython);
    if (itemName == QLatin1String("MenuItemFileNewRuby"))
        return tabs->NewFromTemplate(TDocumentTabs::nkRuby);
    // "MenuItemFileNewCSS" becomes "btn_newfile_css" and NewFile starts again with it. The targets
    // are all toolbar names and none is a menu name, so this happens once at most.
    for (const auto &[menuItem, command] : kMenuItems)
        if (itemName == QLatin1String(menuItem))
            return NewFile(QLatin1String(command));
    for (const NewFileItem &item : kItems) {
        if (itemName != QLatin1String(item.name))
            continue;
        if (item.kind >= 0)
            return tabs->NewFromTemplate(TDocumentTabs::NewKind(item.kind));
        // A bare document starts empty; the highlighter is chosen by its item name, for instance
        // "Smarty", and the file format is applied only where the row asks for it.
        TMainChildForm *form = tabs->NewExecute();
        tabs->SetHighlighterItem(form, QLatin1String(item.highlighter));
        if (item.defaultFormat)
            form->ApplyDefaultFileFormat();
        return form;
    }
    return nullptr;
}

// The empty name of an unknown caption is caught here and gives nullptr, so nothing is created.
TMainChildForm *TNewFileCommands::NewFromChooserEntry(const QString &caption)
{
    const QString item = itemForEntry(caption);
    return item.isEmpty() ? nullptr : NewFile(item);
}

TMainChildForm *TNewFileCommands::NewFromTreeEntry(const QString &entry, const QString &sqlDialect)
{
    TMainChildForm *form = nullptr;
    // A dialect means an SQL document, whatever the entry says: ("SQL", "Oracle") first creates
    // the document and then hands its form to SetSqlDialect. That function is optional, and
    // without it the document stays as created.
    if (!sqlDialect.isEmpty()) {
        form = NewFile(QStringLiteral("btn_newfile_sql"));
        if (m_form->Documents->SetSqlDialect)
            m_form->Documents->SetSqlDialect(form, sqlDialect);
    } else {
        form = NewFromChooserEntry(entry);
    }
    // The default format is applied from here too, so a Python or Ruby entry chosen in the tree
    // gets it although its row in kItems leaves it out.
    if (TMainChildForm *active = m_form->ActiveDocument())
        active->ApplyDefaultFileFormat();
    return form;
}

TMainChildForm *TNewFileCommands::btn_new_fileClick()
{
    Tdlg_newfile dialog(m_form);
    // Templates can be edited while the chooser is still open; its dialog runs the same
    // EditTemplates as the menu command.
    dialog.OnEditTemplates = [this] { EditTemplates(); };
    // Leaving the chooser without accepting creates nothing and returns nullptr.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return NewFromChooserEntry(dialog.ChosenCaption());
}

void TNewFileCommands::EditTemplates()
{
    TSettingsStore &settings = m_form->Documents->Settings();
    const QStringList files = TStateFiles::templateFileNames();
    TTemplateSet set;
    // The texts are added in the order of the file names, because the lambda below pairs them
    // again by index. Without AppSettings each file still gets an empty text, so the positions
    // hold.
    for (const QString &file : files)
        set.Texts << (AppSettings ? AppSettings->State.Templates.value(file) : QString());
    set.UseHtmlTemplate = settings.value(Settings::chkTemplateDisableHTML_Checked);
    set.AddHeader = settings.value(Settings::chkTemplateAddHeader_Checked);
    set.UserName = settings.value(Settings::UserName);
    set.UserEmail = settings.value(Settings::UserEmail);
    set.UserCompany = settings.value(Settings::UserCompany);

    Tdlg_EditTemplates dialog(set, m_form);
    // The lambda runs for values the dialog hands back; until then neither the templates nor the
    // settings change. It keeps the settings by reference and the file names by copy. The loop
    // stops at the shorter of the two lists, so a shorter answer leaves the remaining templates as
    // they were.
    dialog.OnHandBack = [&settings, files](const TTemplateSet &back) {
        // The files themselves are written when the main window closes.
        if (AppSettings)
            for (int i = 0; i < files.size() && i < back.Texts.size(); ++i)
                AppSettings->State.Templates.insert(files.at(i), back.Texts.at(i));
        settings.setValue(Settings::chkTemplateDisableHTML_Checked, back.UseHtmlTemplate);
        settings.setValue(Settings::chkTemplateAddHeader_Checked, back.AddHeader);
        settings.setValue(Settings::UserName, back.UserName);
        settings.setValue(Settings::UserEmail, back.UserEmail);
        settings.setValue(Settings::UserCompany, back.UserCompany);
    };
    dialog.exec();
}

// Copies the active document's text and view into a new, unsaved document and returns its form, or
// nullptr when no document is active.
TMainChildForm *TNewFileCommands::actCloneFile()
{
    TDocumentTabs *tabs = m_form->Documents;
    TMainChildForm *source = tabs->ActiveDocument();
    if (!source)
        return nullptr;
    EditorControl *from = source->EditMemo;
    // The caret, the first visible line and the text are read before the new document is created,
    // so they describe the source as the user left it.
    const int line = from->caretLine();
    const int column = from->caretColumn();
    const int top = from->firstVisibleLine();
    const QString text = from->allText();

    TMainChildForm *copy = tabs->NewExecute();
    EditorControl *to = copy->EditMemo;
    // The text goes in before the caret and scroll position are set, as an empty editor has no
    // such lines to go to.
    to->setAllText(text);
    // The copy is a new document with the default file format, but it shows
    // its text the way the source did.
    copy->ApplyDefaultFileFormat();
    tabs->SetHighlighterItem(copy, source->Highlighter);
    // The first visible line is set after the caret, so that a scroll caused by moving the caret
    // does not decide what the copy shows.
    to->setCaret(line, column);
    to->setFirstVisibleLine(top);
    // Text that exists nowhere else yet is not closed without a question.
    to->setModifiedFlag(!text.isEmpty());
    copy->SetCodeChanged(true);
    // The registration and the updates of the display come last, when the text, highlighter, view
    // and changed state of the copy are in place.
    copy->RegisterWithCodeManager();
    copy->ShowFileFormat();
    copy->UpdateMainWindow();
    return copy;
}
