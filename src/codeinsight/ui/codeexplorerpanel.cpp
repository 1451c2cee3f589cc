#include "codeinsight/ui/codeexplorerpanel.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codeexplorermodel.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorcontrol.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// A small round picture with a letter: the pictures of the explorer's positions.
QIcon ExplorerPicture(int index)
{
    static QHash<int, QIcon> cache;
    if (index < 0)
        return {};
    if (cache.contains(index))
        return cache.value(index);
    struct Look
    {
        int index;
        char letter;
        QRgb colour;
    };
    static const Look looks[] = {
        {0, 'F', 0x607080},  {2, '+', 0xC09030},  {3, '-', 0xC09030},  {4, 'G', 0x808080},
        {5, 'C', 0x3070C0},  {6, 'f', 0x8040A0},  {7, 'v', 0x30A060},  {8, 'k', 0xA06030},
        {11, 'r', 0x806040}, {12, 'R', 0x806040}, {13, 'i', 0x806040}, {14, 'I', 0x806040},
        {15, '?', 0x4060A0}, {20, 'I', 0x2090A0}, {21, 'E', 0x3070C0}, {22, 'i', 0x2090A0},
    };
    QIcon icon;
    for (const Look &look : looks) {
        if (look.index != index)
            continue;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(look.colour));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QLatin1Char(look.letter)));
        p.end();
        icon = QIcon(pixmap);
    }
    cache.insert(index, icon);
    return icon;
}

// The contrast the accessibility guidelines ask of text.
constexpr double kReadableContrast = 4.5;

// Draws a node's picture and text, and its static text after it in the link colour.
class TExplorerNodeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyledItemDelegate::paint(painter, opt, index);
        const QString extra = index.data(TCodeExplorerModel::StaticTextRole).toString();
        if (extra.isEmpty())
            return;
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int x = textRect.left() + opt.fontMetrics.horizontalAdvance(opt.text) + 8;
        // The palette's link colour, on the row's own background: readable on a dark
        // palette as on a light one, and on a selected row.
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor background =
            opt.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QColor colour = selected ? opt.palette.color(QPalette::HighlightedText)
                                       : ColourContrast::Readable(opt.palette.color(QPalette::Link),
                                                                  background, kReadableContrast);
        painter->save();
        painter->setPen(colour);
        painter->drawText(QRect(x, textRect.top(), textRect.width(), textRect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, extra);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString extra = index.data(TCodeExplorerModel::StaticTextRole).toString();
        if (!extra.isEmpty())
            size.rwidth() += option.fontMetrics.horizontalAdvance(extra) + 8;
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QIcon icon = ExplorerPicture(index.data(TCodeExplorerModel::ImageIndexRole).toInt());
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
    }
};

QString ExplorerNodePath(const QString &path, const QModelIndex &index)
{
    return path + QLatin1Char('\x1f') + index.data().toString();
}

// The toolbar's lists of the file, made off the window's thread: a file of many thousands
// of classes took the window a long moment to list after each key. Only the names and
// their places are made: the declarations, with texts the boxes never show, took a large
// file's copy tens of megabytes.
struct TBoxLists
{
    TCodeExplorerNames Classes;
    TCodeExplorerNames Functions;

    static std::function<void(const TCodeItem *)> Into(TCodeExplorerNames &names)
    {
        return [&names](const TCodeItem *item) { names.Append(item); };
    }

