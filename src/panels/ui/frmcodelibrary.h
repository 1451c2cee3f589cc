#pragma once

#include "panels/codelibrary.h"

#include <QHash>
#include <QIcon>
#include <QStandardItemModel>
#include <QTimer>
#include <QWidget>

#include <functional>

class IMainWindowHost;
class QAction;
class QComboBox;
class QDockWidget;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeView;

// The "Code Libraries" panel: a library chosen in a combo box, shown as a tree that
// a search box filters into a "Search results" node; the chosen element goes into
// the active document through the insertion channel.
class TfrmCodeLibrary : public QWidget
{
    Q_OBJECT
public:
    // Item data of the tree: the library node an item stands for (results share
    // it), its level in the library, and the count shown beside the results node.
    enum Role {
        NodeRole = Qt::UserRole + 1,
        LevelRole,
        StaticTextRole,
    };

    explicit TfrmCodeLibrary(IMainWindowHost &host, QWidget *parent = nullptr);

    // Adds the dock "frmDockCodeLibraries"; the panel is made, and loads the PHP
    // library, when the dock first shows.
    static void Register(IMainWindowHost &host);

    // Shows warnings and messages instead of a message box (tests).
    static std::function<void(const QString &)> ShowMessage;

    // Loads the PHP library when the tree is empty (the panel is being shown).
    void EnsureLoaded();
    // The combo's choice: loads that library and repeats the search.
    void cb_lib_selectorChange(int index);
    // Runs the search with the search box's text.
    void btnCodeLibSearchClick();
    // Inserts the focused node into the active document.
    void InsertFocused();

    QComboBox *Selector() const { return cb_lib_selector; }
    QLineEdit *SearchBox() const { return edtCodeLibSearch; }
    QTreeView *Tree() const { return CodeLib; }
    QStandardItemModel *Model() { return &m_model; }
    QMenu *Popup() const { return m_popup; }
    const TCodeLibrary &Library() const { return m_library; }
    // The top-level "Search results" item; none while no search is shown.
    QStandardItem *SearchResults() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static TfrmCodeLibrary *make(IMainWindowHost &host, QDockWidget *dock);
    bool loadLibrary(int index);
    void fillTree();
    void expandFirst();
    void showPopup(const QPoint &pos);
    void lookUp(const QString &word);
    QAction *lookupAction() const;
    void warn(const QString &text);
    QIcon icon(int image, int selected);
    QStandardItem *makeItem(const TVirtualTreeNode &node, int level);

    IMainWindowHost &m_host;
    TCodeLibrary m_library;
    QStandardItemModel m_model;
    QComboBox *cb_lib_selector = nullptr;
    QToolBar *m_searchBar = nullptr;
    QLineEdit *edtCodeLibSearch = nullptr;
    QTreeView *CodeLib = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_insertItem = nullptr;
    QAction *m_manualItem = nullptr;
    QTimer CodeLibFilter;
    QHash<int, QIcon> m_icons;
};
