#pragma once

#include "tools/codetemplatenodedata.h"

#include <QElapsedTimer>
#include <QModelIndex>
#include <QWidget>

#include <functional>

class EditorControl;
class ICodeTemplatePrompts;
class QAction;
class QMenu;
class QToolBar;
class QTreeView;
class TCodeTemplateModel;

// A tree of folders and named texts with its commands: the body of the "Code
// Snippets" and "Templates" panels. The tree is kept in the templates file
// format; texts are inserted through the marker expansion.
class TfrmCodeTemplates : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCodeTemplates(QWidget *parent = nullptr);
    ~TfrmCodeTemplates() override;

    TCodeTemplateModel *Model() const { return m_model; }
    QTreeView *VST() const { return m_tree; }

    // The focused node's record; null when nothing is focused.
    const TCTNodeData *GetSelectedTemplate() const;
    QModelIndex FocusedNode() const;
    void SetFocusedNode(const QModelIndex &index);

    // Replaces the editor's selection with the expansion of the record's text,
    // the caret at its cursor marker and the selection put back there; one undo
    // step. The text takes the editor's line breaks.
    static void InsertTemplate(const TCTNodeData *record, EditorControl *editor);

    // Raise ECodeTemplateError (see TCodeTemplateModel).
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // True once the tree differs from the file it was loaded from, so that an
    // untouched file is never rewritten at exit.
    bool IsModified() const { return m_modified; }
    void ExportSelected(const QString &fileName) const;
    void ImportToSelected(const QString &fileName);

    void UpdateActions();

    // The commands.
    void AddFolder();
    void AddItem();
    void Edit();
    void Remove();
    void Rename();
    void ExportAll();
    void ExportSelectedCommand();
    void ImportAll();
    void ImportToSelectedCommand();

    // Gives an editor the main window's editor settings (the item editor and
    // the preview take them).
    std::function<void(EditorControl *)> ApplyEditorSettings;
    // Asked before "Import all" replaces the tree; false stops it.
    std::function<bool()> ConfirmImportAll;

    // Where the panels ask the user; null restores the dialogs.
    static void SetPrompts(ICodeTemplatePrompts *prompts);
    static ICodeTemplatePrompts &Prompts();

    QAction *acCTAddFolder;
    QAction *acCTAddItem;
    QAction *acCTRemove;
    QAction *acCTRename;
    QAction *acCTEdit;
    QAction *acCTExport;
    QAction *acCTImport;
    QAction *acCTExportAll;
    QAction *acCTImportAll;
    QAction *acCTImportExport;
    QAction *acCTInsert;
    QMenu *popCodeTemplates;
    QMenu *popImportExport;
    QToolBar *ToolBar;

signals:
    // A double click on a node, or Enter on it.
    void NodeActivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &caption);
    QModelIndex appendNode(const TCTNodeData &data);
    bool incrementalSearch(const QString &typed);
    void editCaption(const QModelIndex &index);

    TCodeTemplateModel *m_model;
    bool m_modified = false;
    QTreeView *m_tree;
    QString m_search;
    QElapsedTimer m_searchTyped;
};
