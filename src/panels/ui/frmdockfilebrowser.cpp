/*
 * Browses the disk in two views: a folder tree above a list of the files in the chosen folder.
 * SetRoot and SelectFolder move the tree, a change of its current row reaches treeFolderChanged,
 * and that fills the list through showInList. No root is shown until activate, SetRoot or
 * SelectFolder runs; activate waits for RestoreState and for the panel to be visible. Three flags
 * keep this order: m_active (a root is shown), m_restored (the stored state has been taken over)
 * and m_clearing (a lost current row is intended). Each view has its own model, which is replaced
 * rather than reread.
 */
#include "panels/ui/frmdockfilebrowser.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "base/damagedfiles.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "panels/filebrowserfilter.h"
#include "panels/filebrowsernames.h"
#include "panels/filebrowserroots.h"
#include "panels/ui/filebrowsermodel.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// AskText answers with no value for a cancelled question; an empty string is an answer of its own.
std::function<std::optional<QString>(const QString &, const QString &, const QString &)>
    TfrmDockFileBrowser::AskText;
std::function<void(const QString &)> TfrmDockFileBrowser::ShowError;
std::function<bool(const QString &)> TfrmDockFileBrowser::Confirm;

namespace {
QString fileBrowserText(TfrmConstants::Label label)
{
    return TfrmConstants::Text(label);
}

// Gives an absolute path without "..", doubled slashes or a slash at the end, so that folders can
// be compared as text: "/home/a/../b/" becomes "/home/b". Empty stays empty, because QDir would
// take it for the current folder.
QString fileBrowserCleanFolder(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

// Compares text only, so both paths must be clean. The added slash keeps "/srv/web2" from counting
// as inside "/srv/web". The root itself is not inside. "/" is handled apart, since adding a slash
// to it would search for "//".
bool fileBrowserIsInside(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/')) && path != root;
    return path.startsWith(root + QLatin1Char('/'));
}
} // namespace

TfrmDockFileBrowser::TfrmDockFileBrowser(IMainWindowHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("FileBrowserPanel"));
    auto *bar = new QToolBar(QStringLiteral("File Browser"), this);
    bar->setObjectName(QStringLiteral("tbFileBrowser"));

    m_open = new QAction(QStringLiteral("Open or insert file"), this);
    m_open->setObjectName(QStringLiteral("btn_filebrowser_open"));
    connect(m_open, &QAction::triggered, this, &TfrmDockFileBrowser::OpenSelected);
    m_insertName = new QAction(QStringLiteral("Insert filename"), this);
    m_insertName->setObjectName(QStringLiteral("btn_filebrowser_insert_filename"));
    connect(m_insertName, &QAction::triggered, this, [this] { InsertNames(false); });
    m_insertPath = new QAction(QStringLiteral("Insert filename with full path"), this);
    m_insertPath->setObjectName(QStringLiteral("btn_filebrowser_insert_fullpath"));
    connect(m_insertPath, &QAction::triggered, this, [this] { InsertNames(true); });
    m_openButton = new QToolButton(bar);
    m_openButton->setObjectName(QStringLiteral("btnFileBrowserOpen"));
    // A click runs m_open and the arrow opens the insert menu. The button follows its default
    // action, so it is disabled as a whole while no file is selected.
    m_openButton->setDefaultAction(m_open);
    m_openButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto *insertMenu = new QMenu(m_openButton);
    insertMenu->addAction(m_insertName);
    insertMenu->addAction(m_insertPath);
    m_openButton->setMenu(insertMenu);
    bar->addWidget(m_openButton);

    auto *create = new QToolButton(bar);
    create->setObjectName(QStringLiteral("btnFileBrowserCreate"));
    create->setText(QStringLiteral("Create a new file/folder"));
    create->setPopupMode(QToolButton::InstantPopup);
    auto *createMenu = new QMenu(create);
    QAction *newFolder = createMenu->addAction(QStringLiteral("New Folder..."));
    newFolder->setObjectName(QStringLiteral("btn_filebrowser_new_folder"));
    connect(newFolder, &QAction::triggered, this, &TfrmDockFileBrowser::NewFolder);
    QAction *newFile = createMenu->addAction(QStringLiteral("New File..."));
    newFile->setObjectName(QStringLiteral("btn_filebrowser_new_file"));
    connect(newFile, &QAction::triggered, this, &TfrmDockFileBrowser::NewFile);
    // Both make their item in the folder selected in the tree: without one they wait.
    connect(createMenu, &QMenu::aboutToShow, this, [this, newFolder, newFile] {
        const bool folder = !SelectedFolder().isEmpty();
        newFolder->setEnabled(folder);
        newFile->setEnabled(folder);
    });
    create->setMenu(createMenu);
    bar->addWidget(create);

