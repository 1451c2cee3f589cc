#pragma once

#include "remotefs/fstypes.h"

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <functional>

class IWorkspaceFrame;
class QAbstractItemModel;
class QActionGroup;
class QMenu;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class TFileChangeWatch;

// The FTP/SFTP panel: one tree per account of the accounts file, all accounts
// or the one chosen in the "Select connection" menu. Folders are listed when
// expanded; nothing is read from a server before. The tree and its commands
// are the projects' workspace frame, which the window hands over once the
// parts are registered. Accounts another window (or the FTP Manager) writes to
// the accounts file show as the file changes.
class TFtpPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TFtpPanel(QWidget *parent = nullptr);

    // Places the workspace frame (a child of the panel from then on) and sets
    // it up for remote accounts; nothing is shown without one.
    void SetFrame(IWorkspaceFrame *frame);
    IWorkspaceFrame *Frame() const { return m_frame; }

    // Rebuilds the trees from the accounts file of the settings folder.
    void LoadFtpConnections();
    // Rebuilds them when the file holds other accounts than the trees show.
    void ReloadIfChanged();
    // The account shown: -1 all.
    int ShownAccount() const { return m_shown; }
    void SetShownAccount(int index);
    QStringList AccountNames() const { return m_accountNames; }

    // The frame's tree and the model it shows (none without a frame).
    QTreeView *Tree() const;
    QAbstractItemModel *Model() const;
    QMenu *ConnectionMenu() const { return m_menu; }
    // The selected or focused item, none without.
    IFSBaseItem FocusedItem() const;
    // The folder of the focused item (itself when a folder).
    IFSDirectoryItem FocusedFolder() const;
    // Lists the focused folder again.
    void ReloadFocused();
    // Connects to the account shown alone: its folder is listed at once. Whether a
    // listing is of the folder being connected to; the first to end ends that (true).
    void ConnectShown();
    bool Connecting(const IFSBaseItem &item) const { return item && item == m_connecting; }
    bool EndConnecting(const IFSBaseItem &item);

    // Set by the window: "Connections...", "Task list and log...", opening a file
    // (its document name), actions the panel started, copying the active
    // document into a remote folder (offered while there is one).
    std::function<void()> OnManageConnections;
    std::function<void()> OnShowTaskList;
    std::function<void(const QString &)> OnOpenFile;
    std::function<void(const IFSAction &)> OnAction;
    std::function<bool()> CanUploadActiveDocument;
    std::function<void(const IFSBaseItem &folder)> OnUploadActiveDocument;

    // The accounts file's folder (the program's settings folder unless set).
    void SetSettingsFolder(const QString &folder) { m_settingsFolder = folder; }
    QString SettingsFolder() const;

private:
    void fillConnectionMenu();
    void applyShown();
    void openFile(const IFSBaseItem &item);

    IWorkspaceFrame *m_frame = nullptr;
    IFSBaseItem m_connecting;
    QVBoxLayout *m_layout;
    QMenu *m_menu;
    QToolButton *m_selectButton;
    QAction *m_showAll;
    QActionGroup *m_group;
    QStringList m_accountNames;
    QList<int> m_rootAccounts; // the account index of each top-level row
    int m_shown = -1;
    QString m_settingsFolder;
    TFileChangeWatch *m_watch;
    QByteArray m_loaded; // the accounts file as the trees show it
};
