/*
 * Leads through six pages and writes the answers into the TXMLProjectType passed to the
 * constructor. The widgets, with FtpAccounts behind the FTP list, hold the answers; leaving the
 * filters page stores the masks and excluded folders in the project, and entering the summary page
 * builds a workspace from the rest. buildSummary reads the filters back from the project, so
 * writeFilters has to run before it. accept runs both itself if no summary was built, then saves
 * the description and the workspace held by the summary frame.
 */
#include "projects/ui/frmprojectwizard.h"

#include "projects/projectwizardsteps.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/xmlprojects.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/ui/frmftpproperties.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {
// A page whose "Next" follows a condition.
class TPage : public QWizardPage
{
public:
    // A page that leaves this unset counts as complete, as the libraries, FTP, filters and summary
    // pages do.
    std::function<bool()> Complete;
    bool isComplete() const override { return Complete ? Complete() : true; }
    // QWizard asks isComplete again when completeChanged is emitted, so a page whose condition
    // reads a widget has to call this whenever that widget changes.
    void changed() { emit completeChanged(); }
};
} // namespace

TfrmProjectWizard::TfrmProjectWizard(TXMLProjectType *project, QWidget *parent)
    : QWizard(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("frmProjectWizard"));
    setWindowTitle(QStringLiteral("New project wizard"));
    setOption(QWizard::NoBackButtonOnStartPage, false);
    PickFolder = [this] { return QFileDialog::getExistingDirectory(this); };

    auto *general = new TPage;
    general->setTitle(QStringLiteral("General"));
    general->setSubTitle(QStringLiteral("General information about your project"));
    auto *g = new QVBoxLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Project title:")));
    eTitle = new QLineEdit;
    eTitle->setObjectName(QStringLiteral("eTitle"));
    g->addWidget(eTitle);
    g->addWidget(new QLabel(QStringLiteral("Description:")));
    mDescription = new QPlainTextEdit;
    mDescription->setObjectName(QStringLiteral("mDescription"));
    g->addWidget(mDescription);
    // The title is the one answer the wizard insists on: the root folder may stay empty and the
    // later pages set no condition.
    general->Complete = [this] { return !eTitle->text().isEmpty(); };
    connect(eTitle, &QLineEdit::textChanged, this, [general] { general->changed(); });
    addPage(general);

    auto *rootPage = new TPage;
    rootPage->setTitle(QStringLiteral("Project root"));
    rootPage->setSubTitle(QStringLiteral("Set the root folder for your project"));
    auto *r = new QVBoxLayout(rootPage);
    r->addWidget(new QLabel(QStringLiteral("Project root folder:")));
    auto *rootRow = new QHBoxLayout;
    eProjectRoot = new QLineEdit;
    eProjectRoot->setObjectName(QStringLiteral("eProjectRoot"));
    auto *browse = new QPushButton(QStringLiteral("..."));
    rootRow->addWidget(eProjectRoot);
    rootRow->addWidget(browse);
    r->addLayout(rootRow);
    // An empty root is accepted and reaches BuildWorkspace as an empty string. A typed one has to
    // be an existing folder before "Next" is enabled.
    rootPage->Complete = [this] {
        return eProjectRoot->text().isEmpty() || QFileInfo(eProjectRoot->text()).isDir();
    };
    connect(eProjectRoot, &QLineEdit::textChanged, this, [rootPage] { rootPage->changed(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = PickFolder();
        // A cancelled dialog returns an empty string, and the path typed so far stays.
        if (!folder.isEmpty())
            eProjectRoot->setText(folder);
    });
    addPage(rootPage);

    auto *libsPage = new TPage;
    libsPage->setTitle(QStringLiteral("Libraries"));
    libsPage->setSubTitle(
        QStringLiteral("Libraries can be accessed from the project workspace and code completion"));
    auto *l = new QVBoxLayout(libsPage);
    l->addWidget(new QLabel(QStringLiteral("Libraries:")));
    lbLibs = new QListWidget;
    lbLibs->setObjectName(QStringLiteral("lbLibs"));
    l->addWidget(lbLibs);
    auto *libButtons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("btnAddLib"));
    auto *remove = new QPushButton(QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("btnRemoveLib"));
    libButtons->addWidget(add);
    libButtons->addWidget(remove);
    l->addLayout(libButtons);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString folder = PickFolder();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return;
        // Paths compare exactly: folders differing in case are different folders here.
        for (int i = 0; i < lbLibs->count(); ++i)
            if (lbLibs->item(i)->text() == folder)
                return;
        lbLibs->addItem(folder);
    });
    // Deleting a QListWidgetItem also takes it out of its list, and deleting null when no row is
    // current does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete lbLibs->currentItem(); });
    remove->setEnabled(false);
    connect(lbLibs, &QListWidget::currentRowChanged, remove,
            [remove](int row) { remove->setEnabled(row >= 0); });
    addPage(libsPage);

    EditFtpFolder = [this](TFSFtpSettings &settings, QString &folder) {
        return TFrmFtpProperties::EditDirectory(settings, folder, this);
    };
    auto *ftpPage = new TPage;
    ftpPage->setTitle(QStringLiteral("FTP accounts"));
    ftpPage->setSubTitle(QStringLiteral("FTP accounts can be accessed from the project workspace"));
    auto *ft = new QVBoxLayout(ftpPage);
    ft->addWidget(new QLabel(QStringLiteral("Ftp accounts:")));
    lbFtp = new QListWidget;
    lbFtp->setObjectName(QStringLiteral("lbFtp"));
    ft->addWidget(lbFtp);
    auto *ftpButtons = new QHBoxLayout;
    auto *addFtp = new QPushButton(QStringLiteral("Add"));
    addFtp->setObjectName(QStringLiteral("btnAddFtp"));
    auto *removeFtp = new QPushButton(QStringLiteral("Remove"));
    removeFtp->setObjectName(QStringLiteral("btnRemoveFtp"));
    removeFtp->setEnabled(false);
    ftpButtons->addWidget(addFtp);
    ftpButtons->addWidget(removeFtp);
    ft->addLayout(ftpButtons);
    connect(addFtp, &QPushButton::clicked, this, [this] {
        // Starts from fresh settings and the folder "/", which the dialog edits in place. On
        // Cancel the local account is simply dropped.
        ProjectWizardSteps::TFtpAccount account;
        account.Settings = InitSettings({}, {}, {}, 21, true, false, TFSFtpSettings::ctFtp);
        account.Folder = QStringLiteral("/");
        if (!EditFtpFolder(account.Settings, account.Folder))
            return;
        // Row n of lbFtp belongs to FtpAccounts[n], so the two are changed together, here and on
        // removal.
        FtpAccounts.append(account);
        lbFtp->addItem(account.Text());
    });
    connect(removeFtp, &QPushButton::clicked, this, [this] {
        // Read once before anything is removed, because taking the item out changes the current
        // row.
        const int row = lbFtp->currentRow();
        if (row < 0)
            return;
        FtpAccounts.removeAt(row);
        delete lbFtp->takeItem(row);
    });
    connect(lbFtp, &QListWidget::currentRowChanged, removeFtp,
            [removeFtp](int row) { removeFtp->setEnabled(row >= 0); });
    addPage(ftpPage);

    auto *filters = new TPage;
    filters->setTitle(QStringLiteral("Filters"));
    filters->setSubTitle(QStringLiteral("Set basic filters that suits your project"));
    auto *f = new QVBoxLayout(filters);
    f->addWidget(
        new QLabel(QStringLiteral("File masks that will be included while parsing php files:")));
    mFilterParser = new QPlainTextEdit(ProjectWizardSteps::DefaultMasks().join(QLatin1Char('\n')));
    mFilterParser->setObjectName(QStringLiteral("mFilterParser"));
    f->addWidget(mFilterParser);
    f->addWidget(new QLabel(QStringLiteral("Exclude directories from project:")));
    // The text of a box is data, not just a caption: writeFilters passes it on as the name of the
    // folder to exclude.
    for (const QString &folder : {QStringLiteral("CVS"), QStringLiteral(".git"),
                                  QStringLiteral(".hg"), QStringLiteral(".svn")}) {
        auto *box = new QCheckBox(folder);
        box->setChecked(true);
        ExcludeBoxes << box;
        f->addWidget(box);
    }
    // The ids of this page and the summary page are kept, since the page handler below tells them
    // apart by id.
    m_filtersPage = addPage(filters);

    auto *summary = new TPage;
    summary->setTitle(QStringLiteral("Summary"));
    summary->setSubTitle(QStringLiteral(
        "Project workspace (drag folder/files from the explorer over it to customize it)"));
    auto *sl = new QVBoxLayout(summary);
    frmWizProjectSummary = new TfrmProjectWorkspace(summary);
    frmWizProjectSummary->setObjectName(QStringLiteral("frmWizProjectSummary"));
    sl->addWidget(frmWizProjectSummary);
    m_summaryPage = addPage(summary);

    // The filters are written on leaving their page, either way; the summary
    // is built anew on entering its page.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        // The signal gives just the page entered, so m_lastPage remembers the one being left.
        // Going straight from the filters to the summary runs both steps in this order, and the
        // summary is built with the filters just written.
        if (m_lastPage == m_filtersPage && id != m_filtersPage)
            writeFilters();
        if (id == m_summaryPage)
            buildSummary();
        m_lastPage = id;
    });
}

