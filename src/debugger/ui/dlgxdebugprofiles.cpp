/*
 * Lets the user pick one entry from a list of profiles shown by date and time. Select() is the way
 * in: it refuses an empty list, runs the dialog modally and returns the position of the chosen
 * row. Rows are added in the order of the entries and are not sorted, so a row number is directly
 * an index into the caller's list.
 */
#include "debugger/ui/dlgxdebugprofiles.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectProfileSession::TfrmSelectProfileSession(const QList<TEntry> &entries, QWidget *parent)
    : QDialog(parent)
    , Entries(entries)
{
    setObjectName(QStringLiteral("frmSelectProfileSession"));
    setWindowTitle(QStringLiteral("Select Xdebug Profiler"));
    auto *layout = new QVBoxLayout(this);
    lbFiles = new QListWidget(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    const QLocale locale;
    for (const TEntry &e : entries) {
        auto *item = new QListWidgetItem(locale.toString(e.Time.date(), QLocale::ShortFormat) +
                                         QLatin1Char(' ') +
                                         locale.toString(e.Time.time(), QLocale::LongFormat));
        // The row shows only the time; the name is reachable as its tooltip.
        item->setToolTip(e.Name);
        lbFiles->addItem(item);
    }
    // Preselects the first entry, so OK works at once without a click.
    lbFiles->setCurrentRow(0);
    layout->addWidget(lbFiles);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

bool TfrmSelectProfileSession::Select(QWidget *parent, const QList<TEntry> &entries, int *index)
{
    *index = -1;
    if (entries.isEmpty())
        return false;
    TfrmSelectProfileSession dialog(entries, parent);
    // Accepting is not enough: currentRow() is -1 when no row is current, and that counts as no
    // choice, with the index still -1.
    if (dialog.exec() != QDialog::Accepted || dialog.lbFiles->currentRow() < 0)
        return false;
    *index = dialog.lbFiles->currentRow();
    return true;
}
