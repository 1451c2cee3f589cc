/*
 * Narrows a list of names while the user types and reports the picks as indexes into the names
 * passed in. FillList rebuilds the rows at each change of the text and stores the index in each
 * row, because filtering makes row numbers differ from indexes. The search field can keep the
 * focus: eventFilter turns its navigation keys into moves in the list. Confirming goes through
 * acOpen, which accepts only with a row selected; then Execute reads the current row and
 * ExecuteMulti the selected ones.
 */
#include "tools/ui/searchopenfile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int IndexRole = Qt::UserRole + 1;

// Letters a to z as capitals; every other character as it is.
QString asciiUpper(const QString &text)
{
    // Typed text and names both pass through here, so "ab" finds "AB", while "ä" does not find
    // "Ä".
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}
} // namespace

TfrmOpenProjectFile::TfrmOpenProjectFile(const QStringList &names, QWidget *parent,
                                         const QList<int> &highlighted)
    : QDialog(parent)
    , m_names(names)
    , m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("frmOpenProjectFile"));
    setWindowTitle(QStringLiteral("Go to File"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    eSearch = new QLineEdit(this);
    eSearch->setObjectName(QStringLiteral("eSearch"));
    eSearch->setAccessibleName(QStringLiteral("Search"));
    eSearch->installEventFilter(this);
    VT = new QTreeWidget(this);
    VT->setObjectName(QStringLiteral("VT"));
    VT->setAccessibleName(QStringLiteral("Files"));
    VT->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Path")});
    VT->setColumnWidth(0, 200);
    VT->setRootIsDecorated(false);
    VT->setAllColumnsShowFocus(true);
    VT->setUniformRowHeights(true);
    acOpen = new QAction(QStringLiteral("Open"), this);
    acOpen->setObjectName(QStringLiteral("acOpen"));
    btnOk = new QPushButton(acOpen->text(), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnOk, &QPushButton::clicked, acOpen, &QAction::trigger);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the search field triggers the action without the button, so the selection is
    // checked here too.
    connect(acOpen, &QAction::triggered, this, [this] {
        if (!VT->selectedItems().isEmpty())
            accept();
    });
    connect(VT, &QTreeWidget::itemActivated, acOpen, &QAction::trigger);
    connect(VT, &QTreeWidget::itemSelectionChanged, this,
            [this] { btnOk->setEnabled(!VT->selectedItems().isEmpty()); });
    connect(eSearch, &QLineEdit::textChanged, this, &TfrmOpenProjectFile::FillList);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(eSearch);
    layout->addWidget(VT);
    layout->addLayout(buttons);
    resize(600, 400);
    // Comes last because it needs the list and the button; the field is still empty, so all names
    // are listed.
    FillList();
}

QString TfrmOpenProjectFile::NamePart(const QString &name)
{
    // Without a separator both searches give -1 and the whole name is returned. In "C:/src/a.cpp"
    // the last "/" is at 6, so the part starts at 7: "a.cpp".
    const qsizetype cut =
        qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':')));
    return name.mid(cut + 1);
}

void TfrmOpenProjectFile::FillList()
{
    VT->setUpdatesEnabled(false);
    // The selection goes with the old rows, so after a change of the filter it starts again at the
    // first row.
    VT->clear();
    const QString typed = asciiUpper(eSearch->text());
    for (int i = 0; i < m_names.size(); ++i) {
        const QString &name = m_names.at(i);
        const QString part = NamePart(name);
        // Only the name part is compared: typing a folder's name does not list its files.
        if (!typed.isEmpty() && !asciiUpper(part).contains(typed))
            continue;
        // The path column gets what is left of the name, with its separator: "C:/src/" for
        // "C:/src/a.cpp".
        auto *row = new QTreeWidgetItem(VT, {part, name.left(name.size() - part.size())});
        row->setData(0, IndexRole, i);
        if (m_highlighted.contains(i))
            for (int c = 0; c < 2; ++c)
                row->setForeground(c, Qt::blue);
    }
    VT->setUpdatesEnabled(true);
    moveTo(0);
    // With no match there is no row to select, and the button goes off.
    btnOk->setEnabled(!VT->selectedItems().isEmpty());
}

// A row outside the list changes nothing, so callers may pass 0 for an empty list.
void TfrmOpenProjectFile::moveTo(int row)
{
    QTreeWidgetItem *item = VT->topLevelItem(row);
    if (!item)
        return;
    // In multi-selection the earlier rows stay selected, so moving with the keys adds rows.
    if (VT->selectionMode() != QAbstractItemView::MultiSelection)
        VT->clearSelection();
    item->setSelected(true);
    // Moves only the current item; the selection has been settled above.
    VT->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    VT->scrollToItem(item);
}

bool TfrmOpenProjectFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != eSearch || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    QTreeWidgetItem *current = VT->currentItem();
    // Keys with these modifiers stay with the search field, so Shift+Home still marks text there.
    // The same goes for all keys while the list has no current row.
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) || !current)
        return false;
    const int row = VT->indexOfTopLevelItem(current);
    const int last = VT->topLevelItemCount() - 1;
    // The inner minimum prevents a division by zero, the outer one keeps a page at one row or
    // more. A height of 300 with rows of 20 gives 15.
    const int page =
        qMax(1, VT->viewport()->height() / qMax(1, VT->visualItemRect(current).height()));
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        acOpen->trigger();
        return true;
    case Qt::Key_Up:
        // At the first row the key is still used up, so it does not reach the search field.
        if (row > 0)
            moveTo(row - 1);
        return true;
    case Qt::Key_Down:
        if (row < last)
            moveTo(row + 1);
        return true;
    case Qt::Key_Home:
        moveTo(0);
        return true;
    case Qt::Key_End:
        moveTo(last);
        return true;
    case Qt::Key_PageUp:
        moveTo(qMax(0, row - page - 1));
        return true;
    case Qt::Key_PageDown:
        // Goes one row further than a page: from row 2 with a page of 15 to row 18, or to the last
        // row if that comes first.
        moveTo(qMin(last, row + page + 1));
        return true;
    default:
        return false;
    }
}

int TfrmOpenProjectFile::Execute(const QStringList &names, const QString &caption, QWidget *parent)
{
    TfrmOpenProjectFile dialog(names, parent);
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted || !dialog.VT->currentItem())
        return -1;
    return dialog.VT->currentItem()->data(0, IndexRole).toInt();
}

bool TfrmOpenProjectFile::ExecuteMulti(const QStringList &names, const QList<int> &highlighted,
                                       QList<QPair<QString, int>> &chosen, const QString &caption,
                                       QWidget *parent)
{
    // Emptied first, so a cancelled dialog leaves no earlier picks behind.
    chosen.clear();
    TfrmOpenProjectFile dialog(names, parent, highlighted);
    dialog.setWindowTitle(caption);
    dialog.VT->setSelectionMode(QAbstractItemView::MultiSelection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The picks follow the order of the list, not the order of selecting, and names filtered out
    // at the end are not among them.
    for (int r = 0; r < dialog.VT->topLevelItemCount(); ++r) {
        QTreeWidgetItem *row = dialog.VT->topLevelItem(r);
        if (row->isSelected()) {
            const int index = row->data(0, IndexRole).toInt();
            chosen.append({names.at(index), index});
        }
    }
    return !chosen.isEmpty();
}