void TfrmProjectWizard::showEvent(QShowEvent *event)
{
    // As large as its largest page needs, from the first page on: the window manager
    // gives it no resize handle, and it keeps its size from page to page.
    if (!m_sized && currentPage()) {
        // Set once, so showing the wizard again does not compute the size a second time.
        m_sized = true;
        QSize pages;
        for (const int id : pageIds())
            pages = pages.expandedTo(page(id)->sizeHint());
        // The wizard's hint less the current page's hint is the frame around a page; the largest
        // width and height of the pages are added to that. With a hint of 600x450, a current page
        // of 400x300 and a largest of 500x350, the wizard becomes 700x500.
        setFixedSize(sizeHint() - currentPage()->sizeHint() + pages);
    }
    QWizard::showEvent(event);
}

void TfrmProjectWizard::buildSummary()
{
    QStringList libs;
    for (int i = 0; i < lbLibs->count(); ++i)
        libs << lbLibs->item(i)->text();
    // Cleaning drops a trailing slash and resolves "..", so "/home/a/../b/" becomes "/home/b".
    const QString root =
        eProjectRoot->text().isEmpty() ? QString() : QDir::cleanPath(eProjectRoot->text());
    // Kept in a local because SetRootItem takes its address and reads the filters during the call.
    const TXMLFiltersType filters = m_project->Filters();
    // SetRootItem replaces the tree in the frame, so changes made on the summary page last until
    // that page is entered again.
    frmWizProjectSummary->SetRootItem(
        ProjectWizardSteps::BuildWorkspace(eTitle->text(), root, libs, FtpAccounts), &filters);
    m_summaryBuilt = true;
}

void TfrmProjectWizard::writeFilters()
{
    QStringList excluded;
    for (QCheckBox *box : std::as_const(ExcludeBoxes))
        if (box->isChecked())
            excluded << box->text();
    // One mask per line; blank lines are passed on as empty strings.
    ProjectWizardSteps::WriteFilters(
        m_project->Filters(), mFilterParser->toPlainText().split(QLatin1Char('\n')), excluded);
}

void TfrmProjectWizard::accept()
{
    // Finished before the last pages were seen: what they would have shown.
    if (!m_summaryBuilt) {
        writeFilters();
        buildSummary();
    }
    m_project->SetDescription(mDescription->toPlainText());
    // Saved from the frame rather than from the wizard's fields, so what the user rearranged on
    // the summary page is what gets written. The base accept comes last, when the project is
    // complete.
    frmWizProjectSummary->SaveProject(m_project);
    QWizard::accept();
}
