#pragma once

#include "codeinsight/codesyntaxerror.h"

#include <QWidget>

#include <functional>

class EditorControl;
class QTreeWidget;
class QTreeWidgetItem;

// The "File Todo" and "File Bug" windows: the to-do or bug comments the background check
// found in the current document ("Position", "Description"). Selecting a row puts the
// active editor's caret on the comment and selects its text; a double-click or Enter
// also gives the editor the focus.
class TFileUserItemsPanel : public QWidget
{
public:
    // listName: "vstTodoItems" or "vstBugItems".
    TFileUserItemsPanel(const QString &listName, QWidget *parent = nullptr);

    void Fill(const TCodeUserItems &items);
    QTreeWidget *List() const { return m_list; }
    static TCodeUserItem ItemOf(const QTreeWidgetItem *row);

    std::function<EditorControl *()> ActiveEditor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectInEditor(const QTreeWidgetItem *row, bool focus);

    QTreeWidget *m_list;
};
