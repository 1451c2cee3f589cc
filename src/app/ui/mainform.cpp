#include "app/ui/mainform.h"

#include "app/ui/commandicons.h"

#include "app/document/autocompletelist.h"
#include "app/document/localdocumentfile.h"
#include "app/services/services.h"
#include "app/ui/applypreferences.h"
#include "app/ui/commandstates.h"
#include "app/ui/dialogscreenfit.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "weblang/api/iwebhighlighters.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "base/safefile.h"
#include "projects/api/iprojectservices.h"
#include "app/ui/documentlist.h"
#include "app/ui/dockpanels.h"
#include "app/ui/documenthost.h"
#include "app/ui/documenttabs.h"
#include "app/ui/documentwindows.h"
#include "app/ui/editmenu.h"
#include "app/ui/filedrop.h"
#include "app/ui/filemenu.h"
#include "app/ui/filetoolbar.h"
#include "app/ui/helpmenu.h"
#include "app/ui/jumphistorycommands.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainstatusbar.h"
#include "app/ui/menuaccesskeys.h"
#include "app/ui/newfilecommands.h"
#include "app/ui/panelkeys.h"
#include "app/ui/pendingjump.h"
#include "app/ui/printcommand.h"
#include "app/ui/settingsproblemreporter.h"
#include "app/ui/startrecenttree.h"
#include "app/ui/themes.h"
#include "app/ui/toolbars.h"
#include "app/ui/windowtranslation.h"
#include "platform/addresstext.h"
#include "platform/ui/fieldlabels.h"
#include "tools/api/isearchtemplateservices.h"
#include "app/settings/startupaction.h"
#include "app/ui/openedplaceskeeper.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <memory>
#include <utility>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_core(programFolder)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velmora 8"));
    resize(989, 591);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    MainForm = this;
    // The icon theme is chosen before any widget asks for an icon: a widget that asked
    // earlier would have the desktop's theme read as well as ours.
    CommandIcons::FollowPalette();
    // Every dialog's caption labels name their fields for screen readers.
    FieldLabels::LabelEveryDialog(qApp);

    // Registered first, so that the settings are restored before other parts
    // of the restore step read them.
    m_settings = new TSettingsPersistence(m_core, programFolder, this);
    BindSettingsToWindow(*m_settings, this);

    m_core.AddStepHandler(TMainFormStep::CreateStartPage, [this] {
        OpstartPanel = new QWidget(this);
        OpstartPanel->setObjectName(QStringLiteral("OpstartPanel"));
        setCentralWidget(OpstartPanel);
        OpstartPanel->show();
    });
    m_core.AddStepHandler(TMainFormStep::CreateStartPage, [this] {
        TStartRecentTree::AddToPage(OpstartPanel, m_settings->State.Recent,
                                    [this](const QString &name) { OpenFile(name); });
    });
    Documents = new TDocumentTabs(this);
    Documents->hide();
    connect(Documents, &TDocumentTabs::DocumentCountChanged, this,
            &TMainForm::showDocumentsOrStartPage);
    // Before the commands: they register their states' handlers with it.
    m_commandStates = new TCommandStates(this);
    addToolBar(new TFileToolbar(new TFileMenu(this), this));
    new TEditMenu(this);
    new TPrintCommand(this);
    new TNewFileCommands(this);
    QMenu *view = Menu(QStringLiteral("MenuItemView"), QStringLiteral("Vi&ew"));
    m_toolbars = new TToolbars(this, *this, view, m_core);
    TEditorToolbar::InstallViewMenu(this, view);
    THighlighterMenu::InstallMainMenu(this, view);
    m_docks = new TDockPanels(this, view, m_core);
    connect(m_docks, &TDockPanels::PanelMade, this, &TMainForm::adoptPanels);
    new TThemes(this, view, m_core);
    new TFileDrop(this);
    PendingJump = new TPendingJump(this);
    JumpHistory = new TJumpHistoryCommands(this);
    // Nothing else reports a file that could not be read. Failures that come
    // together (several names on the command line) make one message.
    auto *failedTimer = new QTimer(this);
    failedTimer->setSingleShot(true);
    failedTimer->setInterval(150);
    auto failures = std::make_shared<QList<std::pair<QString, QString>>>();
    connect(Documents, &TDocumentTabs::OpenFailed, this,
            [failedTimer, failures](const QString &name, const QString &error) {
                if (error.isEmpty())
                    return;
                failures->append({name, error});
                failedTimer->start();
            });
    connect(failedTimer, &QTimer::timeout, this, [failures] {
        const auto list = std::exchange(*failures, {});
        if (list.size() == 1) {
            TMainChildForm::Prompts().ShowError(OpenFailedMessage(list[0].first, list[0].second));
        } else if (list.size() > 1) {
            QString text = QStringLiteral("These files cannot be opened:");
            for (const auto &[name, error] : list)
                text += QStringLiteral("\r\n%1: %2").arg(name, error);
            TMainChildForm::Prompts().ShowError(text);
        }
    });
    connect(Documents, &TDocumentTabs::DocumentWindowCreated, this, &TMainForm::ApplyPendingJump);
    // A jump into a file that could not be opened ends there; the failure is shown above.
    connect(Documents, &TDocumentTabs::OpenFailed, this,
            [this](const QString &name) { PendingJump->ClearFor(name); });
    m_statusBar = new TMainStatusBar(this);
    new THelpMenu(this);
    new TDocumentWindows(this);
    new TApplyPreferences(this);
    new TMenuAccessKeys(this);
    new TPanelKeys(this);
    new TDialogScreenFit(this);
    // The snippets and code templates panels' trees, read at creation (whatever
    // stands at their names: a damaged one is kept aside) and written at destruction.
    m_core.AddStepHandler(TMainFormStep::CreateSnippets, [this] {
        ISearchTemplateServices *templates = ::Services().SearchTemplates;
        if (templates && !SettingsFolder.isEmpty()) {
            templates->LoadSnippets(m_core.SnippetsFile);
            templates->LoadTemplates(m_core.TemplatesFile);
        }
    });
    m_core.AddStepHandler(TMainFormStep::DestroyTrees, [this] {
        ISearchTemplateServices *templates = ::Services().SearchTemplates;
        if (templates && !m_core.SnippetsFile.isEmpty()) {
            templates->SaveSnippets(m_core.SnippetsFile);
            templates->SaveTemplates(m_core.TemplatesFile);
        }
    });
    m_core.OnOpenFile = [this](const QString &name) { OpenFile(name); };
    // The start-up action loads the remembered project; the settings keep the
    // project loaded when they are saved.
    m_settings->OnProjectCount = [] {
        IProjectServices *projects = ::Services().Projects;
        return projects ? projects->ProjectCount() : 0;
    };
    m_settings->OnLoadProject = [](int index) {
        if (IProjectServices *projects = ::Services().Projects)
            projects->LoadProjectAt(index);
    };
    m_settings->AddBeforeSave([this] {
        if (IProjectServices *projects = ::Services().Projects)
            m_core.LastProjectIdx = projects->LastProjectIdx();
    });
    TMainChildForm::IsDocumentOpen = [this](const QString &name) { return IsDocumentOpen(name); };
    // Documents are asked first, all before any closes; the saves agreed to run
    // before the window closes, and a refused or failed one stops it.
    m_core.AddCloseQuery([this] { return Documents->QueryExit([this] { close(); }); });
    // The open documents are written within a second of a change too, so that the
    // next start reopens them after a crash; from the start-up action on, which reads
    // the list of the last run, to the close, which writes it once more.
    auto *openedTimer = new QTimer(this);
    openedTimer->setInterval(500);
    auto openedWritten = std::make_shared<QStringList>();
    // The documents of the last run come back where they were left.
    auto *places = new TOpenedPlacesKeeper(Documents);
    m_core.AddStepHandler(TMainFormStep::ShowCodeLibrary, [this, places] {
        if (TStartupAction::choice(m_settings->Store) == TStartupChoice::OpenedFiles)
            places->Restore(TOpenedPlaces::Parse(m_settings->State.LastOpenedPlaces));
    });
    connect(openedTimer, &QTimer::timeout, this, [this, openedWritten, places] {
        const QStringList names = Documents->OpenedFileNames();
        if (SettingsFolder.isEmpty() || names == *openedWritten)
            return;
        if (TSafeFile::writeLines(
                QDir(SettingsFolder).filePath(QStringLiteral("LastOpenedFiles.txt")), names,
                TSafeFile::TextFormat::Utf8)) {
            *openedWritten = names;
            TSafeFile::writeLines(
                QDir(SettingsFolder).filePath(QStringLiteral("LastOpenedPlaces.txt")),
                TOpenedPlaces::Lines(places->Places(names)), TSafeFile::TextFormat::Utf8);
        }
    });
    m_core.AddStepHandler(TMainFormStep::StartupAction, [this, openedTimer, openedWritten] {
        *openedWritten = m_settings->State.LastOpenedFiles;
        openedTimer->start();
    });
    // The places of every document and the one in front are taken before the project's
    // close takes its documents away: they come back with the project, and are put
    // where they were as the others are. The names listed stay those the close leaves.
    auto closingPlaces = std::make_shared<QList<TOpenedPlace>>();
    m_core.AddStepHandler(TMainFormStep::CloseProject, [this, places, closingPlaces] {
        *closingPlaces = places->Places(Documents->OpenedFileNames());
    });
    m_core.AddStepHandler(
        TMainFormStep::CloseLastOpenedFiles, [this, openedTimer, places, closingPlaces] {
            openedTimer->stop();
            if (!AppSettings)
                return;
            AppSettings->State.LastOpenedFiles = Documents->OpenedFileNames();
            if (closingPlaces->isEmpty())
                *closingPlaces = places->Places(AppSettings->State.LastOpenedFiles);
            AppSettings->State.LastOpenedPlaces = TOpenedPlaces::Lines(*closingPlaces);
        });
    // Back from another program every document is checked, the one in front
    // first; a document coming to the front is checked too, so that a save never
    // silently writes over another program's change.
    connect(&m_core, &TMainFormCore::ApplicationActivated, this, [this] {
        QList<QPointer<TMainChildForm>> documents;
        if (TMainChildForm *active = ActiveDocument())
            documents << active;
        for (TMainChildForm *form : Documents->Documents())
            if (form != ActiveDocument())
                documents << form;
        for (const QPointer<TMainChildForm> &form : documents)
            if (form)
                form->CheckChangedOnDisk(false);
    });
    connect(Documents, &QTabWidget::currentChanged, this, [this] {
        if (TMainChildForm *form = ActiveDocument(); form && m_core.Shown())
            form->CheckChangedOnDisk(false);
    });

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && m_core.Shown())
                    emit m_core.ApplicationActivated();
            });
}

