#pragma once

#include "codeinsight/codesyntaxerror.h"

#include <QWidget>

#include <functional>

class EditorControl;
class QTreeWidget;
class QTreeWidgetItem;

// The "Syntax Check" window: the web check's errors of the current document, one row each
// ("Type", "Position", "Description"). A double-click puts the active editor's caret on
// the error and selects the token its message quotes.
class TfrmVmWebSyntaxCheck : public QWidget
{
public:
    explicit TfrmVmWebSyntaxCheck(QWidget *parent = nullptr);

    // At most this many errors are listed.
    static constexpr int MaxRows = 100;

    // Empties the list and, when listed is set, lists the first MaxRows errors.
    void Fill(const TCodeSyntaxErrorItems &errors, bool listed);
    QTreeWidget *List() const { return VmWebSyntaxCheckList; }
    // The row's line and column, as they were reported.
    static int LineOf(const QTreeWidgetItem *item);
    static int ColumnOf(const QTreeWidgetItem *item);
    // "Ln 3 : Col 7".
    static QString PositionText(int line, int column);

    // The editor a double-click moves in; none without an active document.
    std::function<EditorControl *()> ActiveEditor;

    void VmWebSyntaxCheckListDblClick();

private:
    QTreeWidget *VmWebSyntaxCheckList;
};
