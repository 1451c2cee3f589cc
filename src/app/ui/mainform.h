#pragma once

#include "app/api/mainwindowhost.h"
#include "app/mainformcore.h"
#include "app/settings/settingspersistence.h"
#include "base/idocumentfile.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>

#include <memory>
#include <vector>

class TCommandStates;
class TDockPanels;
class TJumpHistoryCommands;
class TDocumentTabs;
class TToolbars;
class TMainChildForm;
class TPendingJump;
class TMainStatusBar;

// The main window. Its life (creation, first showing, close query, closing,
// destruction) is TMainFormCore's; the window adds what needs a screen. The
// subsystems plug in through the host API before Create() runs.
class TMainForm : public QMainWindow, public IMainWindowHost
{
    Q_OBJECT
public:
    explicit TMainForm(const QString &programFolder, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The host API.
    QWidget *Window() override { return this; }
    TServices &Services() override;
    IDocumentHost &DocumentHost() override;
    TSettingsStore &Settings() override;
    QStringList &ArgumentsHistory() override { return m_settings->State.DebugArguments; }
    QStringList &DeclarationsHistory() override
    {
        return m_settings->State.DeclarationsHistory;
    }
    QStringList &FileBrowserFolders() override { return m_settings->State.FileBrowser; }
    QByteArray &FileListLayout() override { return m_settings->State.FileListLayout; }
    void Keep(std::shared_ptr<void> object) override;
    void AddStepHandler(TMainFormStep step, std::function<void()> handler) override;
    void AddCloseQuery(std::function<bool()> query) override;
    QMenu *Menu(const QString &name, const QString &caption = {}) override;
    QAction *Action(const QString &name) override;
    QAction *AddAction(const QString &menu, const QString &name, const QString &caption,
                       const QKeySequence &shortcut, std::function<void()> run) override;
    void AddCommandStateHandler(std::function<void()> handler) override;
    void CommandStatesChanged() override;
    void AddDocumentCommands(const QList<QAction *> &commands) override;
    void ShowStatusText(const QString &text) override;
    QToolBar *Toolbar(const QString &name, const QString &caption = {}) override;
    void AddToolbarButton(const QString &toolbar, QAction *action) override;
    QDockWidget *AddDockPanel(const QString &name, const QString &caption,
                              QWidget *panel) override;
    QDockWidget *AddDockPanel(const QString &name, const QString &caption,
                              std::function<QWidget *()> make) override;
    void MakeDockPanel(QDockWidget *dock) override;
    void AddPreferencePage(const QString &name,
                           std::function<QWidget *(QWidget *parent)> factory) override;
    void SetWebHighlighters(IWebHighlighters *highlighters) override;
    IWebHighlighters *WebHighlighters() const override;
    bool ShowHighlighter(EditorControl *editor, const QString &schemeFile,
                         const THighlighterScheme &scheme) override;
    void SetRemoteDocumentFactory(
        std::function<TDocumentFilePtr(const QString &, bool)> factory) override;
    TDocumentFilePtr DocumentFile(const QString &name) override;
    void OpenDocument(const QString &name) override;
    QString ActiveDocumentName() override;
    bool SaveActiveDocumentTo(const TDocumentFilePtr &file, bool saveAs) override;

    // The registered preference pages, in registration order.
    using TPreferencePage = QPair<QString, std::function<QWidget *(QWidget *)>>;
    const QList<TPreferencePage> &PreferencePages() const { return m_preferencePages; }

    TMainFormCore &Core() { return m_core; }
    // The settings store and the state files (restored at the first showing).
    TSettingsPersistence &Persistence() { return *m_settings; }
    // The tool panels' docks and their layout.
    TDockPanels &DockPanels() { return *m_docks; }
    // The toolbars, their menus and the commands' keys.
    TToolbars &Toolbars() { return *m_toolbars; }
    // Runs the creation steps; raises EVelmoraError when the settings folder
    // cannot be made (the start then ends).
    void Create(const QStringList &parameters);

    // The start page, shown while no document is open.
    QWidget *OpstartPanel = nullptr;
    // The open documents, one tab each; shown instead of the start page while
    // at least one is open.
    TDocumentTabs *Documents = nullptr;

    // Every way of opening a file ends here (see TDocumentTabs::OpenFile).
    void OpenFile(const QString &Name);
    bool FindOpenDocument(const QString &Name);
    bool IsDocumentOpen(const QString &Name) const;
    TMainChildForm *NewDocumentWindow(const QString &Name);
    TMainChildForm *ActiveDocument() const;
    // Brings the document to the front; its editor takes the focus unless the
    // document shows its preview.
    void ActivateDocument(TMainChildForm *form);
    // A file created in a project folder opens in a window (nothing when the
    // creation failed).
    void FileCreated(const TDocumentFilePtr &item, const TDocumentFileResult &result);
    // A code-item jump waiting for its document's window.
    TPendingJump *PendingJump = nullptr;
    // Back and Forward between the places jumps came from and went to.
    TJumpHistoryCommands *JumpHistory = nullptr;
    void ApplyPendingJump(TMainChildForm *form);
    // "The file NAME cannot be opened!" and the reason.
    static QString OpenFailedMessage(const QString &name, const QString &error);

    // The auto-complete definition lines of the editors, rebuilt from
    // "autocomplete.xml" in the settings folder by actLoadAutoComplete.
    QStringList AutoCompleteLoad;
    void actLoadAutoComplete();
    // After the preferences changed: every document applies them again.
    void actSetChanges();
    // The toolbars' context menu, over the toolbar and dock areas.
    QMenu *createPopupMenu() override;

signals:
    // The close was agreed and the closing steps have run.
    void Closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void showDocumentsOrStartPage(int documentCount);
    // Gives panels made late what the start gave the window's commands.
    void adoptPanels();
    void indexNewActions();

    TMainFormCore m_core;
    std::unique_ptr<IDocumentHost> m_documentHost;
    TSettingsPersistence *m_settings = nullptr;
    TMainStatusBar *m_statusBar = nullptr;
    TDockPanels *m_docks = nullptr;
    bool m_adoptPending = false;
    TToolbars *m_toolbars = nullptr;
    TCommandStates *m_commandStates = nullptr;
    std::vector<std::shared_ptr<void>> m_kept;
    QList<TPreferencePage> m_preferencePages;
    // The window's own actions by name (the first of a name, as findChild finds it):
    // the parts ask for well over a thousand by name while they register, and a
    // search walks every child of the window. Children are indexed when an action
    // is next asked for, by the name they have then, and again when renamed.
    QHash<QString, QPointer<QAction>> m_actionsByName;
    QList<QPointer<QObject>> m_unindexedChildren;
    QList<QPointer<QAction>> m_renamedActions;
};

// The one main window while it lives (nullptr otherwise).
extern TMainForm *MainForm;
