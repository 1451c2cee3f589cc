#pragma once

#include "remotefs/fstypes.h"

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <functional>

class QActionGroup;
class QMenu;
class QToolButton;
class QTreeView;
class TFSItemModel;

// The FTP/SFTP panel: one tree per account of the accounts file, all accounts
// or the one chosen in the "Select connection" menu. Folders are listed when
// expanded; nothing is read from a server before.
class TFtpPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TFtpPanel(QWidget *parent = nullptr);

    // Rebuilds the trees from the accounts file of the settings folder.
    void LoadFtpConnections();
    // The account shown: -1 all.
    int ShownAccount() const { return m_shown; }
    void SetShownAccount(int index);
    QStringList AccountNames() const { return m_accountNames; }

    QTreeView *Tree() const { return m_tree; }
    TFSItemModel *Model() const { return m_model; }
    QMenu *ConnectionMenu() const { return m_menu; }
    // The selected or focused item, none without.
    IFSBaseItem FocusedItem() const;
    // The folder of the focused item (itself when a folder).
    IFSDirectoryItem FocusedFolder() const;
    // Lists the focused folder again.
    void ReloadFocused();

    // Set by the window: "Connections...", "Task list and log...", opening a file
    // (its document name), actions the panel started, changing permissions.
    std::function<void()> OnManageConnections;
    std::function<void()> OnShowTaskList;
    std::function<void(const QString &)> OnOpenFile;
    std::function<void(const IFSAction &)> OnAction;
    std::function<void(const IFSBaseItem &)> OnChangePermissions;

    // The accounts file's folder (the program's settings folder unless set).
    void SetSettingsFolder(const QString &folder) { m_settingsFolder = folder; }
    QString SettingsFolder() const;

private:
    void fillConnectionMenu();
    void applyShown();
    void openIndex(const QModelIndex &index);
    void newFile();
    void newFolder();
    void deleteFocused();
    void showContextMenu(const QPoint &pos);

    QTreeView *m_tree;
    TFSItemModel *m_model;
    QMenu *m_menu;
    QToolButton *m_selectButton;
    QAction *m_showAll;
    QAction *m_changePermission;
    QActionGroup *m_group;
    QStringList m_accountNames;
    QList<int> m_rootAccounts; // the account index of each top-level row
    int m_shown = -1;
    QString m_settingsFolder;
};
