/*
 * Shows a code library as a tree, searches it, and inserts the chosen entry into the active
 * document or looks it up in the manual. Loading fills m_library, and fillTree() mirrors its nodes
 * as model items that hold the address of their node and its level. Search hits are further items
 * on the same nodes, gathered under an extra root row, so inserting and the popup menu treat them
 * like the original rows. Because the items only point into m_library, the tree has to be refilled
 * whenever its nodes are replaced.
 */
#include "panels/ui/frmcodelibrary.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wrappedmessagebox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

// When set, this receives the warnings in place of the message box (see warn()).
std::function<void(const QString &)> TfrmCodeLibrary::ShowMessage;

namespace {
// The libraries lie in "Data/Libraries" beside the program.
QString codeLibraryFolder()
{
    const QString folder = ProgramFolder.isEmpty() ? ExecutableFolder() : ProgramFolder;
    return QDir(folder).filePath(QStringLiteral("Data/Libraries"));
}

// The pictures of the library nodes, by their number in the files: folder,
// open folder, function, keyword, tag, attribute, property, documentation tag,
// modifier, three spare ones, the last for the Smarty template basics.
struct CodeLibraryPicture
{
    QRgb colour;
    char letter;
};
constexpr CodeLibraryPicture kCodeLibraryPictures[] = {
    {0xffd8a93b, 0},   {0xffe8c15a, 0},   {0xff3b78c4, 'f'}, {0xff7a4fb0, 'k'},
    {0xffc4553b, 't'}, {0xff3b9c6a, 'a'}, {0xff2f8f9e, 'p'}, {0xff8a6d3b, '@'},
    {0xff9e3b8f, '|'}, {0xff777777, 0},   {0xff777777, 0},   {0xff5a8a2f, 's'},
};

QPixmap codeLibraryPixmap(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    // A number outside the table gives an empty transparent picture, so an odd number in a library
    // file costs only the icon.
    if (image < 0 || image >= int(std::size(kCodeLibraryPictures)))
        return pixmap;
    const CodeLibraryPicture &p = kCodeLibraryPictures[image];
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(p.colour));
    // Entries without a letter take this shape, the grey spare ones included.
    if (!p.letter) { // a folder
        painter.drawRoundedRect(QRectF(1, 3, 14, 11), 2, 2);
        painter.drawRect(QRectF(1, 2, 6, 3));
        return pixmap;
    }
    painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar::fromLatin1(p.letter)));
    return pixmap;
}

// Draws the count beside the "Search results" node, in blue.
class CodeLibraryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base class draws the row first and the extra text goes on top, in the space that
        // sizeHint() has added for it.
        QStyledItemDelegate::paint(painter, option, index);
        const QString extra = index.data(TfrmCodeLibrary::StaticTextRole).toString();
        if (extra.isEmpty())
            return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        // The extra text starts after the caption plus 6 pixels: with a caption 90 pixels wide it
        // begins 96 pixels into the text area. sizeHint() adds the same 6, so change both
        // together.
        const int used = opt.fontMetrics.horizontalAdvance(opt.text) + 2 * 3;
        // The view uses one painter for all rows, so the blue pen must not outlast this one.
        painter->save();
        painter->setPen(Qt::blue);
        painter->drawText(text.adjusted(used, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, extra);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString extra = index.data(TfrmCodeLibrary::StaticTextRole).toString();
        if (!extra.isEmpty())
            size.rwidth() += option.fontMetrics.horizontalAdvance(extra) + 6;
        return size;
    }
};
} // namespace