    auto *options = new QToolButton(bar);
    options->setObjectName(QStringLiteral("btnFileBrowserOptions"));
    options->setText(QStringLiteral("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    auto *optionsMenu = new QMenu(options);
    optionsMenu->setObjectName(QStringLiteral("FileBrowserOptions"));
    QAction *desktop = optionsMenu->addAction(QStringLiteral("Desktop"));
    desktop->setObjectName(QStringLiteral("btn_filebrowser_options_desktop"));
    connect(desktop, &QAction::triggered, this, &TfrmDockFileBrowser::ShowDesktop);
    QAction *personal = optionsMenu->addAction(QStringLiteral("Personal"));
    personal->setObjectName(QStringLiteral("btn_filebrowser_options_personal"));
    connect(personal, &QAction::triggered, this, [this] { SetRoot(TFileBrowserRoots::Home()); });
    QMenu *drives = optionsMenu->addMenu(QStringLiteral("Drives"));
    drives->setObjectName(QStringLiteral("btn_filebrowser_options_drives"));
    QMenu *network = optionsMenu->addMenu(QStringLiteral("Network"));
    network->setObjectName(QStringLiteral("btn_filebrowser_options_network"));
    m_localhost = optionsMenu->addAction(QStringLiteral("Localhost"));
    m_localhost->setObjectName(QStringLiteral("btn_filebrowser_options_localhost"));
    connect(m_localhost, &QAction::triggered, this, [this] {
        const QString folder =
            m_host.Settings().value(Settings::edt_localserverpath_Text).trimmed();
        // Asked again although the menu has set the item's state, since the folder may have gone
        // since then. An empty setting is no folder either and does nothing.
        if (QFileInfo(folder).isDir())
            SelectFolder(folder);
    });
    optionsMenu->addSeparator();
    QMenu *filter = optionsMenu->addMenu(QStringLiteral("Filter"));
    filter->setObjectName(QStringLiteral("btn_filebrowser_filter"));
    // The group is exclusive, so checking one choice unchecks the other. setChecked does not send
    // triggered, which lets SetWebFilter set the marks without being called again.
    auto *filters = new QActionGroup(this);
    m_filterWeb = filter->addAction(QStringLiteral("Web Files"));
    m_filterWeb->setObjectName(QStringLiteral("btn_filebrowser_filter_web"));
    m_filterAll = filter->addAction(QStringLiteral("All Files"));
    m_filterAll->setObjectName(QStringLiteral("btn_filebrowser_filter_all"));
    for (QAction *choice : {m_filterWeb, m_filterAll}) {
        choice->setCheckable(true);
        filters->addAction(choice);
    }
    m_filterWeb->setChecked(true);
    connect(m_filterWeb, &QAction::triggered, this, [this] { SetWebFilter(true); });
    connect(m_filterAll, &QAction::triggered, this, [this] { SetWebFilter(false); });
    // Done at each opening, because volumes and mounts come and go while the program runs.
    connect(optionsMenu, &QMenu::aboutToShow, this, [this, drives, network] {
        const QString folder =
            m_host.Settings().value(Settings::edt_localserverpath_Text).trimmed();
        m_localhost->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir());
        fillRootMenu(drives, false);
        fillRootMenu(network, true);
    });
    options->setMenu(optionsMenu);
    bar->addWidget(options);

    QAction *refresh = bar->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("btn_filebrowser_refresh"));
    connect(refresh, &QAction::triggered, this, &TfrmDockFileBrowser::Refresh);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_tree = new QTreeView(splitter);
    m_tree->setObjectName(QStringLiteral("FileDir"));
    m_tree->setHeaderHidden(true);
    // Renaming starts from the edit key or the menu, not from a click, which just selects.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        BuildMenu(m_tree)->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    // m_root is still empty here, so the tree gets a model without a root path. SetRoot gives it
    // one later.
    makeTreeModel();

