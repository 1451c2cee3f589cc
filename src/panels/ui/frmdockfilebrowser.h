#pragma once

#include "panels/filebrowsersnapshots.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class IMainWindowHost;
class QAction;
class QMenu;
class QModelIndex;
class QToolButton;
class QTreeView;
class TFileBrowserModel;

// The "File Browser" panel: a folder tree (FileDir) above a list of the files
// of the folder selected in it (FileList). From it files open as documents,
// their names go into the active document, files and folders are made,
// renamed and moved to the trash, and the list keeps to web files.
class TfrmDockFileBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDockFileBrowser(IMainWindowHost &host, QWidget *parent = nullptr);
    ~TfrmDockFileBrowser() override;

    // The questions the panel asks; tests answer them here. AskText: the typed
    // text, none on Cancel.
    static std::function<std::optional<QString>(const QString &caption, const QString &prompt,
                                                const QString &text)>
        AskText;
    static std::function<void(const QString &text)> ShowError;
    static std::function<bool(const QString &text)> Confirm;

    QTreeView *FileDir() const { return m_tree; }
    QTreeView *FileList() const { return m_list; }
    // Refresh makes the tree's model anew, and each folder the list shows gets its own.
    TFileBrowserModel *DirModel() const { return m_dirModel; }
    TFileBrowserModel *ListModel() const { return m_listModel; }

    // The tree's root folder, the folder selected in it (empty without one) and
    // the folder the list shows.
    QString RootFolder() const { return m_root; }
    QString SelectedFolder() const;
    QString ListFolder() const;
    // Both views start at folder; nothing is selected in the tree.
    void SetRoot(const QString &folder);
    // The desktop: the whole file system, with the desktop folder (else the home
    // folder) selected.
    void ShowDesktop();
    // Selects folder in the tree (taking it as root when it lies outside) and
    // shows its files in the list.
    void SelectFolder(const QString &folder);
    // The selected list items that are existing files, in list order.
    QStringList SelectedFiles() const;

    void OpenSelected();
    void InsertNames(bool fullPath);
    void NewFile();
    void NewFolder();
    void NewFromTemplate(const QString &templatePath);
    void TrashSelected(QTreeView *view);
    void SetWebFilter(bool web);
    bool IsWebFilter() const { return m_web; }
    // A fresh look at the disk; the tree keeps its expanded folders and selection.
    void Refresh();

    TFileTreeView CaptureTree() const;
    void RestoreTree(const TFileTreeView &view);

    // At start: the stored filter choice, the list's column layout and the
    // remembered folder. At close: the remembered folder and the layout.
    void RestoreState();
    void StoreState();

    // What the panel starts from, also for its part while it is not made: the tree's
    // first root (the file system, as the desktop holds it), the folder selected in it
    // where none is remembered, and the remembered folder RestoreState selects (empty
    // where that is no folder now).
    static QString DesktopRoot();
    static QString HomeFolder();
    static QString RememberedFolder(IMainWindowHost &host);
    // The stored filter choice, set to one of its two ("Web Files" where neither is);
    // whether it is "Web Files".
    static bool StoredWebFilter(IMainWindowHost &host);

    // The pop-up menu of the tree or the list as it stands now.
    QMenu *BuildMenu(QTreeView *view);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void activate();
    void makeTreeModel();
    void makeListModel(const QString &folder);
    void rememberFolder();
    void treeFolderChanged();
    void listSelectionChanged();
    void activateEditor();
    void showInList(const QString &folder);
    void showNewFile(const QString &path);
    std::optional<QString> ask(const QString &caption, const QString &prompt, const QString &text);
    void error(const QString &text);
    void fillNewMenu(QMenu *menu, QTreeView *view);
    void fillRootMenu(QMenu *menu, bool network);
    void applyFilter();

    IMainWindowHost &m_host;
    QTreeView *m_tree = nullptr;
    QTreeView *m_list = nullptr;
    TFileBrowserModel *m_dirModel = nullptr;
    TFileBrowserModel *m_listModel = nullptr;
    QToolButton *m_openButton = nullptr;
    QAction *m_open = nullptr;
    QAction *m_insertName = nullptr;
    QAction *m_insertPath = nullptr;
    QAction *m_localhost = nullptr;
    QAction *m_filterWeb = nullptr;
    QAction *m_filterAll = nullptr;
    QString m_root;
    QString m_filterText;
    // The folder selected in the tree, kept while the model reads its folder again.
    QString m_selected;
    bool m_clearing = false;
    // The views read nothing before they first show; then the remembered folder shows.
    bool m_active = false;
    QString m_pending;
    bool m_web = true;
    bool m_restored = false;
};