TfrmCodeLibrary::TfrmCodeLibrary(IMainWindowHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , CodeLibFilter(this)
{
    // The order of the steps matters at one point: the selector is filled before its change signal
    // is connected. Adding the first entry already makes it current, and a connected signal would
    // load a library while the panel is still being built.
    setObjectName(QStringLiteral("frmCodeLibraries"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    cb_lib_selector = new QComboBox(this);
    cb_lib_selector->setObjectName(QStringLiteral("cb_lib_selector"));
    cb_lib_selector->setToolTip(QStringLiteral("Code libraries"));
    cb_lib_selector->setMaxVisibleItems(TCodeLibrary::Count);
    for (int i = 0; i < TCodeLibrary::Count; ++i)
        cb_lib_selector->addItem(TCodeLibrary::Caption(i));
    layout->addWidget(cb_lib_selector);

    m_searchBar = new QToolBar(QStringLiteral("Code Libraries - Search"), this);
    m_searchBar->setObjectName(QStringLiteral("tbCodeLibSearch"));
    edtCodeLibSearch = new QLineEdit(m_searchBar);
    edtCodeLibSearch->setObjectName(QStringLiteral("edtCodeLibSearch"));
    edtCodeLibSearch->setClearButtonEnabled(true);
    edtCodeLibSearch->installEventFilter(this);
    m_searchBar->addWidget(edtCodeLibSearch);
    layout->addWidget(m_searchBar);

    CodeLib = new QTreeView(this);
    CodeLib->setObjectName(QStringLiteral("CodeLib"));
    CodeLib->setHeaderHidden(true);
    CodeLib->setModel(&m_model);
    CodeLib->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CodeLib->setUniformRowHeights(true);
    CodeLib->setItemDelegate(new CodeLibraryDelegate(CodeLib));
    CodeLib->setContextMenuPolicy(Qt::CustomContextMenu);
    CodeLib->installEventFilter(this);
    layout->addWidget(CodeLib, 1);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("CodeLibPopup"));
    m_insertItem =
        m_popup->addAction(QStringLiteral("Insert"), this, &TfrmCodeLibrary::InsertFocused);
    m_insertItem->setObjectName(QStringLiteral("CodeLibInsert"));
    m_manualItem = m_popup->addAction(QStringLiteral(" » PHP Manual"));
    m_manualItem->setObjectName(QStringLiteral("CodeLibPhpManual"));
    connect(m_manualItem, &QAction::triggered, this, [this] {
        const QModelIndex current = CodeLib->currentIndex();
        // Rows without a node, such as the search results row, and an invalid index give 0 here,
        // which becomes a null pointer.
        const auto *node =
            reinterpret_cast<const TVirtualTreeNode *>(current.data(NodeRole).value<quintptr>());
        if (node)
            lookUp(node->Value);
    });
    connect(CodeLib, &QWidget::customContextMenuRequested, this, &TfrmCodeLibrary::showPopup);
    connect(CodeLib, &QAbstractItemView::doubleClicked, this, &TfrmCodeLibrary::InsertFocused);

    CodeLibFilter.setObjectName(QStringLiteral("CodeLibFilter"));
    CodeLibFilter.setSingleShot(true);
    CodeLibFilter.setInterval(500);
    connect(&CodeLibFilter, &QTimer::timeout, this, &TfrmCodeLibrary::btnCodeLibSearchClick);
    // Each change of the text restarts the single-shot timer, so the search runs once, 500 ms
    // after the last key, and not for every letter.
    connect(edtCodeLibSearch, &QLineEdit::textChanged, this, [this] { CodeLibFilter.start(); });
    connect(edtCodeLibSearch, &QLineEdit::returnPressed, this, [this] {
        // Return searches at once only while the tree has no current row. Stopping the timer keeps
        // the same search from running a second time.
        if (!edtCodeLibSearch->text().isEmpty() && !CodeLib->currentIndex().isValid()) {
            CodeLibFilter.stop();
            btnCodeLibSearchClick();
        }
    });
    connect(cb_lib_selector, &QComboBox::currentIndexChanged, this,
            &TfrmCodeLibrary::cb_lib_selectorChange);
}

// The maker is handed over before the dock is known, so both share a holder that is filled when
// AddDockPanel returns. make() uses the dock at once, so it must not run earlier than that.
void TfrmCodeLibrary::Register(IMainWindowHost &host)
{
    // Made when its dock first shows; the library is read then, not at start.
    auto dock = std::make_shared<QPointer<QDockWidget>>();
    *dock =
        host.AddDockPanel(QStringLiteral("frmDockCodeLibraries"), QStringLiteral("Code Libraries"),
                          [&host, dock] { return make(host, *dock); });
}

TfrmCodeLibrary *TfrmCodeLibrary::make(IMainWindowHost &host, QDockWidget *dock)
{
    auto *panel = new TfrmCodeLibrary(host, host.Window());
    // The signal can come many times; EnsureLoaded() does nothing once the tree has rows. The
    // panel is the context object, so the connection ends with it.
    connect(dock, &QDockWidget::visibilityChanged, panel, [panel](bool visible) {
        if (visible)
            panel->EnsureLoaded();
    });
    // Made as its dock shows, or just before.
    if (dock->isVisible())
        panel->EnsureLoaded();
    return panel;
}

void TfrmCodeLibrary::EnsureLoaded()
{
    // A load that found no library leaves the tree empty, so the next showing tries again and
    // warns again.
    if (m_model.rowCount() > 0)
        return;
    if (loadLibrary(TCodeLibrary::Php))
        expandFirst();
}

// Returns false only for a missing library, and then leaves the tree's rows alone. A faulty one
// counts as loaded: its nodes are shown first, then its message is told.
bool TfrmCodeLibrary::loadLibrary(int index)
{
    const TCodeLibrary::LoadResult result = m_library.Load(codeLibraryFolder(), index);
    if (result == TCodeLibrary::LoadResult::Missing) {
        warn(TfrmConstants::Text(TfrmConstants::Label::lblCodeLibNotInstalled));
        return false;
    }
    fillTree();
    if (result == TCodeLibrary::LoadResult::Faulty)
        warn(m_library.Message());
    return true;
}

QStandardItem *TfrmCodeLibrary::makeItem(const TVirtualTreeNode &node, int level)
{
    auto *item = new QStandardItem(icon(node.ImageIndex, node.SelectedIndex), node.Value);
    // Only the address is stored, so the node must stay where it is for as long as the item is in
    // the model.
    item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(&node)), NodeRole);
    item->setData(level, LevelRole);
    return item;
}

