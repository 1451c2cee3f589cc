#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "tools/api/isearchtemplateservices.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class EditorControl;
class IMainWindowHost;
class QLineEdit;
class QModelIndex;
class QTreeView;
class TCodeExplorerModel;
class TEditorCodeManager;

// The "Code Explorer" dock: the filter box over the tree of the current file. The tree
// follows the code manager's current file; jumps move that file's editor, and "Extends"
// and interface nodes open the file that declares the class or interface.
class TCodeExplorerPanel : public QWidget
{
public:
    // host may be nullptr (tests): then other files are not opened.
    TCodeExplorerPanel(TEditorCodeManager &manager, IMainWindowHost *host,
                       QWidget *parent = nullptr);
    ~TCodeExplorerPanel() override;

    // Shows the current file's parse result, or nothing when there is none yet.
    void Refresh();
    // The preferences: signatures, and which groups open by themselves.
    void SetOptions(const TCodeExplorerOptions &options);
    // Whether a selected node opens its children too.
    bool AutoExpandOnSelect() const { return m_autoExpandOnSelect; }
    // Moves the editor to the node's declaration; false for nodes without one.
    bool GotoNode(const QModelIndex &index, EditorControl *editor);
    // The declarations of the classes (or interfaces) of that name in every parsed file.
    QList<TCodeDeclaration> FindClassLike(const QByteArray &name, bool interface) const;

    TCodeExplorerModel &Model() const { return *m_model; }
    QTreeView *Tree() const { return m_tree; }
    QLineEdit *Filter() const { return m_filter; }

    // Declarations found for an "Extends" or interface node: one is opened, between
    // several the user chooses.
    std::function<void(const QList<TCodeDeclaration> &)> OnGotoFile;
    // After the tree shows a file's new parse, or nothing (an empty name).
    std::function<void(const QString &)> OnTreeUpdated;
    // Asks which of the files to open; -1 for none (a list box by default).
    std::function<int(const QList<TSearchListItem> &)> ChooseDeclaration;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditorControl *Editor() const;
    void OpenDeclaration(const TCodeDeclaration &declaration);
    void NodeActivated(const QModelIndex &index);
    void SyncExpansion(const QModelIndex &parent, int first, int last);
    void SyncView(const QModelIndex &parent);
    void RowsInserted(const QModelIndex &parent, int first, int last);
    void SaveState();
    void RestoreState(const QModelIndex &parent, const QString &path, const QSet<QString> &open,
                      const QSet<QString> &above);
    void CollectState(const QModelIndex &parent, const QString &path, QSet<QString> &open) const;

    TEditorCodeManager &m_manager;
    IMainWindowHost *m_host;
    TCodeExplorerModel *m_model;
    QLineEdit *m_filter;
    QTreeView *m_tree;
    bool m_syncing = false;
    bool m_autoExpandOnSelect = false;
    // Each file's expanded nodes, by their texts from the top, kept while another shows.
    QHash<QString, QSet<QString>> m_states;
    // The file whose saved state goes back when its tree is whole.
    QString m_restoreFile;
    // The texts the parse thread makes the current file's snapshot with.
    struct TThreadTexts;
    std::shared_ptr<TThreadTexts> m_threadTexts;
};