TMainForm::~TMainForm()
{
    TMainChildForm::IsDocumentOpen = nullptr;
    m_core.FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
    // The windows, documents and panels use the parts' services, never the
    // other way round: they go first, then the services, then the parts.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    Documents = nullptr;
    OpstartPanel = nullptr;
    ::Services() = TServices{};
    DocumentHighlighters::SetWeb(nullptr);
    DocumentFiles::SetRemoteFactory(nullptr);
    while (!m_kept.empty())
        m_kept.pop_back();
}

TServices &TMainForm::Services()
{
    return ::Services();
}

TSettingsStore &TMainForm::Settings()
{
    return m_settings->Store;
}

IDocumentHost &TMainForm::DocumentHost()
{
    if (!m_documentHost)
        m_documentHost = std::make_unique<TDocumentHost>(this);
    return *m_documentHost;
}

void TMainForm::Keep(std::shared_ptr<void> object)
{
    m_kept.push_back(std::move(object));
}

void TMainForm::AddStepHandler(TMainFormStep step, std::function<void()> handler)
{
    m_core.AddStepHandler(step, std::move(handler));
}

void TMainForm::AddCloseQuery(std::function<bool()> query)
{
    m_core.AddCloseQuery(std::move(query));
}

QMenu *TMainForm::Menu(const QString &name, const QString &caption)
{
    if (QMenu *menu = menuBar()->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly))
        return menu;
    QMenu *menu = menuBar()->addMenu(caption.isEmpty() ? name : caption);
    menu->setObjectName(name);
    return menu;
}