void TfrmCodeLibrary::fillTree()
{
    CodeLib->setUpdatesEnabled(false);
    m_model.clear();
    // Built without recursion: the library may nest deeply.
    struct Pending
    {
        const QList<TVirtualTreeNode> *nodes;
        QStandardItem *parent;
        int level;
    };
    // Each entry is a list of nodes still to be added, with the item they belong under. A chain A,
    // B, C gets the levels 0, 1 and 2; these levels later decide what an insertion does.
    QList<Pending> pending{{&m_library.Nodes(), m_model.invisibleRootItem(), 0}};
    while (!pending.isEmpty()) {
        // Taking the last entry does not disturb the order of the rows, since each list is
        // appended whole, in its own order, under its own parent.
        const Pending p = pending.takeLast();
        QList<QStandardItem *> row;
        for (const TVirtualTreeNode &node : *p.nodes) {
            QStandardItem *item = makeItem(node, p.level);
            row.append(item);
            // The item's children are added in a later round, when the item itself is already in
            // the model.
            if (!node.Children.isEmpty())
                pending.append({&node.Children, item, p.level + 1});
        }
        for (QStandardItem *item : row)
            p.parent->appendRow(item);
    }
    CodeLib->setUpdatesEnabled(true);
}

void TfrmCodeLibrary::expandFirst()
{
    if (m_model.rowCount() > 0)
        CodeLib->expand(m_model.index(0, 0));
}

