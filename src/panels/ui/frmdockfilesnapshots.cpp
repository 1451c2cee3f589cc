#include "panels/ui/frmdockfilesnapshots.h"

#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "panels/ui/frmdockfilebrowser.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

TfrmDockFileSnapShots::TfrmDockFileSnapShots(TfrmDockFileBrowser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(&browser)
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

void TfrmDockFileSnapShots::updateActions()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_load->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void TfrmDockFileSnapShots::LoadSnapshots()
{
    TFileBrowserSnapshots stored;
    // Read as the window first shows: damaged files are kept aside and told with the
    // start's others, and the list starts empty.
    if (!stored.Load(SettingsFolder, &StartupDamagedFiles()))
        return;
    m_snapshots = stored;
    m_list->clear();
    m_list->addItems(m_snapshots.Names());
    updateActions();
}

void TfrmDockFileSnapShots::LoadSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected() || !m_browser)
        return;
    if (ShowBrowser)
        ShowBrowser();
    m_browser->RestoreTree(m_snapshots.View(item->text()));
}

void TfrmDockFileSnapShots::SaveSnapshot()
{
    if (!m_browser)
        return;
    if (ShowBrowser)
        ShowBrowser();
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
    const int before = m_snapshots.Count();
    const int index = m_snapshots.Put(*name, m_browser->CaptureTree());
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
    const int next = m_snapshots.Remove(item->text());
    delete m_list->takeItem(m_list->row(item));
    m_list->clearSelection();
    if (next >= 0)
        m_list->setCurrentRow(next);
    updateActions();
    write();
}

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