    void Make(const TCodeFileContainer &file)
    {
        const TCodePhpFileContainer *php = file.Php;
        if (!php) {
            TCodeDeclarationLookup::VisitFileItems(&file, CodeKindBit(cikClass), Into(Classes));
            TCodeDeclarationLookup::VisitFileItems(&file, CodeKindBit(cikFunction),
                                                   Into(Functions));
            return;
        }
        // The methods of a file of many classes are listed in parts on a few threads, each
        // part the methods of a run of classes, then joined in the order FileItems gives.
        std::vector<const TCodeItem *> objects;
        for (int list : {int(cplClasses), int(cplInterfaces)}) {
            for (const TCodeItem *object : php->Items(list))
                objects.push_back(object);
        }
        constexpr size_t perPart = 8192;
        const size_t parts = std::clamp<size_t>(
            (objects.size() + perPart - 1) / perPart, 1,
            std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        std::vector<TCodeExplorerNames> methods(parts);
        const auto listPart = [&](size_t part) {
            const size_t from = part * objects.size() / parts;
            const size_t to = (part + 1) * objects.size() / parts;
            const auto into = Into(methods[part]);
            for (size_t i = from; i < to; ++i)
                TCodeDeclarationLookup::VisitListItems(objects[i]->Class.Members, cplFunctions,
                                                       into);
        };
        std::vector<std::thread> helpers;
        for (size_t part = 1; part < parts; ++part)
            helpers.emplace_back(listPart, part);
        // The classes meanwhile, beside the first part.
        Classes.Names.reserve(php->Items(cplClasses).count());
        Classes.Places.reserve(php->Items(cplClasses).count());
        TCodeDeclarationLookup::VisitFileItems(&file, CodeKindBit(cikClass), Into(Classes));
        listPart(0);
        for (std::thread &helper : helpers)
            helper.join();
        // Sized first: a list that grows copies what it holds each time.
        qsizetype count = php->Items(cplFunctions).count();
        for (const TCodeExplorerNames &part : methods)
            count += part.Names.size();
        Functions.Names.reserve(count);
        Functions.Places.reserve(count);
        TCodeDeclarationLookup::VisitListItems(php, cplFunctions, Into(Functions));
        for (TCodeExplorerNames &part : methods) {
            Functions.Names.append(std::move(part.Names));
            Functions.Places.append(std::move(part.Places));
        }
    }
    void Give(TCodeExplorerSnapshot &snapshot, const TCodeExplorerSnapshot *last)
    {
        const bool same = last && last->HasBoxLists && last->FileName == snapshot.FileName;
        snapshot.BoxClassNames = std::exchange(Classes, {});
        snapshot.BoxClassNames.CompareWith(same ? &last->BoxClassNames : nullptr);
        snapshot.BoxFunctionNames = std::exchange(Functions, {});
        snapshot.BoxFunctionNames.CompareWith(same ? &last->BoxFunctionNames : nullptr);
        snapshot.HasBoxLists = true;
    }
};

} // namespace

struct TCodeExplorerPanel::TThreadTexts
{
    std::mutex Lock;
    TCodeExplorerTexts Texts;
    // The parse thread's last copy of the current file.
    std::shared_ptr<const TCodeExplorerSnapshot> Last;
};

