/*
 * Shows the user's program list and lets them run, add, edit or remove entries. The tree widget is
 * the only copy of the list while the dialog is open: the constructor fills it from the file, the
 * edit methods change its items, and Rows() turns it back into rows for saving. Each item holds
 * the name as its text, the path under Qt::UserRole and the parameters under Qt::UserRole + 1.
 * Every way of closing passes through done(), which writes the file unless m_saveAllowed is false.
 * The caller sets CurrentFile before a program is run, as it goes into the launch plan.
 */
#include "panels/ui/dlgapplication.h"

#include "base/frmconstants.h"
#include "panels/applicationlaunch.h"
#include "panels/ui/dlgapplicationedit.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kApplicationsFile = QStringLiteral("applications.xml");

// True means only that the start or the hand-over to the desktop succeeded; how the program ends
// is not followed. A detached process keeps running after this one quits. Kind::Missing yields
// false, though RunSelected reports that case itself and does not come here with it.
bool ApplicationStart(const TApplicationLaunch &launch)
{
    switch (launch.How) {
    case TApplicationLaunch::Kind::Start:
        return QProcess::startDetached(launch.Program, launch.Arguments);
    case TApplicationLaunch::Kind::OpenWithDesktop:
        return QDesktopServices::openUrl(QUrl::fromLocalFile(launch.Program));
    case TApplicationLaunch::Kind::Missing:
        break;
    }
    return false;
}

void ApplicationShowError(QWidget *parent, const QString &text)
{
    MessageBox::Show(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::NoButton, parent,
                     QStringLiteral("Application Manager"));
}

// Any answer other than Yes, such as closing the box, counts as no.
bool ApplicationAskYesNo(QWidget *parent, const QString &question)
{
    return MessageBox::Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::NoButton, parent,
                            QStringLiteral("Application Manager")) == QMessageBox::Yes;
}
} // namespace

std::function<bool(const TApplicationLaunch &)> Tdlg_application::Launch = ApplicationStart;
std::function<void(QWidget *, const QString &)> Tdlg_application::ShowError = ApplicationShowError;
std::function<bool(QWidget *, const QString &)> Tdlg_application::AskYesNo = ApplicationAskYesNo;

Tdlg_application::Tdlg_application(const QString &settingsFolder, QWidget *parent)
    : QDialog(parent)
    , m_folder(settingsFolder)
    , ListViewApplication(new QTreeWidget(this))
    , m_run(new QPushButton(QStringLiteral("Run"), this))
    , m_new(new QPushButton(QStringLiteral("New..."), this))
    , m_edit(new QPushButton(QStringLiteral("Edit..."), this))
    , m_remove(new QPushButton(QStringLiteral("Remove..."), this))
    , m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("dlg_application"));
    setWindowTitle(QStringLiteral("Application Manager"));
    ListViewApplication->setObjectName(QStringLiteral("ListViewApplication"));
    ListViewApplication->setAccessibleName(QStringLiteral("Applications"));
    ListViewApplication->setHeaderHidden(true);
    ListViewApplication->setRootIsDecorated(false);
    ListViewApplication->setColumnCount(1);
    ListViewApplication->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_run->setObjectName(QStringLiteral("btnRun"));
    m_new->setObjectName(QStringLiteral("btnNew"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Enter in the dialog presses Run; while no row is selected the button is disabled and nothing
    // starts.
    m_run->setDefault(true);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_run, m_new, m_edit, m_remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ListViewApplication);
    layout->addLayout(buttons);

    connect(m_run, &QPushButton::clicked, this, &Tdlg_application::RunSelected);
    connect(m_new, &QPushButton::clicked, this, &Tdlg_application::NewItem);
    connect(m_edit, &QPushButton::clicked, this, &Tdlg_application::EditSelected);
    connect(m_remove, &QPushButton::clicked, this, &Tdlg_application::RemoveSelected);
    // Close rejects, but QDialog sends reject() and accept() alike through done(), so changes are
    // saved here too. There is no way to close and drop them.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListViewApplication, &QTreeWidget::itemSelectionChanged, this,
            &Tdlg_application::updateButtons);
    // A double click anywhere in the list: on empty space too, where it adds one.
    ListViewApplication->viewport()->installEventFilter(this);

    TListRows rows;
    // Damaged since the start: kept aside before the list can be saved over it; one
    // that cannot be moved is never written.
    TDamagedFiles damaged;
    // Traced by case: a list that loads, or any result other than Damaged, allows saving. Damaged
    // with a BackupPath allows it too, since the old content is kept there. Damaged with no entry
    // or an empty BackupPath gives false, and done() then leaves the file alone. The isEmpty()
    // test must come before first(), which needs a non-empty list.
    m_saveAllowed = LoadApplicationList(rows, m_folder, kApplicationsFile, &damaged) !=
                        TListLoadResult::Damaged ||
                    (!damaged.isEmpty() && !damaged.files().first().BackupPath.isEmpty());
    for (const QStringList &row : rows) {
        // value() gives an empty string for a missing column, so a row holding just a name loads
        // with empty path and parameters.
        auto *item = new QTreeWidgetItem(ListViewApplication, {row.value(0)});
        item->setData(0, Qt::UserRole, row.value(1));
        item->setData(0, Qt::UserRole + 1, row.value(2));
    }
    // Filling the list need not emit itemSelectionChanged, so the first button state is set by
    // hand.
    updateButtons();
}

