/*
 * Shows a list of comments found in a document and leads from a row to its place in the active
 * editor. Fill stores each item's raw values on its row, ItemOf reads them back, and
 * SelectInEditor passes them to TEditorJump. Moving to a row only selects the text; a double-click
 * also moves the focus, and Enter moves nothing but the focus.
 */
#include "codeinsight/ui/fileuseritemspanel.h"

#include "codeinsight/ui/editorjump.h"
#include "codeinsight/ui/syntaxcheckpanel.h"
#include "platform/ui/editorcontrol.h"

#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The raw values are kept beside the shown texts, which are formatted and trimmed and could not
// give them back.
constexpr int kUserItemLineRole = Qt::UserRole;
constexpr int kUserItemColumnRole = Qt::UserRole + 1;
constexpr int kUserItemTextRole = Qt::UserRole + 2;

// Blanks and control characters at both ends go.
QString DescriptionOf(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    auto trimmed = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (from < to && trimmed(text.at(from)))
        ++from;
    while (to > from && trimmed(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}
} // namespace

TFileUserItemsPanel::TFileUserItemsPanel(const QString &listName, QWidget *parent)
    : QWidget(parent)
    , m_list(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setObjectName(listName);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Position"), QStringLiteral("Description")});
    m_list->setColumnWidth(0, 120);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { SelectInEditor(current, false); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *row) { SelectInEditor(row, true); });
}

TCodeUserItem TFileUserItemsPanel::ItemOf(const QTreeWidgetItem *row)
{
    if (!row)
        return {};
    // The initialiser goes by position, column before line; both are int, so a swap would still
    // compile.
    return {row->data(0, kUserItemColumnRole).toInt(), row->data(0, kUserItemLineRole).toInt(),
            row->data(0, kUserItemTextRole).toString()};
}

void TFileUserItemsPanel::Fill(const TCodeUserItems &items)
{
    // Refilling moves no caret.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    QList<QTreeWidgetItem *> rows;
    for (const TCodeUserItem &u : items) {
        auto *row = new QTreeWidgetItem(QStringList{
            TfrmVmWebSyntaxCheck::PositionText(u.Line, u.Column), DescriptionOf(u.Text)});
        row->setData(0, kUserItemLineRole, u.Line);
        row->setData(0, kUserItemColumnRole, u.Column);
        row->setData(0, kUserItemTextRole, u.Text);
        rows << row;
    }
    m_list->addTopLevelItems(rows);
}

void TFileUserItemsPanel::SelectInEditor(const QTreeWidgetItem *row, bool focus)
{
    EditorControl *editor = ActiveEditor ? ActiveEditor() : nullptr;
    if (!row || !editor)
        return;
    const TCodeUserItem u = ItemOf(row);
    // The length comes from the raw text, not from the trimmed description in the list.
    TEditorJump::Select(editor, u.Line, u.Column, int(u.Text.size()));
    // Put off until the event loop runs again, after the double-click has been handled. The editor
    // is the timer's context, so the call is dropped if the editor is destroyed first.
    if (focus)
        QTimer::singleShot(0, editor, [editor] {
            editor->window()->activateWindow();
            editor->setFocus();
        });
}

bool TFileUserItemsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (EditorControl *editor = ActiveEditor ? ActiveEditor() : nullptr)
                editor->setFocus();
            // Enter is used up even when there is no active editor.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