    m_list = new QTreeView(splitter);
    m_list->setObjectName(QStringLiteral("FileList"));
    makeListModel(QString());
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSortingEnabled(true);
    // Said once, for the first model. Later models take the order over with the header state that
    // makeListModel carries across.
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragEnabled(true);
    // Files can be dragged out of the list, but nothing can be dropped on it.
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        BuildMenu(m_list)->popup(m_list->viewport()->mapToGlobal(pos));
    });
    // Double click and Enter.
    connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // The list's filter also lets in system entries such as pipes and broken links, which are
        // not opened. OpenSelected takes the whole selection, not just the activated row.
        if (QFileInfo(m_listModel->filePath(index)).isFile())
            OpenSelected();
    });
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(splitter);

    // Gives the list a filter from the start. RestoreState later puts the stored choice in force.
    m_filterText = m_host.Settings().value(Settings::edtFilesystemFilter_Text);
    applyFilter();
    // The views read the disk from their first showing on.
    m_root = DesktopRoot();
    // With nothing selected yet, this disables the open and insert actions.
    listSelectionChanged();
}

TfrmDockFileBrowser::~TfrmDockFileBrowser() = default;

// Gives the tree a new model that reads the disk afresh. The old one is deleted last, when the
// view no longer uses it. m_clearing stays on until then, so that a current row lost in the
// exchange does not make treeFolderChanged select the old folder again.
void TfrmDockFileBrowser::makeTreeModel()
{
    TFileBrowserModel *old = m_dirModel;
    m_clearing = true;
    m_dirModel = new TFileBrowserModel(this);
    // Without this the rows could not be renamed in place.
    m_dirModel->setReadOnly(false);
    connect(m_dirModel, &TFileBrowserModel::RenameRefused, this, &TfrmDockFileBrowser::error);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    if (!m_root.isEmpty())
        m_dirModel->setRootPath(m_root);
    m_tree->setModel(m_dirModel);
    // The tree shows names only, so the columns after the first are hidden.
    for (int column = 1; column < m_dirModel->columnCount(); ++column)
        m_tree->hideColumn(column);
    // setModel gives the view a new selection model, so the connection has to be made again for
    // each model.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmDockFileBrowser::treeFolderChanged);
    if (!m_root.isEmpty())
        m_tree->setRootIndex(m_dirModel->index(m_root));
    delete old;
    m_clearing = false;
}

// Gives the list a new model rooted at the folder, or without a root when the folder is empty.
// What the user set up in the header is saved from the old model and put back at the end.
void TfrmDockFileBrowser::makeListModel(const QString &folder)
{
    TFileBrowserModel *old = m_listModel;
    QItemSelectionModel *oldSelection = m_list->selectionModel();
    // On the first call there is no old model. The state stays empty and nothing is restored
    // below.
    const QByteArray header = old ? m_list->header()->saveState() : QByteArray();
    m_listModel = new TFileBrowserModel(this);
    m_listModel->setReadOnly(false);
    connect(m_listModel, &TFileBrowserModel::RenameRefused, this, &TfrmDockFileBrowser::error);
    m_listModel->setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Files the filter keeps out are left out, not greyed.
    m_listModel->setNameFilterDisables(false);
    // An empty list of masks lets all files through. applyFilter sets the same masks on a model
    // already in use, so the two must agree.
    m_listModel->setNameFilters(m_web ? TFileBrowserFilter::Masks(m_filterText) : QStringList());
    if (!folder.isEmpty())
        m_listModel->setRootPath(folder);
    // Cuts off the old selection model, so that what happens to it during the exchange does not
    // reach listSelectionChanged.
    if (oldSelection)
        disconnect(oldSelection, nullptr, this, nullptr);
    m_list->setModel(m_listModel);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmDockFileBrowser::listSelectionChanged);
    // The column layout and the sort stay the user's.
    if (!header.isEmpty())
        m_list->header()->restoreState(header);
    // Deleted once the view has its new model, since until then the view still reads from the old
    // one.
    delete old;
}

// The disk is asked on each call, because m_selected can outlive its folder. One deleted meanwhile
// counts as no selection, and the commands that need a folder then do nothing.
QString TfrmDockFileBrowser::SelectedFolder() const
{
    return QFileInfo(m_selected).isDir() ? m_selected : QString();
}

QString TfrmDockFileBrowser::ListFolder() const
{
    return m_listModel->rootPath();
}

// Makes the folder the top of the tree with nothing selected, and shows its own files in the list.
// A path that is no folder changes nothing.
void TfrmDockFileBrowser::SetRoot(const QString &folder)
{
    const QString root = fileBrowserCleanFolder(folder);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return;
    // From here on activate does nothing, so a root chosen before the first showing is not
    // replaced by the remembered folder, which is dropped on the next line.
    m_active = true;
    m_pending.clear();
    m_root = root;
    m_dirModel->setRootPath(m_root);
    m_tree->setRootIndex(m_dirModel->index(m_root));
    // Without the flag, treeFolderChanged would take the cleared row for one the model dropped,
    // and would select the old folder again.
    m_clearing = true;
    m_tree->selectionModel()->clear();
    m_clearing = false;
    // Done by hand, because clearing sends no signal when the tree had no current row.
    m_selected.clear();
    showInList(m_root);
}