QTreeWidgetItem *Tdlg_application::selected() const
{
    // The tree keeps its default single selection, so the first item is the only one; null tells
    // the callers that no row is selected.
    const QList<QTreeWidgetItem *> items = ListViewApplication->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void Tdlg_application::updateButtons()
{
    const bool any = selected() != nullptr;
    m_run->setEnabled(any);
    m_edit->setEnabled(any);
    m_remove->setEnabled(any);
}

TListRows Tdlg_application::Rows() const
{
    // Mirrors the constructor: the same three values in the same order, top row first. A new
    // column has to be added in both places, and in NewItem and EditSelected.
    TListRows rows;
    for (int i = 0; i < ListViewApplication->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListViewApplication->topLevelItem(i);
        rows << QStringList{item->text(0), item->data(0, Qt::UserRole).toString(),
                            item->data(0, Qt::UserRole + 1).toString()};
    }
    return rows;
}

void Tdlg_application::RunSelected()
{
    const QTreeWidgetItem *item = selected();
    if (!item)
        return;
    // Plan turns path, parameters and CurrentFile into a program, its arguments and a Kind; the
    // code here only acts on that Kind.
    const TApplicationLaunch launch =
        TApplicationLaunch::Plan(item->data(0, Qt::UserRole).toString(),
                                 item->data(0, Qt::UserRole + 1).toString(), CurrentFile);
    if (launch.How == TApplicationLaunch::Kind::Missing)
        ShowError(this, QStringLiteral("Unable to locate the application: ") + launch.Program);
    else if (!Launch(launch))
        ShowError(this, QStringLiteral("The application could not be started: ") + launch.Program);
    // Started or not, the manager has done its part.
    accept();
}

void Tdlg_application::NewItem()
{
    Tdlg_application_edit edit(this);
    // Cancel leaves the list as it was. An accepted entry goes to the end of the list and reaches
    // the file only when the manager closes.
    if (edit.exec() != QDialog::Accepted)
        return;
    auto *item = new QTreeWidgetItem(ListViewApplication, {edit.Name()});
    item->setData(0, Qt::UserRole, edit.Application());
    item->setData(0, Qt::UserRole + 1, edit.Parameters());
}

void Tdlg_application::EditSelected()
{
    QTreeWidgetItem *item = selected();
    if (!item)
        return;
    Tdlg_application_edit edit(this);
    // The editor works on copies, so the item changes only after Ok.
    edit.SetValues(item->text(0), item->data(0, Qt::UserRole).toString(),
                   item->data(0, Qt::UserRole + 1).toString());
    if (edit.exec() != QDialog::Accepted)
        return;
    item->setText(0, edit.Name());
    item->setData(0, Qt::UserRole, edit.Application());
    item->setData(0, Qt::UserRole + 1, edit.Parameters());
}

void Tdlg_application::RemoveSelected()
{
    QTreeWidgetItem *item = selected();
    if (!item)
        return;
    QApplication::beep();
    // Deleting a QTreeWidgetItem also takes it out of its tree, so Rows() no longer returns it.
    // The pointer is dead from here on, and updateButtons() asks the tree for the selection
    // afresh.
    if (AskYesNo(this, TfrmConstants::Text(TfrmConstants::Label::lblDeleteApplication)))
        delete item;
    updateButtons();
}

bool Tdlg_application::eventFilter(QObject *watched, QEvent *event)
{
    // An item view gets its mouse events on the viewport, so the filter is installed there and not
    // on the tree. Returning true keeps the tree from handling the same double click.
    if (watched == ListViewApplication->viewport() &&
        event->type() == QEvent::MouseButtonDblClick) {
        if (selected())
            RunSelected();
        else
            NewItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tdlg_application::done(int result)
{
    // Saved before the base class closes the dialog, so an error box can still have it as parent.
    // A failed save is reported and the dialog closes all the same.
    QString error;
    if (m_saveAllowed && !SaveApplicationList(Rows(), m_folder, kApplicationsFile, &error))
        ShowError(this, error);
    QDialog::done(result);
}