void TMainForm::childEvent(QChildEvent *event)
{
    QMainWindow::childEvent(event);
    // Not yet an action here, nor named: looked at when an action is next asked for.
    if (!event->added())
        return;
    // Dialogs and menus come and go long after the parts have registered.
    if (m_unindexedChildren.size() >= 1024)
        m_unindexedChildren.removeAll(nullptr);
    m_unindexedChildren.append(event->child());
}

void TMainForm::indexNewActions()
{
    const auto index = [this](QAction *action) {
        const QString name = action->objectName();
        if (!name.isEmpty() && !m_actionsByName.value(name))
            m_actionsByName.insert(name, action);
    };
    for (const QPointer<QObject> &child : std::exchange(m_unindexedChildren, {})) {
        auto *action = qobject_cast<QAction *>(child.data());
        if (!action || action->parent() != this)
            continue;
        // A name given or changed later counts from then on.
        connect(action, &QObject::objectNameChanged, this,
                [this, action] { m_renamedActions.append(action); });
        index(action);
    }
    for (const QPointer<QAction> &action : std::exchange(m_renamedActions, {}))
        if (action && action->parent() == this)
            index(action);
}

QAction *TMainForm::Action(const QString &name)
{
    indexNewActions();
    if (const auto it = m_actionsByName.constFind(name); it != m_actionsByName.cend()) {
        QAction *known = it->data();
        if (known && known->parent() == this && known->objectName() == name)
            return known;
        // Gone, moved or renamed: another child may hold the name now.
        m_actionsByName.erase(it);
        if (QAction *action = findChild<QAction *>(name, Qt::FindDirectChildrenOnly)) {
            m_actionsByName.insert(name, action);
            return action;
        }
    }
    auto *action = new QAction(name, this);
    action->setObjectName(name);
    // Shortcuts work while any document or panel of the window has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

QAction *TMainForm::AddAction(const QString &menu, const QString &name, const QString &caption,
                              const QKeySequence &shortcut, std::function<void()> run)
{
    QAction *action = Action(name);
    action->setText(caption);
    action->setShortcut(shortcut);
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    if (!menu.isEmpty())
        Menu(menu)->addAction(action);
    return action;
}

void TMainForm::AddCommandStateHandler(std::function<void()> handler)
{
    m_commandStates->AddHandler(std::move(handler));
}

void TMainForm::CommandStatesChanged()
{
    m_commandStates->Refresh();
}

void TMainForm::ShowStatusText(const QString &text)
{
    statusBar()->showMessage(WithoutPasswords(text), 5000);
}

void TMainForm::AddDocumentCommands(const QList<QAction *> &commands)
{
    QList<QPointer<QAction>> kept(commands.cbegin(), commands.cend());
    m_commandStates->AddHandler([this, kept] {
        const bool open = ActiveDocument() != nullptr;
        for (const QPointer<QAction> &command : kept)
            if (command)
                command->setEnabled(open);
    });
}

QToolBar *TMainForm::Toolbar(const QString &name, const QString &caption)
{
    if (QToolBar *toolbar = findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly))
        return toolbar;
    auto *toolbar = new QToolBar(caption.isEmpty() ? name : caption, this);
    toolbar->setObjectName(name);
    addToolBar(toolbar);
    return toolbar;
}