void TfrmCodeLibrary::cb_lib_selectorChange(int index)
{
    // The tree takes no input while its items are being replaced.
    CodeLib->setEnabled(false);
    const bool loaded = loadLibrary(index);
    CodeLib->setEnabled(true);
    if (!loaded)
        return;
    expandFirst();
    // Refilling the tree has removed the results row, so the text still in the search field is
    // applied to the new library. With no text this leaves all rows visible.
    btnCodeLibSearchClick();
}

QStandardItem *TfrmCodeLibrary::SearchResults() const
{
    for (int row = 0; row < m_model.rowCount(); ++row) {
        QStandardItem *item = m_model.item(row);
        // Library nodes at the root have level 0; the results row is marked with -1 and so is told
        // apart without comparing captions.
        if (item->data(LevelRole).toInt() < 0)
            return item;
    }
    return nullptr;
}

void TfrmCodeLibrary::btnCodeLibSearchClick()
{
    const QString text = edtCodeLibSearch->text();
    CodeLib->setUpdatesEnabled(false);
    QStandardItem *results = SearchResults();
    // A search hides the library's own root rows and leaves only the results; an empty text shows
    // them again and removes the results row below.
    for (int row = 0; row < m_model.rowCount(); ++row)
        if (m_model.item(row) != results)
            CodeLib->setRowHidden(row, QModelIndex(), !text.isEmpty());
    if (text.isEmpty()) {
        if (results)
            m_model.removeRow(results->row());
        CodeLib->setUpdatesEnabled(true);
        return;
    }
    if (results) {
        // The row itself is reused, so only its old hits go and it keeps its place.
        results->removeRows(0, results->rowCount());
    } else {
        results = new QStandardItem(icon(0, 1), QStringLiteral("Search results"));
        results->setData(-1, LevelRole);
        m_model.appendRow(results);
    }
    const QList<TCodeLibraryHit> hits = m_library.Search(text);
    QList<QStandardItem *> items;
    items.reserve(hits.size());
    for (const TCodeLibraryHit &hit : hits)
        items.append(makeItem(*hit.Node, hit.Level));
    results->appendRows(items);
    // The delegate draws this beside the caption: three hits give "(3)".
    results->setData(QStringLiteral("(%1)").arg(results->rowCount()), StaticTextRole);
    CodeLib->setExpanded(results->index(), true);
    CodeLib->setUpdatesEnabled(true);
}

// TCodeLibrary decides from the library, the node and its level what is to happen; this method
// carries it out. A lookup or nothing to do returns early, so only a real insertion goes on to
// switch to the code view and restart the hint timer.
void TfrmCodeLibrary::InsertFocused()
{
    const QModelIndex current = CodeLib->currentIndex();
    const auto *node =
        reinterpret_cast<const TVirtualTreeNode *>(current.data(NodeRole).value<quintptr>());
    if (!node)
        return;
    IInsertionChannel *channel = m_host.Services().Insertion;
    // The Wrap and Insert cases use the channel without testing it, so Insertion() must choose
    // neither when this is false.
    const bool hasDocument = channel && channel->HasDocument();
    const TCodeLibraryInsertion insertion = TCodeLibrary::Insertion(
        m_library.Index(), *node, current.data(LevelRole).toInt(), hasDocument);
    switch (insertion.Action) {
    case TCodeLibraryInsertion::Kind::None:
        return;
    case TCodeLibraryInsertion::Kind::Lookup:
        lookUp(insertion.Open);
        return;
    case TCodeLibraryInsertion::Kind::Wrap:
        channel->WrapSelection(insertion.Open, insertion.Close);
        break;
    case TCodeLibraryInsertion::Kind::Insert:
        channel->MemoInsert(insertion.Open);
        break;
    }
    if (insertion.Collapse) {
        // The double click that inserted may expand the node after this.
        const QPersistentModelIndex inserted(current);
        // Collapsed now and once more from the event loop. The index is persistent because a
        // refill may remove the row in between; it is then invalid and nothing happens.
        CodeLib->collapse(current);
        QTimer::singleShot(0, this, [this, inserted] {
            if (inserted.isValid())
                CodeLib->collapse(inserted);
        });
    }
    if (IHostDocument *document = m_host.DocumentHost().ActiveDocument())
        document->ShowCodeView();
    // A call just written shows its parameters after the usual pause.
    if (ICodeInsightServices *insight = m_host.Services().CodeInsight)
        if (ICodeManager *manager = insight->CodeManager())
            manager->RestartCodeHintTimer();
}

