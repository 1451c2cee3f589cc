/*
 * Shows syntax errors as rows of a list and takes the active editor to the error that is
 * double-clicked. Fill stores the numeric line and column in data roles beside the visible text,
 * and the double-click reads them back through LineOf and ColumnOf, so the position text is never
 * parsed. The length to select comes from the quoted part of the message.
 */
#include "codeinsight/ui/syntaxcheckpanel.h"

#include "base/frmconstants.h"
#include "codeinsight/ui/editorjump.h"
#include "platform/ui/editorcontrol.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Line and column are kept apart, so neither is ever cut to fit the other.
constexpr int kSyntaxLineRole = Qt::UserRole;
constexpr int kSyntaxColumnRole = Qt::UserRole + 1;
} // namespace

TfrmVmWebSyntaxCheck::TfrmVmWebSyntaxCheck(QWidget *parent)
    : QWidget(parent)
    , VmWebSyntaxCheckList(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmVmWebSyntaxCheck"));
    setWindowTitle(QStringLiteral("Syntax Check"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(VmWebSyntaxCheckList);
    VmWebSyntaxCheckList->setObjectName(QStringLiteral("VmWebSyntaxCheckList"));
    VmWebSyntaxCheckList->setRootIsDecorated(false);
    VmWebSyntaxCheckList->setSelectionBehavior(QAbstractItemView::SelectRows);
    VmWebSyntaxCheckList->setHeaderLabels(
        {QStringLiteral("Type"), QStringLiteral("Position"), QStringLiteral("Description")});
    VmWebSyntaxCheckList->setColumnWidth(0, 60);
    VmWebSyntaxCheckList->setColumnWidth(1, 120);
    VmWebSyntaxCheckList->setColumnWidth(2, 500);
    connect(VmWebSyntaxCheckList, &QTreeWidget::itemDoubleClicked, this,
            [this] { VmWebSyntaxCheckListDblClick(); });
}

QString TfrmVmWebSyntaxCheck::PositionText(int line, int column)
{
    using L = TfrmConstants::Label;
    return TfrmConstants::Text(L::lblLine) + QStringLiteral(" %1 : ").arg(line) +
           TfrmConstants::Text(L::lblCol) + QStringLiteral(" %1").arg(column);
}

int TfrmVmWebSyntaxCheck::LineOf(const QTreeWidgetItem *item)
{
    // 0 stands for no item, and is also what toInt gives when the role holds no number.
    return item ? item->data(0, kSyntaxLineRole).toInt() : 0;
}

int TfrmVmWebSyntaxCheck::ColumnOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kSyntaxColumnRole).toInt() : 0;
}

void TfrmVmWebSyntaxCheck::Fill(const TCodeSyntaxErrorItems &errors, bool listed)
{
    VmWebSyntaxCheckList->clear();
    // The old rows are gone by now, so an unlisted document shows an empty list.
    if (!listed)
        return;
    QList<QTreeWidgetItem *> rows;
    for (const TCodeSyntaxErrorItem &e : errors) {
        // Tested before a row is made: with MaxRows at 100, the 101st error ends the loop.
        if (rows.size() >= MaxRows)
            break;
        auto *item =
            new QTreeWidgetItem(QStringList{e.Kind, PositionText(e.Line, e.Column), e.Message});
        item->setData(0, kSyntaxLineRole, e.Line);
        item->setData(0, kSyntaxColumnRole, e.Column);
        rows << item;
    }
    // The rows are made without a parent; the tree takes ownership of them here, in one insertion.
    VmWebSyntaxCheckList->addTopLevelItems(rows);
}

void TfrmVmWebSyntaxCheck::VmWebSyntaxCheckListDblClick()
{
    QTreeWidgetItem *item = VmWebSyntaxCheckList->currentItem();
    if (!item)
        return;
    // ActiveEditor may be unset, and calling an empty std::function throws.
    EditorControl *editor = ActiveEditor ? ActiveEditor() : nullptr;
    if (!editor)
        return;
    // The token the message names between double quotes is selected.
    static const QRegularExpression quoted(QStringLiteral("\"(.*)\""));
    const QRegularExpressionMatch m = quoted.match(item->text(2));
    // A message ending in "foo" in double quotes gives 3, the quotes not counted; one without
    // quotes gives 0.
    const int length = m.hasMatch() ? int(m.capturedLength(1)) : 0;
    TEditorJump::Select(editor, LineOf(item), ColumnOf(item), length);
    // After the click has been handled, or the list takes the focus back.
    QTimer::singleShot(0, editor, [editor] {
        // The editor is the timer's context object, so this does not run if the editor is
        // destroyed first.
        editor->window()->activateWindow();
        editor->setFocus();
    });
}
