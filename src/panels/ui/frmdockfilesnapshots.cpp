/*
 * Keeps a list of named snapshots of the file browser's tree and lets the user load, save or
 * delete them. The names on screen mirror m_snapshots row for row, so a change to one must be made
 * to the other in the same order. The browser is reached only through a callback when a load or
 * save needs it, and its tree view is what passes in and out. Saving and deleting also write the
 * whole set to the settings folder; loading does not.
 */
#include "panels/ui/frmdockfilesnapshots.h"

#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "panels/ui/frmdockfilebrowser.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

TfrmDockFileSnapShots::TfrmDockFileSnapShots(std::function<TfrmDockFileBrowser *()> showBrowser,
                                             QWidget *parent)
    : QWidget(parent)
    , m_showBrowser(std::move(showBrowser))
{
    setObjectName(QStringLiteral("FileSnapShotsPanel"));
    auto *bar = new QToolBar(QStringLiteral("File Browser"), this);
    bar->setObjectName(QStringLiteral("tbFileSnapShots"));
    m_load = bar->addAction(QStringLiteral("Load file browser snapshot"));
    m_load->setObjectName(QStringLiteral("btnLoadFileSnapShot"));
    connect(m_load, &QAction::triggered, this, &TfrmDockFileSnapShots::LoadSelected);
    m_save = bar->addAction(QStringLiteral("Save file browser snapshot"));
    m_save->setObjectName(QStringLiteral("btnSaveFileSnapShot"));
    connect(m_save, &QAction::triggered, this, &TfrmDockFileSnapShots::SaveSnapshot);
    m_delete = bar->addAction(QStringLiteral("Delete file browser snapshot"));
    m_delete->setObjectName(QStringLiteral("btnDeleteFileSnapShot"));
    connect(m_delete, &QAction::triggered, this, &TfrmDockFileSnapShots::DeleteSelected);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBoxViews"));
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            &TfrmDockFileSnapShots::updateActions);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmDockFileSnapShots::LoadSelected);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_list);
    updateActions();
}

// Save stays enabled throughout, since it needs no selected row.
void TfrmDockFileSnapShots::updateActions()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_load->setEnabled(selected);
    m_delete->setEnabled(selected);
}

// Replaces the whole set without writing it to disk. The buttons are updated by hand because
// clearing the list resets its selection without a selection signal.
void TfrmDockFileSnapShots::SetSnapshots(const TFileBrowserSnapshots &snapshots)
{
    m_snapshots = snapshots;
    m_list->clear();
    m_list->addItems(m_snapshots.Names());
    updateActions();
}

void TfrmDockFileSnapShots::LoadSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    // An item can be current without being selected, as after clearSelection, so both are checked.
    if (!item || !item->isSelected() || !m_showBrowser)
        return;
    if (TfrmDockFileBrowser *browser = m_showBrowser())
        browser->RestoreTree(m_snapshots.View(item->text()));
}

void TfrmDockFileSnapShots::SaveSnapshot()
{
    // The name is asked with the browser in front; it stays there meanwhile.
    const QPointer<TfrmDockFileBrowser> browser = m_showBrowser ? m_showBrowser() : nullptr;
    if (!browser)
        return;
    const QString caption = TfrmConstants::Text(TfrmConstants::Label::lblFileSnapshotCaption);
    const QString prompt = TfrmConstants::Text(TfrmConstants::Label::lblFileSnapshotMsg);
    std::optional<QString> name;
    if (TfrmDockFileBrowser::AskText) {
        name = TfrmDockFileBrowser::AskText(caption, prompt, QString());
    } else {
        bool ok = false;
        const QString text =
            QInputDialog::getText(window(), caption, prompt, QLineEdit::Normal, QString(), &ok);
        if (ok)
            name = text;
    }
    // The names file holds one name a line.
    if (!name || name->trimmed().isEmpty() || name->contains(QLatin1Char('\n')) ||
        name->contains(QLatin1Char('\r')))
        return;
    // The name dialog runs its own event loop, in which the browser may be destroyed; the QPointer
    // is then null.
    if (!browser)
        return;
    // A grown count tells a new name from a replaced one: going from 3 to 4 adds a row, while
    // staying at 3 reuses the row at index.
    const int before = m_snapshots.Count();
    const int index = m_snapshots.Put(*name, browser->CaptureTree());
    if (m_snapshots.Count() > before)
        m_list->addItem(*name);
    m_list->setCurrentRow(index);
    write();
}

void TfrmDockFileSnapShots::DeleteSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    // The text is read before the item is deleted; takeItem hands over ownership, hence the
    // delete. A negative next leaves nothing selected.
    const int next = m_snapshots.Remove(item->text());
    delete m_list->takeItem(m_list->row(item));
    m_list->clearSelection();
    if (next >= 0)
        m_list->setCurrentRow(next);
    updateActions();
    write();
}

// Without a settings folder the snapshots live in memory only. A failed save is reported, but the
// change in memory and in the list stays.
void TfrmDockFileSnapShots::write()
{
    if (SettingsFolder.isEmpty())
        return;
    QString error;
    if (!m_snapshots.Save(SettingsFolder, &error)) {
        if (TfrmDockFileBrowser::ShowError)
            TfrmDockFileBrowser::ShowError(error);
        else
            MessageBox::Warning(error, window());
    }
}