TCodeExplorerPanel::TCodeExplorerPanel(TEditorCodeManager &manager, IMainWindowHost *host,
                                       QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_host(host)
    , m_model(new TCodeExplorerModel(this))
    , m_filter(new QLineEdit(this))
    , m_tree(new QTreeView(this))
    , m_threadTexts(std::make_shared<TThreadTexts>())
{
    m_threadTexts->Texts = TCodeExplorerTexts::Current();
    // The copy of a large file's declarations is made beside its parse, off the window's
    // thread. The panel may go first: the hook holds only the texts.
    m_manager.Manager().SetPrepareCurrentResult([texts = m_threadTexts](TCodeFileContainer *file) {
        TCodeExplorerTexts current;
        {
            std::lock_guard lock(texts->Lock);
            current = texts->Texts;
        }
        // Both read the file only; the lists are made beside the copy.
        TBoxLists lists;
        std::thread listing([&lists, file] { lists.Make(*file); });
        auto snapshot =
            std::make_shared<TCodeExplorerSnapshot>(BuildCodeExplorerSnapshot(*file, current));
        listing.join();
        // Compared here with the last one, so that the window merges only what changed.
        std::shared_ptr<const TCodeExplorerSnapshot> last;
        {
            std::lock_guard lock(texts->Lock);
            last = texts->Last;
        }
        snapshot->Compare(last.get());
        lists.Give(*snapshot, last.get());
        {
            std::lock_guard lock(texts->Lock);
            texts->Last = snapshot;
        }
        file->ExplorerSnapshot = std::move(snapshot);
    });
    setObjectName(QStringLiteral("frmCodeExplorerPanel"));
    m_filter->setObjectName(QStringLiteral("CodeExplorerFilter"));
    m_filter->setClearButtonEnabled(true);
    m_tree->setObjectName(QStringLiteral("CodeExplorer"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setItemDelegate(new TExplorerNodeDelegate(m_tree));
    m_tree->installEventFilter(this);
    // Hints show as soon as the mouse rests on a node, without the usual pause.
    m_tree->setMouseTracking(true);
    m_tree->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree);

    // The model's insertions bring the view their open state (the filter's results too).
    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_model->SetFilter(text, true); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TCodeExplorerPanel::RowsInserted);
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_syncing)
            return;
        m_model->SetExpanded(index, true);
        // What the view did not show it was not told: the open state below comes now.
        SyncView(index);
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (m_syncing)
            return;
        // The search results never close, nor does the file's node while it shows.
        const TCodeNodeType type = m_model->NodeType(index);
        if (type == cntRootFilter || (type == cntRoot && m_model->FilterText().isEmpty())) {
            m_tree->setExpanded(index, true);
            return;
        }
        m_model->SetExpanded(index, false);
    });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // Read first: a jump to another file replaces the tree's nodes.
        const TCodeExplorerEntry *entry = m_model->Entry(index);
        QString include;
        if (m_model->NodeType(index) == cntIncludeFile && entry && !entry->Dynamic) {
            const QString name = QString::fromUtf8(entry->Name);
            include = QFileInfo(name).isAbsolute()
                          ? name
                          : QFileInfo(m_model->FileName()).dir().filePath(name);
        }
        NodeActivated(index);
        // A plain include opens the included file beside the current one.
        if (!include.isEmpty() && m_host)
            m_host->OpenDocument(QDir::cleanPath(include));
    });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Only the user's moves: an update that moves the current node leaves the
                // editor where the user types.
                if (!current.isValid() || !m_tree->hasFocus())
                    return;
                if (m_autoExpandOnSelect && m_model->rowCount(current) > 0)
                    m_tree->setExpanded(current, true);
                // Another file opens on a double click or Enter, not under a passing click.
                const TCodeNodeType type = m_model->NodeType(current);
                if (type != cntClassExtends && type != cntClassImplement
                    && type != cntInterfaceExtend)
                    GotoNode(current, Editor());
            });
    OnGotoFile = [this](const QList<TCodeDeclaration> &found) {
        if (found.size() == 1) {
            OpenDeclaration(found.first());
            return;
        }
        QList<TSearchListItem> items;
        for (const TCodeDeclaration &d : found)
            items << TSearchListItem{d.FileName, d.Column + 1, d.Line + 1};
        const int chosen = ChooseDeclaration ? ChooseDeclaration(items) : -1;
        if (chosen >= 0 && chosen < found.size())
            OpenDeclaration(found.at(chosen));
    };
    // The search part's code-item pick list; without it the first item is taken.
    ChooseDeclaration = [this](const QList<TSearchListItem> &items) {
        ISearchTemplateServices *search = m_host ? m_host->Services().SearchTemplates : nullptr;
        if (!search)
            return items.isEmpty() ? -1 : 0;
        int index = -1;
        return search->SelectItem(items, index) ? index : -1;
    };
    m_model->OnUpdateTree = [this](const QString &fileName) {
        if (!fileName.isEmpty() && fileName == m_restoreFile) {
            m_restoreFile.clear();
            const QSet<QString> open = m_states.value(fileName);
            // Every node above a saved one.
            QSet<QString> above;
            for (const QString &saved : open) {
                for (qsizetype at = saved.lastIndexOf(QLatin1Char('\x1f')); at > 0;
                     at = saved.lastIndexOf(QLatin1Char('\x1f'), at - 1))
                    above.insert(saved.left(at));
            }
            for (int row = 0; row < m_model->rowCount(); ++row)
                RestoreState(m_model->index(row, 0), QString(), open, above);
            SyncView(QModelIndex());
        }
        if (OnTreeUpdated)
            OnTreeUpdated(fileName);
    };
}