// Goes back to the topmost root first, so that the tree is not left on a deeper one. A missing
// desktop folder is replaced by the home folder.
void TfrmDockFileBrowser::ShowDesktop()
{
    SetRoot(DesktopRoot());
    const QString desktop = fileBrowserCleanFolder(TFileBrowserRoots::Desktop());
    SelectFolder(QFileInfo(desktop).isDir() ? desktop : HomeFolder());
}

void TfrmDockFileBrowser::showInList(const QString &folder)
{
    // Files chosen earlier must not stay selected, even when the same folder is shown again and
    // the model is kept.
    m_list->selectionModel()->clear();
    // Each folder gets a model that has never read the folder above it. A model that
    // lists only files hides a folder on its path for good once it reads news of that
    // folder (its time changes with every file made in it) from the folder above: the
    // list would lose its rows and show "/", an open rename would be lost.
    if (folder != ListFolder())
        makeListModel(folder);
    m_listModel->setRootPath(folder);
    m_list->setRootIndex(m_listModel->index(folder));
    // A new selection model has sent no signal yet, so the actions are updated directly.
    listSelectionChanged();
}

// Makes the folder the tree's current row. The list and m_selected follow through
// treeFolderChanged, not from here.
void TfrmDockFileBrowser::SelectFolder(const QString &folder)
{
    const QString path = fileBrowserCleanFolder(folder);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    m_pending.clear();
    // The tree needs a root before a folder can be found under it.
    if (!m_active)
        SetRoot(m_root);
    // The root has no row of its own, so the parent becomes the root when the folder is the root
    // or lies outside it. With root "/srv/web", "/srv/web/a" keeps the root, "/srv/web" moves it
    // to "/srv" and "/home/x" moves it to "/home". "/" has no parent and becomes the root itself.
    if (path == m_root || !fileBrowserIsInside(path, m_root))
        SetRoot(path == QLatin1String("/") ? path : QFileInfo(path).path());
    const QModelIndex index = m_dirModel->index(path);
    if (!index.isValid())
        return;
    // Opens the folders between this one and the root, so that its row can be seen.
    for (QModelIndex parent = index.parent(); parent.isValid() && parent != m_tree->rootIndex();
         parent = parent.parent())
        m_tree->expand(parent);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

// Lists the files from top to bottom as shown, not in the order they were selected. Rows with the
// same top, such as those without a rectangle in the view, are ordered by row number. Entries that
// are no longer files are left out.
QStringList TfrmDockFileBrowser::SelectedFiles() const
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return m_list->visualRect(a).top() < m_list->visualRect(b).top() ||
               (m_list->visualRect(a).top() == m_list->visualRect(b).top() && a.row() < b.row());
    });
    QStringList files;
    for (const QModelIndex &row : rows) {
        const QString path = m_listModel->filePath(row);
        if (QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

void TfrmDockFileBrowser::treeFolderChanged()
{
    const QModelIndex current = m_tree->currentIndex();
    // A current row lost without m_clearing, while its folder still exists, is treated as a
    // passing gap, not as a choice of the user.
    if (!current.isValid() && !m_clearing && QFileInfo(m_selected).isDir()) {
        // The model drops a row while it reads its folder again; the folder is
        // still there, so it stays selected.
        QTimer::singleShot(0, this, [this] {
            // Looked at again once control is back in the event loop. By then another row may be
            // current, or the folder may be gone, and nothing is left to do.
            if (!m_tree->currentIndex().isValid() && QFileInfo(m_selected).isDir())
                SelectFolder(m_selected);
        });
        // m_selected and the list stay as they are meanwhile.
        return;
    }
    m_selected = current.isValid() ? m_dirModel->filePath(current) : QString();
    // Without a selected folder the list shows the root's own files.
    showInList(m_selected.isEmpty() ? m_root : m_selected);
    // Before RestoreState this would overwrite the remembered folder with one set during the
    // start.
    if (m_restored && isVisible())
        rememberFolder();
}

// Also called at the end of showInList, so a change of folder updates the actions too.
void TfrmDockFileBrowser::listSelectionChanged()
{
    const bool file = !SelectedFiles().isEmpty();
    m_open->setEnabled(file);
    m_insertName->setEnabled(file);
    m_insertPath->setEnabled(file);
    if (m_restored && isVisible())
        rememberFolder();
}

// Writes the folder to the setting and to the first line of the host's list, which is the one
// RememberedFolder reads. Further lines are kept. Without a selected folder the earlier one stays
// remembered.
void TfrmDockFileBrowser::rememberFolder()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty())
        return;
    m_host.Settings().setValue(Settings::edt_filebrowser_lastdir_Text, folder);
    QStringList &lines = m_host.FileBrowserFolders();
    if (lines.isEmpty())
        lines << folder;
    else
        lines[0] = folder;
}

