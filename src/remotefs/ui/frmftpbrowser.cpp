/*
 * Lets the user pick a remote file or folder from a tree that starts at a given path. The
 * constructor gets the tree from the frame factory, puts one root item in it and has that listed;
 * each move of the current row then decides whether OK is enabled. The static call runs the dialog
 * modally and turns the row that was current at the end into a path. Without a frame the dialog
 * still opens, but with nothing to choose.
 */
#include "remotefs/ui/frmftpbrowser.h"

#include "projects/api/iworkspaceframe.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpdirectoryitem.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TFrmFtpBrowser::TFrmFtpBrowser(const TFSFtpSettings &settings, const QString &path, bool folderMode,
                               QWidget *parent)
    : QDialog(parent)
    , m_folderMode(folderMode)
{
    setObjectName(QStringLiteral("frmFtpBrowser"));
    setWindowTitle(QStringLiteral("FTP Browser"));
    resize(420, 480);
    auto *layout = new QVBoxLayout(this);
    if (FrameFactory)
        m_frame = FrameFactory(this);
    // The factory may be unset or may return nothing; both leave the frame null.
    if (m_frame) {
        m_frame->FrameWidget()->setObjectName(QStringLiteral("frmFtpBrowserWorkspace"));
        layout->addWidget(m_frame->FrameWidget());
        m_frame->UseRemoteColumns();
        m_frame->SetSingleSelection();
    }
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("acOK"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("acCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The code from here on uses the tree and its model, which exist only with a frame.
    if (!m_frame) {
        updateOk();
        return;
    }

    const IFSDirectoryItem root =
        TFSFtpDirectoryItem::GetItem(settings, path.isEmpty() ? QStringLiteral("/") : path);
    if (root) {
        const QModelIndex top = m_frame->AddTopItem(root, {});
        Tree()->setCurrentIndex(top);
        // A folder listed earlier (the panel shares its items) is listed again: a
        // picker shows what is there now.
        const bool listed = root->GetLoadState() == lsLoaded;
        Tree()->expand(top);
        if (Model()->canFetchMore(top))
            Model()->fetchMore(top);
        if (listed)
            root->Reload();
    }
    // Connected only after the root became current, hence the explicit call at the end of the
    // constructor.
    connect(Tree()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmFtpBrowser::updateOk);
    connect(Tree(), &QTreeView::doubleClicked, this, [this] {
        // A double click opens a folder; in file mode it also chooses the file.
        if (!m_folderMode && m_ok->isEnabled())
            accept();
    });
    updateOk();
}

QTreeView *TFrmFtpBrowser::Tree() const
{
    return m_frame ? m_frame->FrameTree() : nullptr;
}

QAbstractItemModel *TFrmFtpBrowser::Model() const
{
    return m_frame ? m_frame->FrameModel() : nullptr;
}

IFSBaseItem TFrmFtpBrowser::FocusedItem() const
{
    return m_frame ? m_frame->ItemAt(Tree()->currentIndex()) : IFSBaseItem();
}

void TFrmFtpBrowser::updateOk()
{
    const IFSBaseItem item = FocusedItem();
    m_ok->setEnabled(m_folderMode ? bool(FSSupports<TFSDirectoryItem>(item))
                                  : bool(FSSupports<TFSFileItem>(item)));
}

bool TFrmFtpBrowser::Browse(const TFSFtpSettings &settings, bool folderMode, QString &path,
                            QWidget *parent)
{
    TFrmFtpBrowser browser(settings, path, folderMode, parent);
    if (browser.exec() != QDialog::Accepted)
        return false;
    // Files and folders share this base type, so one query serves both modes. The caller's path is
    // changed only on success.
    auto file = FSSupports<TFSFileBase>(browser.FocusedItem());
    if (!file)
        return false;
    path = file->GetPath().isEmpty() ? QStringLiteral("/") : file->GetPath();
    return true;
}