QAction *TfrmCodeLibrary::lookupAction() const
{
    // The action is found by its object name among all descendants of the main window; renaming it
    // there would end the lookups without a message.
    return m_host.Window()->findChild<QAction *>(QStringLiteral("actLookup"));
}

void TfrmCodeLibrary::lookUp(const QString &word)
{
    // The manual's lookup takes the word from the action's data.
    if (QAction *lookup = lookupAction()) {
        // Set before the trigger, since the handler runs inside trigger().
        lookup->setData(word);
        lookup->trigger();
    }
}

void TfrmCodeLibrary::showPopup(const QPoint &pos)
{
    // The menu acts on the current row; the position serves only to place the menu.
    const QModelIndex current = CodeLib->currentIndex();
    const auto *node =
        reinterpret_cast<const TVirtualTreeNode *>(current.data(NodeRole).value<quintptr>());
    IInsertionChannel *channel = m_host.Services().Insertion;
    m_insertItem->setEnabled(channel && channel->HasDocument());
    const bool manual = m_library.Index() == TCodeLibrary::Php && lookupAction();
    // The manual entry is offered only for a node of level 2 in the PHP library, that is, two
    // steps below a root, and only if the lookup action exists. Search hits keep their level and
    // qualify as well.
    m_manualItem->setVisible(manual && node && current.data(LevelRole).toInt() == 2);
    m_manualItem->setText((node ? node->Value : QString()) + QStringLiteral(" » PHP Manual"));
    // A scroll area reports the position in the coordinates of its viewport, so that is what maps
    // it to the screen, not the tree itself.
    m_popup->popup(CodeLib->viewport()->mapToGlobal(pos));
}

bool TfrmCodeLibrary::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CodeLib && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            InsertFocused();
            // The key is used up here, so the view does not act on it as well.
            return true;
        }
    } else if (watched == edtCodeLibSearch && event->type() == QEvent::MouseButtonPress &&
               !edtCodeLibSearch->text().isEmpty()) {
        if (CodeLib->currentIndex().isValid())
            CodeLib->scrollTo(CodeLib->currentIndex(), QAbstractItemView::PositionAtTop);
        expandFirst();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCodeLibrary::warn(const QString &text)
{
    if (ShowMessage) {
        ShowMessage(text);
        return;
    }
    // Not modal to the application: a missing library never holds up the window.
    auto *box = new TWrappedMessageBox(QMessageBox::Warning, MessageBox::Title(), text,
                                       QMessageBox::Ok, MessageBox::Owner(m_host.Window()));
    // open() returns at once, so the box has to outlive this method and delete itself when it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Rows with the same pair of pictures share one icon, so each pair is painted once however many
// nodes the library has.
QIcon TfrmCodeLibrary::icon(int image, int selected)
{
    // The two numbers are packed into one key, the normal picture in the upper 16 bits: pictures 2
    // and 3 give 2 * 65536 + 3 = 131075. The masks keep a negative number from spilling over into
    // the other half.
    const int key = (image & 0xffff) << 16 | (selected & 0xffff);
    auto it = m_icons.find(key);
    if (it != m_icons.end())
        return *it;
    QIcon result(codeLibraryPixmap(image));
    result.addPixmap(codeLibraryPixmap(selected), QIcon::Selected);
    m_icons.insert(key, result);
    return result;
}