TCodeExplorerPanel::~TCodeExplorerPanel()
{
    m_model->OnUpdateTree = nullptr;
}

void TCodeExplorerPanel::SetOptions(const TCodeExplorerOptions &options)
{
    const std::pair<bool, TCodeNodeType> groups[] = {
        {options.ExpandDependencies, cntIncludedFiles},
        {options.ExpandFunctions, cntFunctions},
        {options.ExpandVariables, cntVariables},
        {options.ExpandConsts, cntConsts},
        {options.ExpandClasses, cntClasses},
        {options.ExpandInterfaces, cntInterfaces},
        {options.ExpandClassImplements, cntClassImplements},
        {options.ExpandInterfaceExtends, cntInterfaceExtends},
    };
    TCodeNodeTypes open = 0;
    for (const auto &[on, type] : groups) {
        if (on)
            open |= TCodeNodeTypes(1) << type;
    }
    m_model->AutoExpandNode = open;
    m_model->SetShowFunctionParams(options.ShowFunctionParams);
    m_autoExpandOnSelect = options.AutoExpandOnSelect;
}

EditorControl *TCodeExplorerPanel::Editor() const
{
    return m_manager.CurrentEditor();
}

void TCodeExplorerPanel::Refresh()
{
    // A closed editor leaves no current file behind, and no report of it either.
    bool parsed = false;
    TCodeExplorerSnapshot snapshot;
    const TCodeExplorerTexts texts = TCodeExplorerTexts::Current();
    {
        std::lock_guard lock(m_threadTexts->Lock);
        m_threadTexts->Texts = texts;
    }
    m_manager.Manager().ReadCurrentFile([&](TCodeFileContainer *file) {
        // Made by the parse thread unless the file became current after its parse or the
        // language changed since.
        if (file->ExplorerSnapshot && file->ExplorerSnapshot->Texts == texts)
            snapshot = *file->ExplorerSnapshot;
        else
            snapshot = BuildCodeExplorerSnapshot(*file, texts);
        // The copy keeps the name of its parse; a save under another name since renamed
        // the file, and the tree shows that name at once.
        snapshot.FileName = file->FileName;
        parsed = true;
    });
    if (!parsed) {
        // The file is being parsed again (a key, a requeue): its tree stays until the new
        // result comes, rather than empty meanwhile.
        if (m_model->Built() && !m_model->FileName().isEmpty() &&
            m_manager.Manager().CurrentFileName() == m_model->FileName())
            return;
        SaveState();
        if (m_model->Built())
            m_model->Clear();
        // A closed file's copy goes with its tree: for a large file it is tens of megabytes.
        std::lock_guard lock(m_threadTexts->Lock);
        m_threadTexts->Last.reset();
        return;
    }
    m_model->SetTexts(texts);
    const bool otherFile = m_model->Built() && snapshot.FileName != m_model->FileName();
    if (otherFile)
        SaveState();
    // The saved state goes back once the tree is whole.
    if ((otherFile || !m_model->Built()) && m_states.contains(snapshot.FileName))
        m_restoreFile = snapshot.FileName;
    else if (snapshot.FileName != m_restoreFile)
        m_restoreFile.clear();
    m_syncing = true;
    m_model->UpdateTree(snapshot);
    m_syncing = false;
}