void TfrmDockFileBrowser::OpenSelected()
{
    // Taken once before the loop, so a selection that changes while documents open does not affect
    // which files are opened.
    const QStringList files = SelectedFiles();
    for (const QString &file : files)
        m_host.OpenDocument(file);
    if (!files.isEmpty())
        activateEditor();
}

void TfrmDockFileBrowser::activateEditor()
{
    IDocumentHost &documents = m_host.DocumentHost();
    if (IHostDocument *document = documents.ActiveDocument())
        documents.Activate(document);
}

// Puts one name on each line, the last one included: a.php and b.php give "a.php\nb.php\n".
// Without an open document nothing happens.
void TfrmDockFileBrowser::InsertNames(bool fullPath)
{
    IInsertionChannel *channel = m_host.Services().Insertion;
    if (!channel || !channel->HasDocument())
        return;
    QString text;
    for (const QString &file : SelectedFiles())
        text += (fullPath ? file : QFileInfo(file).fileName()) + QLatin1Char('\n');
    // One step to undo, however many names.
    channel->MemoInsert(text);
    activateEditor();
}

// Keeps a cancelled question apart from an empty answer: the first gives no value, the second an
// empty string.
std::optional<QString> TfrmDockFileBrowser::ask(const QString &caption, const QString &prompt,
                                                const QString &text)
{
    if (AskText)
        return AskText(caption, prompt, text);
    bool ok = false;
    const QString answer =
        QInputDialog::getText(window(), caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

// Serves the panel's own commands and the RenameRefused signals of both models.
void TfrmDockFileBrowser::error(const QString &text)
{
    if (ShowError)
        ShowError(text);
    else
        MessageBox::Critical(text, window());
}

void TfrmDockFileBrowser::NewFile()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty())
        return;
    const std::optional<QString> name = ask(
        fileBrowserText(TfrmConstants::Label::lblCreateNewFileCaption),
        fileBrowserText(TfrmConstants::Label::lblCreateNewFileMsg), QStringLiteral("newfile.php"));
    if (!name)
        return;
    const QString path = TFileBrowserNames::PathIn(folder, *name);
    // PathIn answers with an empty path for a name it does not accept.
    if (path.isEmpty()) {
        error(QStringLiteral("\"%1\" is not a file name.").arg(*name));
        return;
    }
    // exists() follows links and so reports a broken link as missing. The second test catches it,
    // as the name is taken all the same.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        error(fileBrowserText(TfrmConstants::Label::lblFileAlreadyExists));
        return;
    }
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the test above, so an existing
    // file is not emptied.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error(path + QStringLiteral(": ") + file.errorString());
        return;
    }
    file.close();
    showNewFile(path);
}

// Does nothing for a file in another folder or one the filter hides. The index returned is not
// needed; asking for it is what counts.
void TfrmDockFileBrowser::showNewFile(const QString &path)
{
    // A file made just after the model read its folder may never be reported by the
    // watcher: asking for its index makes the model look it up now.
    if (QFileInfo(path).path() == ListFolder() &&
        (!m_web || TFileBrowserFilter(m_filterText).Passes(QFileInfo(path).fileName())))
        m_listModel->index(path);
}

void TfrmDockFileBrowser::NewFolder()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty())
        return;
    const std::optional<QString> name =
        ask(fileBrowserText(TfrmConstants::Label::lblCreateFolder),
            fileBrowserText(TfrmConstants::Label::lblCreateFolderName), QString());
    // Cancelling and leaving the name empty both end the command without a message.
    if (!name || name->isEmpty())
        return;
    const QString path = TFileBrowserNames::PathIn(folder, *name);
    // A name already in use ends the command quietly. An unusable name or a failed mkdir is
    // reported below.
    if (!path.isEmpty() && QFileInfo::exists(path))
        return;
    if (path.isEmpty() || !QDir().mkdir(path)) {
        error(fileBrowserText(TfrmConstants::Label::lblCreateFolderError));
        return;
    }
    // The new folder becomes the selected one, so the next new file or folder goes into it.
    SelectFolder(path);
}