void TMainForm::AddToolbarButton(const QString &toolbar, QAction *action)
{
    Toolbar(toolbar)->addAction(action);
}

QDockWidget *TMainForm::AddDockPanel(const QString &name, const QString &caption, QWidget *panel)
{
    return m_docks->AddDockPanel(name, caption, panel);
}

void TMainForm::adoptPanels()
{
    // A panel made after the start's walks over the window's commands takes what they
    // gave the others: the command icons, the user's keys and the language's captions.
    // Panels made together are walked over once, before the window next paints.
    if (m_adoptPending)
        return;
    m_adoptPending = true;
    QTimer::singleShot(0, this, [this] {
        m_adoptPending = false;
        CommandIcons::Apply(this);
        m_toolbars->aSetShortcut();
        if (auto *translation = findChild<TWindowTranslation *>())
            translation->Apply();
        CommandStatesChanged();
    });
}

QDockWidget *TMainForm::AddDockPanel(const QString &name, const QString &caption,
                                     std::function<QWidget *()> make)
{
    return m_docks->AddDockPanel(name, caption, std::move(make));
}

void TMainForm::MakeDockPanel(QDockWidget *dock)
{
    m_docks->MakeDockPanel(dock);
}

void TMainForm::AddPreferencePage(const QString &name,
                                  std::function<QWidget *(QWidget *parent)> factory)
{
    m_preferencePages.append({name, std::move(factory)});
}

TDocumentFilePtr TMainForm::DocumentFile(const QString &name)
{
    return DocumentFiles::ForName(name);
}

void TMainForm::SetWebHighlighters(IWebHighlighters *highlighters)
{
    DocumentHighlighters::SetWeb(highlighters);
}

IWebHighlighters *TMainForm::WebHighlighters() const
{
    return DocumentHighlighters::Web();
}