void TCodeExplorerPanel::SaveState()
{
    if (!m_model->Built() || m_model->FileName().isEmpty())
        return;
    QSet<QString> open;
    for (int row = 0; row < m_model->rowCount(); ++row)
        CollectState(m_model->index(row, 0), QString(), open);
    m_states.insert(m_model->FileName(), open);
}

void TCodeExplorerPanel::CollectState(const QModelIndex &parent, const QString &path,
                                      QSet<QString> &open) const
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex child = m_model->index(row, 0, parent);
        const QString childPath = ExplorerNodePath(path, child);
        if (m_model->IsExpanded(child))
            open.insert(childPath);
        // Members never made were never opened or closed by anyone; a class whose members
        // were made is marked, so that they are made again when the state goes back.
        if (!m_model->ChildrenMade(child))
            continue;
        switch (m_model->NodeType(child)) {
        case cntClass:
        case cntInterface:
        case cntTrait:
        case cntEnum:
            open.insert(childPath + QLatin1Char('\x1f') + QLatin1Char('\x1e'));
            break;
        default:
            break;
        }
        CollectState(child, childPath, open);
    }
}

void TCodeExplorerPanel::RestoreState(const QModelIndex &parent, const QString &path,
                                      const QSet<QString> &open, const QSet<QString> &above)
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex child = m_model->index(row, 0, parent);
        const QString childPath = ExplorerNodePath(path, child);
        if (m_model->hasChildren(child))
            m_model->SetExpanded(child, open.contains(childPath));
        // Members not made yet take their first state when made, unless some were saved.
        if (m_model->ChildrenMade(child) || above.contains(childPath))
            RestoreState(child, childPath, open, above);
    }
}

void TCodeExplorerPanel::SyncView(const QModelIndex &parent)
{
    const bool syncing = m_syncing;
    m_syncing = true;
    SyncExpansion(parent, 0, m_model->rowCount(parent) - 1);
    m_syncing = syncing;
}

// The view keeps the model's open state only where it can show it: below open nodes.
// Closed nodes are left alone until they open, so that a long file's closed classes cost
// the view nothing (each open node is a persistent index, which every removal visits).
void TCodeExplorerPanel::SyncExpansion(const QModelIndex &parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex child = m_model->index(row, 0, parent);
        const bool open = m_model->IsExpanded(child);
        // Closed on both sides: nothing below is asked for (a class's members are made
        // only when shown).
        if (!open && !m_tree->isExpanded(child))
            continue;
        const int rows = m_model->rowCount(child);
        if (rows == 0)
            continue;
        if (m_tree->isExpanded(child) != open)
            m_tree->setExpanded(child, open);
        if (open)
            SyncExpansion(child, 0, rows - 1);
    }
}

void TCodeExplorerPanel::RowsInserted(const QModelIndex &parent, int first, int last)
{
    for (QModelIndex above = parent.parent(); above.isValid(); above = above.parent()) {
        if (!m_tree->isExpanded(above))
            return;
    }
    const bool syncing = m_syncing;
    m_syncing = true;
    bool open = true;
    if (parent.isValid()) {
        open = m_model->IsExpanded(parent);
        if (m_tree->isExpanded(parent) != open)
            m_tree->setExpanded(parent, open);
    }
    if (open)
        SyncExpansion(parent, first, last);
    m_syncing = syncing;
}