// Copies the template, under its own file name, into the folder the list shows. NewFile differs in
// using the folder selected in the tree.
void TfrmDockFileBrowser::NewFromTemplate(const QString &templatePath)
{
    const QString folder = ListFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString path = TFileBrowserNames::PathIn(folder, QFileInfo(templatePath).fileName());
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        error(fileBrowserText(TfrmConstants::Label::lblFileAlreadyExists));
        return;
    }
    QFile source(templatePath);
    // QFile::copy does not overwrite, so a file that appears after the test above makes it fail
    // instead of being lost.
    if (!source.copy(path)) {
        error(path + QStringLiteral(": ") + source.errorString());
        return;
    }
    // A copy keeps the template's mode; the new file is the user's to write.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    showNewFile(path);
}

// The tree gives at most one path, its selected folder. The list gives all its selected rows,
// including entries that SelectedFiles would leave out, such as broken links. The paths are
// collected before the question, so a selection that changes while it is open does not matter.
void TfrmDockFileBrowser::TrashSelected(QTreeView *view)
{
    QStringList paths;
    if (view == m_tree) {
        if (!SelectedFolder().isEmpty())
            paths << SelectedFolder();
    } else {
        for (const QModelIndex &row : m_list->selectionModel()->selectedRows(0))
            paths << m_listModel->filePath(row);
    }
    if (paths.isEmpty())
        return;
    const QString question = fileBrowserText(TfrmConstants::Label::lblDeleteItems);
    const bool yes =
        Confirm
            ? Confirm(question)
            : MessageBox::Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::NoButton, window()) == QMessageBox::Yes;
    if (!yes)
        return;
    // One failure does not stop the rest. The failures are told together in one message, a line
    // for each.
    QStringList failed;
    for (const QString &path : paths) {
        QFile item(path);
        if (!item.moveToTrash())
            failed << path + QStringLiteral(": ") + item.errorString();
    }
    if (!failed.isEmpty())
        error(failed.join(QLatin1Char('\n')));
}

void TfrmDockFileBrowser::SetWebFilter(bool web)
{
    m_web = web;
    (web ? m_filterWeb : m_filterAll)->setChecked(true);
    // The filter text in force is taken when "Web Files" is chosen.
    if (web)
        m_filterText = m_host.Settings().value(Settings::edtFilesystemFilter_Text);
    // The two settings are written as opposites, which StoredWebFilter relies on to read back the
    // choice.
    m_host.Settings().setValue(Settings::btn_filebrowser_filter_web_Checked, web);
    m_host.Settings().setValue(Settings::btn_filebrowser_filter_all_Checked, !web);
    applyFilter();
}

void TfrmDockFileBrowser::applyFilter()
{
    // The model keeps the selection and the scroll position across the change.
    m_listModel->setNameFilters(m_web ? TFileBrowserFilter::Masks(m_filterText) : QStringList());
}

// Captures the tree before the exchange, because its rows are known through indexes of the old
// model, which end with it. The state is carried across as paths.
void TfrmDockFileBrowser::Refresh()
{
    const TFileTreeView view = CaptureTree();
    makeTreeModel();
    RestoreTree(view);
}

TFileTreeView TfrmDockFileBrowser::CaptureTree() const
{
    TFileTreeView view;
    view.Root = m_root;
    // A std::function, because the walk has to call itself. It goes down only into expanded rows,
    // so a parent comes before its children in the result, and folders left open below a closed
    // one are not noted.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < m_dirModel->rowCount(parent); ++row) {
            const QModelIndex index = m_dirModel->index(row, 0, parent);
            if (m_tree->isExpanded(index)) {
                view.Expanded << m_dirModel->filePath(index);
                walk(index);
            }
        }
    };
    walk(m_tree->rootIndex());
    view.Selected = SelectedFolder();
    // The point just inside the view's upper left corner finds the first visible row. An empty
    // tree has none, and Top stays empty.
    const QModelIndex top = m_tree->indexAt(QPoint(1, 1));
    if (top.isValid())
        view.Top = m_dirModel->filePath(top);
    return view;
}

