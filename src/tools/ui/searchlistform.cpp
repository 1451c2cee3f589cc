/*
 * Lets the user pick one of several items in a modal dialog and reports its position in the
 * caller's list. SelectItem fills the form, runs it and reads the current row afterwards. Sorting
 * changes the order, so each row carries the original position of its item, and that stored number
 * is the result, not the row number.
 */
#include "tools/ui/searchlistform.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int EntryIndexRole = Qt::UserRole + 1;
}

TSearchListForm::TSearchListForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SearchListForm"));
    setWindowTitle(QStringLiteral("Select File"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(420, 300);
    Header = new QLabel(QStringLiteral("Select File"), this);
    Header->setObjectName(QStringLiteral("Header"));
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    btnOk = new QPushButton(QStringLiteral("Open"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Header);
    layout->addWidget(SrcList, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SrcList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Key presses go to the focused list first, so the dialog has to watch them there.
    SrcList->installEventFilter(this);
}

QString TSearchListForm::EntryText(const TSearchListItem &item)
{
    return QStringLiteral("%1 (%2:%3)").arg(item.FileName).arg(item.Column).arg(item.Line);
}

void TSearchListForm::fill(const QList<TSearchListItem> &items)
{
    QList<QPair<QString, int>> entries;
    for (int i = 0; i < items.size(); ++i)
        entries.append({EntryText(items[i]), i});
    // As a sorted list box orders them: by text, without case.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        // Texts equal but for case are ordered by character code, "A.txt" before "a.txt";
        // identical texts keep the order of items.
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    SrcList->clear();
    for (const auto &[text, index] : std::as_const(entries)) {
        // Passing the list to the constructor appends the row and makes the list its owner.
        auto *row = new QListWidgetItem(text, SrcList);
        row->setData(EntryIndexRole, index);
    }
    // With a row current from the start, Enter or "Open" has something to confirm at once.
    if (SrcList->count() > 0)
        SrcList->setCurrentRow(0);
}

bool TSearchListForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list confirms, as "Open" does.
    if (watched == SrcList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // The key is used up here, so the list does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TSearchListForm::SelectItem(const QList<TSearchListItem> &items, int &index, QWidget *parent)
{
    // Set before the first way out, so each false return leaves -1.
    index = -1;
    if (items.isEmpty())
        return false;
    TSearchListForm form(parent);
    form.fill(items);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The row belongs to the form, so its number is read before the form goes out of scope.
    QListWidgetItem *chosen = form.SrcList->currentItem();
    if (!chosen)
        return false;
    index = chosen->data(EntryIndexRole).toInt();
    return true;
}