bool TCodeExplorerPanel::GotoNode(const QModelIndex &index, EditorControl *editor)
{
    const TCodeNodeType type = m_model->NodeType(index);
    const TCodeExplorerEntry *entry = m_model->Entry(index);
    if (!entry)
        return false;
    switch (type) {
    case cntClassExtends:
    case cntClassImplement:
    case cntInterfaceExtend: {
        QByteArray name = m_model->HeritageName(index);
        // A qualified name is declared under its last part.
        name = name.mid(name.lastIndexOf('\\') + 1);
        if (name.isEmpty() || !OnGotoFile)
            return false;
        const QList<TCodeDeclaration> found = FindClassLike(name, type != cntClassExtends);
        if (found.isEmpty())
            return false;
        OnGotoFile(found);
        return true;
    }
    case cntIncludeFile:
    case cntFunction:
    case cntConst:
    case cntVariable:
    case cntClass:
    case cntTrait:
    case cntEnum:
    case cntClassContructor:
    case cntClassDestructor:
    case cntInterface:
    case cntJSFunction:
    case cntJSVariable:
    case cntCSSClass:
    case cntCSSId:
        break;
    default:
        return false;
    }
    if (!editor || entry->Y < 1)
        return false;
    const int line = qMin(entry->Y - 1, editor->lineCount() - 1);
    const long start = editor->positionAt(line, qMax(0, entry->X - 1));
    long end = start + entry->Name.size();
    if (type == cntIncludeFile && !entry->Dynamic) {
        end = start + entry->Name.size() + 2; // the path with its quotes
    } else if (type == cntIncludeFile) {
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, start);
        const long wordStart =
            editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, start, long(true));
        end = editor->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, start, long(true));
        editor->setSelectionPositions(wordStart, end);
        editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
        return true;
    }
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor->setSelectionPositions(qMin(end, length), start);
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    return true;
}

QList<TCodeDeclaration> TCodeExplorerPanel::FindClassLike(const QByteArray &name,
                                                          bool interface) const
{
    QList<TCodeDeclaration> found;
    const int list = interface ? cplInterfaces : cplClasses;
    m_manager.Manager().ReadParsedFiles(
        [&](TCodeManager::TCodeFileRecord &record, bool) {
            const TCodePhpFileContainer *php = record.Container ? record.Container->Php : nullptr;
            if (!php)
                return;
            for (const TCodeItem *item : php->Items(list)) {
                // PHP's class names ignore letter case.
                if (QString::fromUtf8(item->Name)
                        .compare(QString::fromUtf8(name), Qt::CaseInsensitive) != 0)
                    continue;
                for (const TCodeItem *same = item; same; same = same->Next) {
                    TCodeDeclaration d;
                    d.Name = QString::fromUtf8(same->Name);
                    d.FileName = record.Container->FileName;
                    d.Line = same->Y - 1;
                    d.Column = same->X - 1;
                    found << d;
                }
            }
        },
        false);
    return found;
}

void TCodeExplorerPanel::OpenDeclaration(const TCodeDeclaration &declaration)
{
    if (EditorControl *editor = Editor(); editor && declaration.FileName == m_model->FileName()) {
        const long start = editor->positionAt(declaration.Line, declaration.Column);
        editor->setSelectionPositions(start + declaration.Name.toUtf8().size(), start);
        editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
        editor->setFocus();
        return;
    }
    if (m_host)
        m_host->DocumentHost().OpenFileAtColumn(declaration.FileName, declaration.Line + 1,
                                                declaration.Column);
}

void TCodeExplorerPanel::NodeActivated(const QModelIndex &index)
{
    EditorControl *editor = Editor();
    const TCodeNodeType type = m_model->NodeType(index);
    // The index is gone after a jump into another file.
    GotoNode(index, editor);
    // After the click has been handled: the tree takes the focus on the click itself.
    if (editor && type != cntClassExtends && type != cntClassImplement &&
        type != cntInterfaceExtend)
        QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
}

bool TCodeExplorerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            m_tree->currentIndex().isValid()) {
            NodeActivated(m_tree->currentIndex());
            return true;
        }
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        const QPoint pos = move->position().toPoint();
        const QModelIndex index = m_tree->indexAt(pos);
        const QString hint = index.data(Qt::ToolTipRole).toString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(move->globalPosition().toPoint(), hint, m_tree->viewport(),
                               m_tree->visualRect(index));
    }
    return QWidget::eventFilter(watched, event);
}