// Brings back what CaptureTree noted, leaving out folders that no longer exist. The root comes
// first, since setting it clears the selection.
void TfrmDockFileBrowser::RestoreTree(const TFileTreeView &view)
{
    if (QFileInfo(view.Root).isDir())
        SetRoot(view.Root);
    for (const QString &folder : view.Expanded) {
        // When the noted root is gone, another root stays in force and folders outside it are
        // passed over.
        if (!fileBrowserIsInside(fileBrowserCleanFolder(folder), m_root))
            continue;
        const QModelIndex index = m_dirModel->index(folder);
        if (index.isValid())
            m_tree->expand(index);
    }
    if (!view.Selected.isEmpty() && QFileInfo(view.Selected).isDir())
        SelectFolder(view.Selected);
    // Comes last, because SelectFolder scrolls to its row and would move the view away again.
    if (!view.Top.isEmpty()) {
        const QModelIndex top = m_dirModel->index(view.Top);
        if (top.isValid())
            m_tree->scrollTo(top, QAbstractItemView::PositionAtTop);
    }
}

QString TfrmDockFileBrowser::DesktopRoot()
{
    return QStringLiteral("/");
}

QString TfrmDockFileBrowser::HomeFolder()
{
    return fileBrowserCleanFolder(TFileBrowserRoots::Home());
}

// An empty list gives an empty text here, and a folder that no longer exists counts as none, so
// the caller falls back to the home folder.
QString TfrmDockFileBrowser::RememberedFolder(IMainWindowHost &host)
{
    const QString folder = fileBrowserCleanFolder(host.FileBrowserFolders().value(0).trimmed());
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// The web filter holds unless "all" alone is set: web and all as false and true give all files,
// while true and false, both true or both false give web files. The result is written back, so the
// pair is consistent afterwards.
bool TfrmDockFileBrowser::StoredWebFilter(IMainWindowHost &host)
{
    TSettingsStore &settings = host.Settings();
    const bool web = settings.value(Settings::btn_filebrowser_filter_web_Checked) ||
                     !settings.value(Settings::btn_filebrowser_filter_all_Checked);
    settings.setValue(Settings::btn_filebrowser_filter_web_Checked, web);
    settings.setValue(Settings::btn_filebrowser_filter_all_Checked, !web);
    return web;
}

void TfrmDockFileBrowser::RestoreState()
{
    SetWebFilter(StoredWebFilter(m_host));
    // Whether the file list's own layout file is whole only the list can tell: one it
    // refuses is kept aside ("filelist_layout.dat") and told with the start's others.
    QByteArray &layout = m_host.FileListLayout();
    // An empty layout means none is stored, and the columns keep their defaults. One that is
    // refused is dropped, and StoreState later puts the current layout in its place.
    if (!layout.isEmpty() && !m_list->header()->restoreState(layout)) {
        layout.clear();
        if (!SettingsFolder.isEmpty())
            StartupDamagedFiles().keep(
                QDir(SettingsFolder).filePath(QStringLiteral("filelist_layout.dat")),
                QStringLiteral("It is not a column layout of the file list"));
    }
    const QString folder = RememberedFolder(m_host);
    if (!folder.isEmpty()) {
        // Shown when the panel first shows; until then it is the selected folder.
        m_pending = folder;
        m_selected = folder;
    }
    // Set once the filter and the folder are in place. From now on the user's moves are remembered
    // and showEvent may activate the panel.
    m_restored = true;
    // If a root was chosen before the state was restored, activate would do nothing, so the
    // remembered folder is selected directly. A hidden panel waits for showEvent.
    if (m_active && !m_pending.isEmpty())
        SelectFolder(m_pending);
    else if (isVisible())
        activate();
}

void TfrmDockFileBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A panel shown by the restored layout waits for the remembered folder.
    if (m_restored)
        activate();
}

void TfrmDockFileBrowser::activate()
{
    if (m_active)
        return;
    // The tree opens on the remembered folder, else on the home folder, so that
    // both views have rows from the first showing on.
    const QString pending = m_pending.isEmpty() ? HomeFolder() : m_pending;
    // SetRoot clears m_pending, which is why the folder was copied beforehand.
    SetRoot(m_root);
    SelectFolder(pending);
}

// Also right for a panel that was never shown: m_selected then still holds the folder from
// RestoreState, which is stored again.
void TfrmDockFileBrowser::StoreState()
{
    rememberFolder();
    m_host.FileListLayout() = m_list->header()->saveState();
}

