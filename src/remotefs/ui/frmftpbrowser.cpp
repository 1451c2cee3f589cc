#include "remotefs/ui/frmftpbrowser.h"

#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/ui/fsitemmodel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TFrmFtpBrowser::TFrmFtpBrowser(const TFSFtpSettings &settings, const QString &path, bool folderMode,
                               QWidget *parent)
    : QDialog(parent)
    , m_folderMode(folderMode)
    , m_model(new TFSItemModel(this))
    , m_tree(new QTreeView(this))
{
    setObjectName(QStringLiteral("frmFtpBrowser"));
    setWindowTitle(QStringLiteral("FTP Browser"));
    resize(420, 480);
    auto *layout = new QVBoxLayout(this);
    m_tree->setObjectName(QStringLiteral("vtWorkspace"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tree);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("acOK"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("acCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const IFSDirectoryItem root =
        TFSFtpDirectoryItem::GetItem(settings, path.isEmpty() ? QStringLiteral("/") : path);
    if (root) {
        const QModelIndex top = m_model->AddRootItem(root);
        m_tree->setCurrentIndex(top);
        m_tree->expand(top);
        // A folder listed earlier (the panel shares its items) is listed again: a
        // picker shows what is there now.
        const bool listed = root->GetLoadState() == lsLoaded;
        m_model->fetchMore(top);
        if (listed)
            root->Reload();
    }
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_model->canFetchMore(index))
            m_model->fetchMore(index);
    });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmFtpBrowser::updateOk);
    connect(m_tree, &QTreeView::doubleClicked, this, [this] {
        // A double click opens a folder; in file mode it also chooses the file.
        if (!m_folderMode && m_ok->isEnabled())
            accept();
    });
    updateOk();
}

IFSBaseItem TFrmFtpBrowser::FocusedItem() const
{
    return m_model->GetItem(m_tree->currentIndex());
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
    auto file = FSSupports<TFSFileBase>(browser.FocusedItem());
    if (!file)
        return false;
    path = file->GetPath().isEmpty() ? QStringLiteral("/") : file->GetPath();
    return true;
}