bool TMainForm::ShowHighlighter(EditorControl *editor, const QString &schemeFile,
                                const THighlighterScheme &scheme)
{
    const std::optional<DocumentHighlighters::THighlighterId> id =
        DocumentHighlighters::StockByScheme(schemeFile);
    if (!id) {
        if (DocumentHighlighters::Current(editor) != DocumentHighlighters::syntax_blank)
            DocumentHighlighters::Apply(editor, DocumentHighlighters::syntax_blank);
        return false;
    }
    DocumentHighlighters::ShowScheme(editor, *id, scheme);
    return true;
}

void TMainForm::SetRemoteDocumentFactory(
    std::function<TDocumentFilePtr(const QString &, bool)> factory)
{
    DocumentFiles::SetRemoteFactory(std::move(factory));
}

void TMainForm::OpenDocument(const QString &name)
{
    OpenFile(name);
}

QString TMainForm::ActiveDocumentName()
{
    TMainChildForm *child = Documents->ActiveDocument();
    return child ? child->GetShortFileName() : QString();
}

bool TMainForm::SaveActiveDocumentTo(const TDocumentFilePtr &file, bool saveAs)
{
    TMainChildForm *child = Documents->ActiveDocument();
    if (!child || !file)
        return false;
    if (!saveAs)
        return child->SaveToFSItem(file, {});
    ++child->PendingSaves;
    QPointer<TMainChildForm> guard(child);
    if (child->SaveToFSItem(file, [guard, file](const TDocumentFileResult &r) {
            if (guard)
                guard->FileItemChanged(r, file);
        }))
        return true;
    --child->PendingSaves;
    return false;
}

void TMainForm::Create(const QStringList &parameters)
{
    m_core.FormCreate(parameters);
    setWindowTitle(m_core.Caption());
}

QMenu *TMainForm::createPopupMenu()
{
    return m_toolbars->CreatePopupMenu(this);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_core.FormShow(); // only the first showing restores and runs the show steps
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_core.FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_core.FormClose();
    // Only now: the close steps read the documents from their tabs.
    Documents->CloseAnswered();
    event->accept();
    emit Closed();
}

void TMainForm::OpenFile(const QString &Name)
{
    Documents->OpenFile(Name);
}

bool TMainForm::FindOpenDocument(const QString &Name)
{
    return Documents->FindOpenDocument(Name);
}

bool TMainForm::IsDocumentOpen(const QString &Name) const
{
    return Documents->IsDocumentOpen(Name);
}

TMainChildForm *TMainForm::NewDocumentWindow(const QString &Name)
{
    return Documents->NewDocumentWindow(Name);
}

TMainChildForm *TMainForm::ActiveDocument() const
{
    return Documents->ActiveDocument();
}

QString TMainForm::OpenFailedMessage(const QString &name, const QString &error)
{
    const auto text = &TfrmConstants::Text;
    return text(TfrmConstants::Label::lblFileSaveError1) + QLatin1Char(' ') + name +
           QLatin1Char(' ') + text(TfrmConstants::Label::lblFileCannotOpen) +
           QStringLiteral("\r\n") + error;
}

void TMainForm::ActivateDocument(TMainChildForm *form)
{
    TDocumentList::ActivateDocument(Documents, form);
}

void TMainForm::FileCreated(const TDocumentFilePtr &item, const TDocumentFileResult &result)
{
    if (item && result.done)
        Documents->CreateDocumentWindow(item, result);
}

void TMainForm::ApplyPendingJump(TMainChildForm *form)
{
    const bool records = PendingJump->RecordsJump();
    if (PendingJump->ApplyPendingJump(form) && records)
        JumpHistory->JumpHistoryEndJump();
}

void TMainForm::actLoadAutoComplete()
{
    AutoCompleteLoad = TAutoCompleteList::LoadLines(SettingsFolder);
}

void TMainForm::actSetChanges()
{
    for (TMainChildForm *form : Documents->Documents())
        form->actUpdate();
}

void TMainForm::showDocumentsOrStartPage(int documentCount)
{
    if (documentCount == 0) {
        m_statusBar->Clear();
        setWindowTitle(m_core.Caption());
    }
    QWidget *wanted = documentCount > 0 ? static_cast<QWidget *>(Documents) : OpstartPanel;
    if (!wanted || centralWidget() == wanted)
        return;
    // Taking the central widget away also takes it from this window; it stays
    // a hidden child for its next turn.
    if (QWidget *current = takeCentralWidget()) {
        current->setParent(this);
        current->hide();
    }
    setCentralWidget(wanted);
    wanted->show();
}