QMenu *TfrmDockFileBrowser::BuildMenu(QTreeView *view)
{
    auto *menu = new QMenu(this);
    // A menu is made for each request and deletes itself when closed, so a caller may pop it up
    // but must not keep it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(view == m_tree ? QStringLiteral("FileDirMenu")
                                       : QStringLiteral("FileListMenu"));
    const bool files = view == m_list && !SelectedFiles().isEmpty();
    if (files) {
        menu->addAction(m_open);
        menu->addAction(m_insertName);
        menu->addAction(m_insertPath);
        menu->addSeparator();
    }
    const QModelIndex current = view->currentIndex();
    // For the tree the selected folder counts, for the list any selected row, file or not.
    const bool item = view == m_tree ? !SelectedFolder().isEmpty()
                                     : !view->selectionModel()->selectedRows().isEmpty();
    if (item) {
        QAction *rename = menu->addAction(QStringLiteral("Rename"));
        rename->setObjectName(QStringLiteral("FileBrowserRename"));
        // The menu's own event loop runs first: the row may have moved since.
        connect(rename, &QAction::triggered, view, [view, row = QPersistentModelIndex(current)] {
            if (row.isValid())
                view->edit(row);
        });
        QAction *trash = menu->addAction(QStringLiteral("Move to Trash"));
        trash->setObjectName(QStringLiteral("FileBrowserTrash"));
        connect(trash, &QAction::triggered, this, [this, view] { TrashSelected(view); });
        menu->addSeparator();
    }
    // With files selected, the commands for new items go into a submenu. Otherwise they go into
    // the menu itself, which then carries the name FileBrowserNew instead of the one given above.
    QMenu *create = files ? menu->addMenu(QStringLiteral("New")) : menu;
    create->setObjectName(QStringLiteral("FileBrowserNew"));
    fillNewMenu(create, view);
    if (view == m_tree) {
        menu->addSeparator();
        // Found by its object name, so this text must match the one the constructor gives the
        // toolbar's action.
        menu->addAction(findChild<QAction *>(QStringLiteral("btn_filebrowser_refresh")));
    }
    return menu;
}

void TfrmDockFileBrowser::fillNewMenu(QMenu *menu, QTreeView *view)
{
    const bool inTree = view == m_tree;
    // The tree makes its items in its selected folder, the list in the folder it shows.
    const QString folder = inTree ? SelectedFolder() : ListFolder();
    QAction *newFolder = menu->addAction(QStringLiteral("New Folder..."));
    newFolder->setObjectName(QStringLiteral("FileBrowserNewFolder"));
    QAction *newFile = menu->addAction(QStringLiteral("New File..."));
    newFile->setObjectName(QStringLiteral("FileBrowserNewFile"));
    // These two depend on the tree's selected folder in both menus, because NewFolder and NewFile
    // make their item there.
    newFolder->setEnabled(!SelectedFolder().isEmpty());
    newFile->setEnabled(!SelectedFolder().isEmpty());
    connect(newFolder, &QAction::triggered, this, &TfrmDockFileBrowser::NewFolder);
    connect(newFile, &QAction::triggered, this, &TfrmDockFileBrowser::NewFile);
    const QString templates = TFileBrowserRoots::TemplatesFolder();
    const QStringList names = TFileBrowserRoots::Templates(templates);
    if (names.isEmpty())
        return;
    menu->addSeparator();
    for (const QString &name : names) {
        // Drops the last suffix only: "page.tpl.php" is shown as "page.tpl".
        QAction *action = menu->addAction(QFileInfo(name).completeBaseName());
        action->setObjectName(QStringLiteral("FileBrowserTemplate"));
        action->setData(QDir(templates).filePath(name));
        // In the list's menu a template is always offered, as it goes into the folder being shown.
        action->setEnabled(!inTree || !folder.isEmpty());
        connect(action, &QAction::triggered, this, [this, action, inTree] {
            // A template in the tree goes into its selected folder.
            if (inTree)
                showInList(SelectedFolder());
            // NewFromTemplate writes into the list's folder, so for the tree the list has to be
            // moved there first.
            NewFromTemplate(action->data().toString());
        });
    }
}

// Empties the menu before filling it, so entries from the last opening do not pile up. Choosing an
// entry makes its path the root of the tree.
void TfrmDockFileBrowser::fillRootMenu(QMenu *menu, bool network)
{
    menu->clear();
    const QList<TFileBrowserRoot> roots =
        network ? TFileBrowserRoots::NetworkMounts() : TFileBrowserRoots::Volumes();
    for (const TFileBrowserRoot &root : roots) {
        QAction *action = menu->addAction(root.Name);
        // Copied for the lambda, which runs long after the local list of roots is gone.
        const QString path = root.Path;
        connect(action, &QAction::triggered, this, [this, path] { SetRoot(path); });
    }
    // With nothing to offer, the submenu is greyed instead of opening empty.
    menu->setEnabled(!roots.isEmpty());
}
