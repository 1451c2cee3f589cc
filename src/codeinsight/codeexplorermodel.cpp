/*
 * Presents the declarations of one parsed file as a Qt item tree with two roots: the whole tree,
 * and a flat copy of what matches the filter. UpdateTree takes a snapshot and turns its lists into
 * merge steps; RunSlice works them off in time slices, then applies the filter and calls
 * OnUpdateTree. The merge walks a list beside the nodes already there, so a declaration that stays
 * keeps its node, and with it its open state and its index pointer. Nodes may be hidden or
 * detached, which leaves them in memory without a row, so row numbers and signals are worked out
 * from the visible nodes alone. The groups and members of a class are made when a view or the
 * filter first asks for them.
 */
#include "codeinsight/codeexplorermodel.h"

#include "codeinsight/codeitem.h"

#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>

// A row of the tree, or a node that could become one. Its parent's Children own it, and model
// indexes carry its bare address, so a node must not be freed or replaced without the matching row
// signals.
struct TCodeExplorerModel::TNode
{
    TCodeNodeType Type = cntNone;
    TNode *Parent = nullptr;
    std::vector<std::unique_ptr<TNode>> Children;
    // A hidden node stays in Children but has no row. Whoever flips this must adjust the parent's
    // HiddenChildren as well, or the row numbers of the siblings after it go wrong.
    bool Hidden = false;
    bool Expanded = false;
    // Entry may be dereferenced only while this is set; EntryOf gives an empty entry otherwise.
    bool HasEntry = false;
    // A class at the top whose groups and members wait until they are asked for.
    bool MembersPending = false;
    // Set once MakeMembers has run. It tells TakeEntry to merge a new entry into the existing
    // member groups instead of putting the work off again.
    bool MembersMade = false;
    // Built apart from the tree, to go in with its new siblings in one insertion.
    bool Detached = false;
    int Index = 0; // which implemented or extended interface
    // How many of Children have Hidden set; the row count is Children.size() less this.
    int HiddenChildren = 0;
    // The place among the siblings, kept for the children below ValidPositions: rows and
    // parents are asked for all the time, and counting them was quadratic in long groups.
    mutable size_t Position = 0;
    // Position is right for the children below this index and stale from it on.
    mutable size_t ValidPositions = 0;
    // Shared with the snapshot it came from.
    TCodeExplorerEntryRef Entry;
};

// One group and the list it has to match. Items points into the snapshot held by the same job, and
// Group is a bare pointer into the tree, so a step must outlive neither.
struct TCodeExplorerModel::TMergeStep
{
    TNode *Group = nullptr;
    const QList<TCodeExplorerEntryRef> *Items = nullptr;
    TCodeNodeType Type = cntNone;
    // What the group shows already: its first Head and last Tail nodes stay as they are.
    TCodeExplorerUnchanged Unchanged;
};

// A merge that can pause between two slices: which group is being worked on, how far it has come
// in the nodes and items, and the new nodes not yet inserted.
struct TCodeExplorerModel::TUpdateJob
{
    // The job's own copy. The steps point into its lists, so it must stay unchanged once they are
    // filled.
    TCodeExplorerSnapshot Snapshot;
    std::vector<TMergeStep> Steps;
    size_t Step = 0;
    // Whether the current step has its starting values (Rows, Open, Node, Item); cleared when the
    // step ends, kept over a pause.
    bool Started = false;
    // The next node to compare and, below, the next item: both belong to the current group and go
    // on from here in the next slice.
    size_t Node = 0;
    qsizetype Item = 0;
    int Rows = 0; // the group's rows and state before its merge
    bool Open = false;
    // New nodes made for the group's place Node, not in the tree yet: a run of new names
    // goes in with one insertion however many slices made it, so that a view lays out a
    // long group once rather than after every slice.
    std::vector<std::unique_ptr<TNode>> Run;
};

namespace {

using TExplorerNode = TCodeExplorerModel::TNode;

// The entry a node shows; an empty one for a group.
const TCodeExplorerEntry &EntryOf(const TExplorerNode *node)
{
    static const TCodeExplorerEntry none;
    return node->HasEntry ? *node->Entry : none;
}

constexpr TCodeNodeTypes ExplorerTypeBit(TCodeNodeType type)
{
    return TCodeNodeTypes(1) << type;
}

// Node types whose picture depends on being open, which is why SetExpanded has them repainted and
// ImageIndex tests them first.
bool IsExplorerGroup(TCodeNodeType type)
{
    switch (type) {
    case cntNone:
    case cntIncludedFiles:
    case cntFunctions:
    case cntConsts:
    case cntVariables:
    case cntClasses:
    case cntInterfaces:
    case cntTraits:
    case cntEnums:
    case cntInterfaceExtend:
    case cntJSFunctions:
    case cntJSVariables:
    case cntCSSClasses:
    case cntCSSIds:
        return true;
    default:
        return false;
    }
}

// The node types that stand for one declaration: the filter copies them, hints explain them.
bool IsExplorerDeclaration(TCodeNodeType type)
{
    switch (type) {
    case cntIncludeFile:
    case cntFunction:
    case cntConst:
    case cntVariable:
    case cntClass:
    case cntInterface:
    case cntTrait:
    case cntEnum:
    case cntJSFunction:
    case cntJSVariable:
    case cntCSSClass:
    case cntCSSId:
        return true;
    default:
        return false;
    }
}

// Types that StaticText follows with the number of their rows. A PHP or script variable is among
// them because its children are its further occurrences; a class is not.
bool ExplorerShowsChildCount(TCodeNodeType type)
{
    switch (type) {
    case cntIncludedFiles:
    case cntFunctions:
    case cntConsts:
    case cntVariables:
    case cntVariable:
    case cntClasses:
    case cntInterfaces:
    case cntTraits:
    case cntEnums:
    case cntJSFunctions:
    case cntJSVariables:
    case cntJSVariable:
    case cntCSSClasses:
    case cntCSSIds:
        return true;
    default:
        return false;
    }
}

// The place in Children, hidden siblings included. The first call after a change renumbers from
// the first stale child to the end: with 5 children and ValidPositions 2, children 2, 3 and 4 get
// their numbers, and later calls just read them. The node must have a parent, so the top node must
// not be passed.
size_t ExplorerPositionOf(const TExplorerNode *node)
{
    const TExplorerNode *parent = node->Parent;
    if (parent->ValidPositions < parent->Children.size()) {
        for (size_t i = parent->ValidPositions; i < parent->Children.size(); ++i)
            parent->Children[i]->Position = i;
        parent->ValidPositions = parent->Children.size();
    }
    return node->Position;
}

// The children from position on moved.
void ExplorerChildrenMoved(TExplorerNode *parent, size_t position)
{
    parent->ValidPositions = std::min(parent->ValidPositions, position);
}

int ExplorerVisibleChildCount(const TExplorerNode *node)
{
    return int(node->Children.size()) - node->HiddenChildren;
}

// Whether a node showing a shows b with the same text: where it is and its hint are read
// when asked for, the views keep nothing of them. A line typed above many declarations
// moves them all, and must not make the views repaint and re-measure them all.
bool SameExplorerLook(const TCodeExplorerEntry &a, const TCodeExplorerEntry &b)
{
    return a.Name == b.Name && a.Signature == b.Signature && a.Dynamic == b.Dynamic &&
           a.IncludeKind == b.IncludeKind && a.ParentName == b.ParentName &&
           a.Heritage == b.Heritage;
}

} // namespace

// A slice stops once its time is used, but never before it did some work: a small file
// is always merged in one go.
class TCodeExplorerModel::TSlice
{
public:
    // The clock runs from construction, so a slice has to be made right before the work it limits.
    explicit TSlice(int ms)
        : m_ms(ms)
    {
        m_clock.start();
    }
    // The first 256 steps pass without a look at the clock. A run of 256 new nodes uses them up:
    // the call before it counts 1 and Count adds 255, so the next call makes 257 and checks the
    // time.
    bool Expired() { return ++m_steps > 256 && m_clock.elapsed() >= m_ms; }
    // Further nodes made in one step.
    void Count(qsizetype nodes) { m_steps += int(nodes); }

private:
    QElapsedTimer m_clock;
    int m_ms;
    int m_steps = 0;
};

TCodeExplorerModel::TCodeExplorerModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_top(std::make_unique<TNode>())
{
    m_fileTitle = m_texts.Untitled;
    FilterTimer.setSingleShot(true);
    // Quarter of a second after the last keystroke, as SetFilter restarts the timer with each
    // delayed change.
    FilterTimer.setInterval(250);
    connect(&FilterTimer, &QTimer::timeout, this, [this] { ApplyFilter(); });
    m_sliceTimer.setSingleShot(true);
    // With no interval the timer fires once the event loop gets round to it, so input and painting
    // get a turn between two slices.
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, [this] { RunSlice(); });
}

// Defined here because TNode and TUpdateJob are complete only in this file, and destroying a
// unique_ptr needs the complete type.
TCodeExplorerModel::~TCodeExplorerModel() = default;

// ---- node bookkeeping: every change a view can see goes through these ----

TCodeExplorerModel::TNode *TCodeExplorerModel::NodeOf(const QModelIndex &index) const
{
    // An invalid index, or one of another model, means the top node, as Qt uses the invalid index
    // for the invisible root. Methods that need a real row must check isValid themselves.
    if (!index.isValid() || index.model() != this)
        return m_top.get();
    return static_cast<TNode *>(index.internalPointer());
}

// Whether views can know of the node: neither it nor an ancestor is hidden or detached, and the
// chain of parents ends at the top node. Signals are sent just for such nodes; a null node, or one
// in a tree built apart, gives false.
bool TCodeExplorerModel::Exposed(const TNode *node) const
{
    for (; node; node = node->Parent) {
        if (node == m_top.get())
            return true;
        if (node->Hidden || node->Detached)
            return false;
    }
    return false;
}

// The row a node put at position would get. With children A, hidden B and C, position 2 gives row
// 1. A position past the end counts as the end.
int TCodeExplorerModel::VisibleCountBefore(const TNode *parent, size_t position) const
{
    position = std::min(position, parent->Children.size());
    // Hidden nodes are a few groups among few siblings: long groups never hold one.
    if (parent->HiddenChildren == 0)
        return int(position);
    int row = 0;
    for (size_t i = 0; i < position; ++i)
        row += parent->Children[i]->Hidden ? 0 : 1;
    return row;
}

int TCodeExplorerModel::VisibleRow(const TNode *node) const
{
    return VisibleCountBefore(node->Parent, ExplorerPositionOf(node));
}

// The top node and nodes without a row give the invalid index, so the result can be handed to Qt
// as a parent without a further test.
QModelIndex TCodeExplorerModel::IndexOf(const TNode *node) const
{
    if (!node || node == m_top.get() || !Exposed(node))
        return {};
    return createIndex(VisibleRow(node), 0, const_cast<TNode *>(node));
}

// Position counts hidden siblings too, unlike the row announced to the views. A node that goes in
// hidden, or under an unexposed parent, sends no signal.
TCodeExplorerModel::TNode *TCodeExplorerModel::InsertNode(TNode *parent, size_t position,
                                                          TCodeNodeType type, bool hidden)
{
    auto node = std::make_unique<TNode>();
    node->Type = type;
    node->Parent = parent;
    node->Hidden = hidden;
    node->Expanded = (AutoExpandNode & ExplorerTypeBit(type)) != 0;
    TNode *raw = node.get();
    const bool signal = !hidden && Exposed(parent);
    // Taken before the insertion, while Children still match what the views know.
    const int row = VisibleCountBefore(parent, position);
    if (signal)
        beginInsertRows(IndexOf(parent), row, row);
    parent->Children.insert(parent->Children.begin() + qsizetype(position), std::move(node));
    ExplorerChildrenMoved(parent, position);
    if (hidden)
        ++parent->HiddenChildren;
    if (signal)
        endInsertRows();
    return raw;
}

// Makes nodes for the items from up to, but not including, to and appends them to run. Detached
// makes Exposed false, so TakeEntry can fill them without signals. Parent is set all the same,
// since TakeEntry reads it to tell a class at the top from others.
void TCodeExplorerModel::MakeRun(TNode *group, const QList<TCodeExplorerEntryRef> &items,
                                 qsizetype from, qsizetype to, TCodeNodeType type,
                                 std::vector<std::unique_ptr<TNode>> &run)
{
    run.reserve(run.size() + size_t(to - from));
    for (qsizetype i = from; i < to; ++i) {
        auto node = std::make_unique<TNode>();
        node->Type = type;
        node->Parent = group;
        node->Detached = true;
        node->Expanded = (AutoExpandNode & ExplorerTypeBit(type)) != 0;
        TakeEntry(node.get(), items.at(i));
        run.push_back(std::move(node));
    }
}

// Moves a finished run into the group with one signal pair: 3 nodes at row 4 are announced as rows
// 4 to 6. Run nodes are not hidden, so its size is the number of rows. The run is left empty,
// ready for the next one.
void TCodeExplorerModel::PutRun(TNode *group, size_t position,
                                std::vector<std::unique_ptr<TNode>> &run)
{
    if (run.empty())
        return;
    const bool signal = Exposed(group);
    const int row = VisibleCountBefore(group, position);
    if (signal)
        beginInsertRows(IndexOf(group), row, row + int(run.size()) - 1);
    // Cleared before endInsertRows, because views may ask for indexes of the new nodes from there,
    // and a detached node has none.
    for (auto &node : run)
        node->Detached = false;
    group->Children.insert(group->Children.begin() + qsizetype(position),
                           std::make_move_iterator(run.begin()),
                           std::make_move_iterator(run.end()));
    ExplorerChildrenMoved(group, position);
    run.clear();
    if (signal)
        endInsertRows();
}

void TCodeExplorerModel::InsertRun(TNode *group, size_t position,
                                   const QList<TCodeExplorerEntryRef> &items, qsizetype from,
                                   qsizetype to, TCodeNodeType type)
{
    std::vector<std::unique_ptr<TNode>> run;
    MakeRun(group, items, from, to, type, run);
    PutRun(group, position, run);
}

void TCodeExplorerModel::DeleteNode(TNode *parent, size_t position)
{
    DeleteRun(parent, position, position + 1);
}

// Removes the children from up to, but not including, to, with their subtrees; to is cut to the
// size and an empty range does nothing.
void TCodeExplorerModel::DeleteRun(TNode *parent, size_t from, size_t to)
{
    to = std::min(to, parent->Children.size());
    if (from >= to)
        return;
    int hidden = 0;
    for (size_t i = from; i < to; ++i)
        hidden += parent->Children[i]->Hidden ? 1 : 0;
    // With children 0 to 4, range 1 to 4 and child 2 hidden, first is 1 and last is 1 + 3 - 1 - 1
    // = 2: two rows for three nodes. If all in the range are hidden, last falls below first and no
    // signal is sent.
    const int first = VisibleCountBefore(parent, from);
    const int last = first + int(to - from) - hidden - 1;
    const bool signal = last >= first && Exposed(parent);
    if (signal)
        beginRemoveRows(IndexOf(parent), first, last);
    parent->Children.erase(parent->Children.begin() + qsizetype(from),
                           parent->Children.begin() + qsizetype(to));
    parent->HiddenChildren -= hidden;
    ExplorerChildrenMoved(parent, from);
    if (signal)
        endRemoveRows();
}

void TCodeExplorerModel::DeleteChildren(TNode *parent, size_t from)
{
    DeleteRun(parent, from, parent->Children.size());
}

// To the views, hiding is a removal and showing an insertion, though the node and its subtree stay
// in Children with their state.
void TCodeExplorerModel::SetHidden(TNode *node, bool hidden)
{
    if (node->Hidden == hidden)
        return;
    const int count = hidden ? 1 : -1;
    // The views know nothing of this parent's rows, so just the flag and the count change,
    // together.
    if (!Exposed(node->Parent)) {
        node->Hidden = hidden;
        node->Parent->HiddenChildren += count;
        return;
    }
    // Right for both directions: it counts the visible siblings before the node, not the node
    // itself.
    const int row = VisibleRow(node);
    const QModelIndex parent = IndexOf(node->Parent);
    if (hidden) {
        beginRemoveRows(parent, row, row);
        // The flag and the count change between the begin and end calls, since rowCount must give
        // the old number before and the new one after.
        node->Hidden = true;
        node->Parent->HiddenChildren += count;
        endRemoveRows();
    } else {
        beginInsertRows(parent, row, row);
        node->Hidden = false;
        node->Parent->HiddenChildren += count;
        endInsertRows();
    }
}

// Asks the views to read a row again. It may be called on any node: the top node and nodes without
// a row are skipped.
void TCodeExplorerModel::Changed(TNode *node)
{
    if (node == m_top.get() || !Exposed(node))
        return;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

// Walks the nodes already made; a class whose members are still pending has none below it, and the
// walk makes none.
void TCodeExplorerModel::ChangedSubtree(TNode *node)
{
    Changed(node);
    for (const auto &child : node->Children)
        ChangedSubtree(child.get());
}

// ---- updates ----

void TCodeExplorerModel::AddRootGroups()
{
    // The order here is the order on screen. UpdateTree finds the groups by their type, so a new
    // group needs a case there as well, or it stays empty.
    for (TCodeNodeType type :
         {cntIncludedFiles, cntClasses, cntFunctions, cntVariables, cntConsts, cntInterfaces})
        InsertNode(m_root, m_root->Children.size(), type);
    // Shown once the file declares one.
    for (TCodeNodeType type : {cntTraits, cntEnums})
        InsertNode(m_root, m_root->Children.size(), type, true);
    // Open before their groups go in: a view follows the state of what is inserted.
    TNode *js = InsertNode(m_root, m_root->Children.size(), cntJavascript);
    js->Expanded = true;
    InsertNode(js, 0, cntJSFunctions);
    InsertNode(js, 1, cntJSVariables);
    TNode *css = InsertNode(m_root, m_root->Children.size(), cntCSS);
    css->Expanded = true;
    InsertNode(css, 0, cntCSSClasses);
    InsertNode(css, 1, cntCSSIds);
}

// The first five groups start hidden and UpdatePhpGroups shows those the class or interface has.
// The last three are visible even when empty, and hasChildren counts on that while the members are
// pending.
void TCodeExplorerModel::AddObjectGroups(TNode *node)
{
    for (TCodeNodeType type : {cntClassExtends, cntClassImplements, cntInterfaceExtends,
                               cntClassContructor, cntClassDestructor})
        InsertNode(node, node->Children.size(), type, true);
    for (TCodeNodeType type : {cntFunctions, cntVariables, cntConsts})
        InsertNode(node, node->Children.size(), type);
}

// Called before the children of a node are counted, indexed or searched; nodes that are not
// pending return at once.
void TCodeExplorerModel::MakeMembers(TNode *node) const
{
    if (!node->MembersPending)
        return;
    // Asked for by a view or a query, maybe from a const one: the rows were never
    // counted, so they come without a signal (a detached node's subtree sends none).
    auto *self = const_cast<TCodeExplorerModel *>(this);
    node->MembersPending = false;
    node->MembersMade = true;
    // The former value is put back at the end, so a node that was already detached stays so.
    const bool detached = node->Detached;
    node->Detached = true;
    self->AddObjectGroups(node);
    // The unpacked scope lasts just for this call; the nodes keep what they need of it through the
    // entry refs they take.
    self->UpdatePhpGroups(node, UnpackCodeExplorerMembers(node->Entry->Members, m_hintTexts),
                          &node->Entry);
    node->Detached = detached;
}

// Starts showing a snapshot. The first call builds both roots and the fixed groups, later ones
// reuse them. A small file is merged completely before this returns, a large one goes on from
// m_sliceTimer.
void TCodeExplorerModel::UpdateTree(const TCodeExplorerSnapshot &snapshot)
{
    if (!m_root) {
        m_root = InsertNode(m_top.get(), 0, cntRoot);
        m_root->Expanded = true;
        m_filterRoot = InsertNode(m_top.get(), 1, cntRootFilter, true);
        AddRootGroups();
    } else if (!m_filterText.isEmpty()) {
        // The matches shown belong to the state before this update; RunSlice fills them in anew
        // after the last step.
        DeleteChildren(m_filterRoot);
    }
    // Only a tree that shows the base whole can leave the shared entries alone.
    const bool fromBase = snapshot.Base != 0 && snapshot.Base == m_shown && !m_job;
    // Zero means the tree shows no snapshot whole. RunSlice stores the serial after the last step,
    // and until then a snapshot based on it is merged in full.
    m_shown = 0;
    m_fileName = snapshot.FileName;
    m_fileTitle = QFileInfo(snapshot.FileName).fileName();
    m_hintTexts = snapshot.Texts;
    Changed(m_root);
    Changed(m_filterRoot);
    // A newer snapshot replaces what is left of the last one: the merge goes from the
    // tree as it stands.
    auto job = std::make_unique<TUpdateJob>();
    job->Snapshot = snapshot;
    // The steps take addresses in the job's copy, not in the caller's snapshot, which may be gone
    // by the next slice. Moving the job into m_job leaves the copy where it is.
    const TCodeExplorerSnapshot &s = job->Snapshot;
    for (const auto &child : m_root->Children) {
        TNode *group = child.get();
        switch (group->Type) {
        case cntIncludedFiles:
            // In file order, short: at once.
            OpenGroup(group);
            ReuseChildren(group, s.Php.Includes, cntIncludeFile);
            Changed(group);
            break;
        case cntClasses:
            // Just noted here; the group is first touched when RunSlice reaches its step.
            job->Steps.push_back({group, &s.Php.Classes, cntClass, {}});
            break;
        case cntFunctions:
            job->Steps.push_back({group, &s.Php.Functions, cntFunction, {}});
            break;
        case cntVariables:
            job->Steps.push_back({group, &s.Php.Variables, cntVariable, {}});
            break;
        case cntConsts:
            job->Steps.push_back({group, &s.Php.Consts, cntConst, {}});
            break;
        case cntInterfaces:
            job->Steps.push_back({group, &s.Php.Interfaces, cntInterface, {}});
            break;
        case cntTraits:
            job->Steps.push_back({group, &s.Php.Traits, cntTrait, {}});
            break;
        case cntEnums:
            job->Steps.push_back({group, &s.Php.Enums, cntEnum, {}});
            break;
        case cntJavascript:
        case cntCSS:
            // These two hold their groups one level deeper, so their steps are added from the
            // inner nodes.
            for (const auto &inner : group->Children) {
                const QList<TCodeExplorerEntryRef> *items = nullptr;
                TCodeNodeType type = cntNone;
                switch (inner->Type) {
                case cntJSFunctions:
                    items = &s.JsFunctions;
                    type = cntJSFunction;
                    break;
                case cntJSVariables:
                    items = &s.JsVariables;
                    type = cntJSVariable;
                    break;
                case cntCSSClasses:
                    items = &s.CssClasses;
                    type = cntCSSClass;
                    break;
                case cntCSSIds:
                    items = &s.CssIds;
                    type = cntCSSId;
                    break;
                default:
                    continue;
                }
                job->Steps.push_back({inner.get(), items, type, {}});
            }
            break;
        default:
            break;
        }
    }
    if (fromBase) {
        // Lists and Unchanged run in the same order, so the place of the step's list among the
        // first gives its entry in the second.
        const auto lists = s.Lists();
        for (TMergeStep &step : job->Steps) {
            const auto at = std::find(lists.begin(), lists.end(), step.Items);
            if (at == lists.end())
                continue;
            const TCodeExplorerUnchanged u = s.Unchanged[at - lists.begin()];
            // Head 10 and tail 5 need at least 15 nodes and 15 items, or the two ends would
            // overlap. A group that fails this keeps zeros and is merged from end to end.
            if (qsizetype(step.Group->Children.size()) >= u.Head + u.Tail &&
                step.Items->size() >= u.Head + u.Tail)
                step.Unchanged = u;
        }
    }
    // A job still under way is dropped here, with any run of nodes it had not inserted yet.
    m_job = std::move(job);
    m_sliceTimer.stop();
    RunSlice();
}

// Works on the current job until it is done or the time is used up, then leaves the rest to the
// timer. Without a job it does nothing, so a leftover timer event does no harm.
void TCodeExplorerModel::RunSlice()
{
    if (!m_job)
        return;
    TSlice slice(SliceMs);
    TUpdateJob &job = *m_job;
    while (job.Step < job.Steps.size()) {
        const TMergeStep &step = job.Steps[job.Step];
        if (!job.Started) {
            // Remembered over all slices of the group, to tell at the end whether its count or its
            // picture has to be repainted.
            job.Rows = ExplorerVisibleChildCount(step.Group);
            job.Open = step.Group->Expanded;
            OpenGroup(step.Group);
            job.Started = true;
            // The merge starts behind the unchanged head: with Head 10 both cursors start at 10.
            job.Node = size_t(step.Unchanged.Head);
            job.Item = step.Unchanged.Head;
        }
        // Node, Item and Run are passed by reference and hold the place when this returns false.
        // With SliceMs at 0 no slice is passed and the group is merged to its end.
        if (!MergeGroupSlice(step.Group, *step.Items, step.Type, job.Node, job.Item,
                             SliceMs > 0 ? &slice : nullptr, size_t(step.Unchanged.Tail),
                             &job.Run)) {
            Changed(step.Group); // the count so far
            m_sliceTimer.start();
            return;
        }
        // Traits and enums have their group shown just while the file declares some; this waits
        // for the merge, so the group appears with its rows.
        if (step.Type == cntTrait || step.Type == cntEnum)
            SetHidden(step.Group, step.Items->isEmpty());
        if (ExplorerVisibleChildCount(step.Group) != job.Rows || step.Group->Expanded != job.Open)
            Changed(step.Group);
        ++job.Step;
        job.Started = false;
    }
    // The serial is read before the job goes, since job refers into m_job.
    m_shown = job.Snapshot.Serial;
    m_job.reset();
    if (!m_filterText.isEmpty())
        ApplyFilter();
    // Called once for a finished update, after the filter, so a listener finds the final tree. A
    // job replaced by a newer snapshot does not get here.
    if (OnUpdateTree)
        OnUpdateTree(m_fileName);
}

// Completes a pending merge at once by running it without a time limit, for callers that need the
// whole tree now. The slice time is put back afterwards.
void TCodeExplorerModel::FinishUpdate()
{
    const int ms = SliceMs;
    SliceMs = 0;
    RunSlice();
    SliceMs = ms;
}

// Brings the groups of a class or interface in line with its unpacked members, in one go. The
// owner's entry decides which of the constructor, destructor, extends and implements groups show;
// without an owner they are hidden.
void TCodeExplorerModel::UpdatePhpGroups(TNode *node, const TCodeExplorerScope &scope,
                                         const TCodeExplorerEntryRef *ownerRef)
{
    const TCodeExplorerEntry *owner = ownerRef ? ownerRef->get() : nullptr;
    const bool isClass = owner && owner->IsClass;
    const bool isInterface = owner && !owner->IsClass;
    for (const auto &child : node->Children) {
        TNode *group = child.get();
        // Compared after the switch: a group is repainted for its count or picture just when one
        // of them changed.
        const int rows = ExplorerVisibleChildCount(group);
        const bool open = group->Expanded;
        OpenGroup(group);
        switch (group->Type) {
        case cntIncludedFiles:
            ReuseChildren(group, scope.Includes, cntIncludeFile);
            break;
        case cntFunctions:
            MergeGroup(group, scope.Functions, cntFunction);
            break;
        case cntConsts:
            MergeGroup(group, scope.Consts, cntConst);
            break;
        case cntVariables:
            MergeGroup(group, scope.Variables, cntVariable);
            break;
        case cntClasses:
            MergeGroup(group, scope.Classes, cntClass);
            break;
        case cntInterfaces:
            MergeGroup(group, scope.Interfaces, cntInterface);
            break;
        case cntTraits:
        case cntEnums: {
            const QList<TCodeExplorerEntryRef> &items =
                group->Type == cntTraits ? scope.Traits : scope.Enums;
            MergeGroup(group, items, group->Type == cntTraits ? cntTrait : cntEnum);
            SetHidden(group, items.isEmpty());
            break;
        }
        case cntClassContructor:
            SetGroupEntry(group, isClass ? &owner->Constructor : nullptr,
                          isClass && owner->Constructor);
            break;
        case cntClassDestructor:
            SetGroupEntry(group, isClass ? &owner->Destructor : nullptr,
                          isClass && owner->Destructor);
            break;
        // The node shares the class's own entry, from which NodeText and HeritageName take
        // ParentName.
        case cntClassExtends:
            SetGroupEntry(group, ownerRef, isClass && !owner->ParentName.isEmpty());
            break;
        case cntClassImplements:
        case cntInterfaceExtends: {
            // Either flag implies an owner, and it is tested first, so Heritage is not read
            // through a null pointer.
            const bool shown = (group->Type == cntClassImplements ? isClass : isInterface) &&
                               !owner->Heritage.isEmpty();
            if (shown) {
                const TCodeNodeType type =
                    group->Type == cntClassImplements ? cntClassImplement : cntInterfaceExtend;
                // One ref to the same entry for each inherited name; Index tells the children
                // apart. A class with two interfaces gets two children with Index 0 and 1, which
                // read Heritage.at(0) and at(1).
                QList<TCodeExplorerEntryRef> names;
                for (qsizetype i = 0; i < owner->Heritage.size(); ++i)
                    names << *ownerRef;
                ReuseChildren(group, names, type);
                // New nodes start with Index 0, so those after the first get their number here and
                // are repainted with the right name.
                for (size_t i = 0; i < group->Children.size(); ++i) {
                    if (group->Children[i]->Index == int(i))
                        continue;
                    group->Children[i]->Index = int(i);
                    Changed(group->Children[i].get());
                }
            } else {
                DeleteChildren(group);
            }
            SetGroupEntry(group, ownerRef, shown);
            break;
        }
        default:
            continue;
        }
        // The count and the picture.
        if (ExplorerVisibleChildCount(group) != rows || group->Expanded != open)
            Changed(group);
    }
}

// Shows the node with this entry or hides it. A hidden node keeps its last entry, harmless as it
// has no row.
void TCodeExplorerModel::SetGroupEntry(TNode *node, const TCodeExplorerEntryRef *entry, bool shown)
{
    if (shown && entry && *entry) {
        const bool sameLook = node->HasEntry && SameExplorerLook(*node->Entry, **entry);
        // Set before SetHidden shows the node, so that the views read the new text as the row
        // appears.
        node->Entry = *entry;
        node->HasEntry = true;
        if (!sameLook)
            Changed(node);
    }
    SetHidden(node, !(shown && entry && *entry));
}

// Applies to the types in AutoExpandNode: an empty group opens again, one closed with children in
// it stays closed. Other types keep their state.
void TCodeExplorerModel::OpenGroup(TNode *group)
{
    // A group the user closed stays closed while it has children. Decided before the merge,
    // so that a view sees the state with the first rows.
    if ((AutoExpandNode & ExplorerTypeBit(group->Type)) &&
        (group->Expanded || group->Children.empty()))
        group->Expanded = true;
}

void TCodeExplorerModel::MergeGroup(TNode *group, const QList<TCodeExplorerEntryRef> &items,
                                    TCodeNodeType type)
{
    size_t n = 0;
    qsizetype i = 0;
    MergeGroupSlice(group, items, type, n, i, nullptr, 0, nullptr);
}

// Walks items and nodes side by side, both in CompareCodeNames order. Nodes a, c, d and items a,
// b, d: a is kept, b goes in before c, c is deleted because d sorts after it, and d is kept.
// Returns false when the slice is over; n, i and run must then be passed unchanged to the next
// call.
bool TCodeExplorerModel::MergeGroupSlice(TNode *group, const QList<TCodeExplorerEntryRef> &items,
                                         TCodeNodeType type, size_t &n, qsizetype &i, TSlice *slice,
                                         size_t tail, std::vector<std::unique_ptr<TNode>> *run)
{
    // New names and names gone come in runs (a file opened, a block pasted or deleted):
    // each run is one insertion or removal for the views. A sliced merge makes a run's
    // nodes into run, which goes in before the node at n once the run ends. The last tail
    // nodes and items are the same and stay out of it.
    constexpr qsizetype longestStep = 256;
    const auto putRun = [&] {
        if (!run || run->empty())
            return;
        // PutRun empties the run, so its size is taken first; n then moves past the new nodes to
        // the one it stood for before.
        const size_t count = run->size();
        PutRun(group, n, *run);
        n += count;
    };
    const auto addRun = [&](qsizetype to) {
        if (run) {
            MakeRun(group, items, i, to, type, *run);
        } else {
            InsertRun(group, n, items, i, to, type);
            n += size_t(to - i);
        }
        // One less than the nodes made, because Expired already counts one for this turn of the
        // loop.
        if (slice)
            slice->Count(to - i - 1);
        // Moved last, since the lines above still need the old start.
        i = to;
    };
    const qsizetype itemEnd = items.size() - qsizetype(tail);
    while (i < itemEnd) {
        if (slice && slice->Expired())
            return false;
        // Worked out in each turn, as insertions and deletions change the size while the tail
        // stays. The tail must not exceed the number of children, which UpdateTree checks before
        // it sets one.
        const size_t nodeEnd = group->Children.size() - tail;
        // No node is left to compare with, so the remaining items are all new.
        if (n >= nodeEnd) {
            addRun(slice ? std::min(itemEnd, i + longestStep) : itemEnd);
            continue;
        }
        const TNode *node = group->Children[n].get();
        const int order = CompareCodeNames(items.at(i)->Name, node->Entry->Name);
        // Same name and type: the node stays and takes the new entry. Equal names pair off one by
        // one, so a second item of that name needs a second node or gets a new one.
        if (order == 0 && node->Type == type) {
            // Before the node is used, as the waiting run belongs in front of it and moves n.
            putRun();
            TakeEntry(group->Children[n].get(), items.at(i));
            ++n;
            ++i;
        } else if (order < 0) {
            // Collects the items that sort before this node, so that they become one run.
            qsizetype to = i + 1;
            while (to < itemEnd && (!slice || to - i < longestStep) &&
                   CompareCodeNames(items.at(to)->Name, node->Entry->Name) < 0)
                ++to;
            addRun(to);
        } else {
            putRun();
            // The node at n is known to be gone. The range grows until a node matches the item or
            // sorts after it; the item itself is not used up and meets the node at n in the next
            // turn.
            size_t end = n + 1;
            while (end < nodeEnd) {
                const TNode *next = group->Children[end].get();
                const int o = CompareCodeNames(items.at(i)->Name, next->Entry->Name);
                if (o < 0 || (o == 0 && next->Type == type))
                    break;
                ++end;
            }
            DeleteRun(group, n, end);
        }
    }
    // The last run goes in front of the tail, and nodes still left before the tail match no item.
    putRun();
    DeleteRun(group, n, group->Children.size() - tail);
    return true;
}

// Matches by place instead of by name, for lists that are not sorted by name. With 3 nodes and 5
// items, three nodes take new entries and two are added; with fewer items the surplus nodes go.
void TCodeExplorerModel::ReuseChildren(TNode *parent, const QList<TCodeExplorerEntryRef> &items,
                                       TCodeNodeType type)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        TNode *node = size_t(i) < parent->Children.size()
                          ? parent->Children[size_t(i)].get()
                          : InsertNode(parent, parent->Children.size(), type);
        // A node just inserted has no entry yet, so TakeEntry reports it changed and the views
        // then read its text.
        TakeEntry(node, items.at(i));
    }
    DeleteChildren(parent, size_t(items.size()));
}

// Gives a node its entry and brings the children that follow from it up to date: the locals of a
// function, the occurrences of a variable, the members of a class. An equal entry ends it early,
// with the subtree left alone.
void TCodeExplorerModel::TakeEntry(TNode *node, const TCodeExplorerEntryRef &ref)
{
    const TCodeExplorerEntry &entry = *ref;
    // Typing changes a few declarations of many: the others keep their nodes untouched.
    if (node->HasEntry &&
        (node->Entry.get() == ref.get() || SameCodeExplorerEntry(*node->Entry, entry))) {
        node->Entry = ref; // the one the snapshot shown holds, so that one copy stays
        return;
    }
    // Compared before Entry is replaced; the signal waits until the children are done.
    const bool sameLook = node->HasEntry && SameExplorerLook(*node->Entry, entry);
    node->Entry = ref;
    node->HasEntry = true;
    switch (node->Type) {
    case cntFunction:
        MergeGroup(node, entry.Locals, cntVariable);
        break;
    case cntVariable:
    case cntJSVariable:
        ReuseChildren(node, entry.Occurrences, node->Type);
        break;
    case cntClass:
    case cntInterface:
    case cntTrait:
    case cntEnum:
        // Class bodies at the top only: their members hold no classes. Merged where they
        // were made, else left for when they are asked for.
        if (node->Parent && node->Parent->Parent == m_root) {
            if (node->MembersMade) {
                UpdatePhpGroups(node, UnpackCodeExplorerMembers(entry.Members, m_hintTexts),
                                &node->Entry);
            } else {
                // Set again harmlessly on a class still pending: MakeMembers unpacks whichever
                // entry the node holds by then.
                node->MembersPending = true;
            }
        }
        break;
    default:
        break;
    }
    if (!sameLook)
        Changed(node);
}

void TCodeExplorerModel::Clear()
{
    FilterTimer.stop();
    // The job goes first, as its steps point to groups that are about to be handed away.
    m_job.reset();
    m_shown = 0;
    m_sliceTimer.stop();
    beginResetModel();
    // A large file's tree takes a long moment to free: that is done on a worker, the
    // nodes being nobody's from here.
    auto gone = std::make_shared<std::vector<std::unique_ptr<TNode>>>(std::move(m_top->Children));
    m_top->Children.clear();
    m_top->HiddenChildren = 0;
    m_top->ValidPositions = 0;
    // Both pointed into the nodes handed away. With m_root null the next UpdateTree builds the
    // roots and groups again; the filter text is kept for it.
    m_root = nullptr;
    m_filterRoot = nullptr;
    m_fileName.clear();
    endResetModel();
    if (!gone->empty())
        QThreadPool::globalInstance()->start([gone] { gone->clear(); });
    if (OnUpdateTree)
        OnUpdateTree(QString());
}

void TCodeExplorerModel::SetShowFunctionParams(bool show)
{
    if (m_showParams == show)
        return;
    // Texts are not stored but formed in NodeText, so having the rows read again is all the switch
    // needs.
    m_showParams = show;
    ChangedSubtree(m_top.get());
}

// ---- the filter ----

void TCodeExplorerModel::SetFilter(const QString &text, bool delayed)
{
    // Both sides are compared in upper case, so a filter that differs from the last one just in
    // case counts as unchanged.
    const QString upper = text.toUpper();
    if (upper == m_filterText)
        return;
    // A waiting delayed filter is dropped first; the branches below decide whether one is started
    // again.
    FilterTimer.stop();
    // Kept while no file is shown: the first update applies it.
    m_filterText = upper;
    if (!Built())
        return;
    if (m_filterText.isEmpty()) {
        DeleteChildren(m_filterRoot);
        // The whole tree is shown before the results are hidden, so the top level is not without a
        // row in between.
        SetHidden(m_root, false);
        SetHidden(m_filterRoot, true);
    } else if (delayed) {
        FilterTimer.start();
    } else {
        ApplyFilter();
    }
}

// Appends a copy of each matching declaration below node to target. Groups are passed through, not
// copied, so the result is flat apart from the occurrences of variables. Target must be outside
// the tree, as no signals are sent.
void TCodeExplorerModel::CopyMatches(TNode *node, TNode *target)
{
    for (const auto &child : node->Children) {
        TNode *c = child.get();
        // A search has to look into classes nobody opened yet, so filtering makes the members of
        // those it passes.
        MakeMembers(c);
        const bool matches = IsExplorerDeclaration(c->Type) && c->HasEntry &&
                             QString::fromUtf8(c->Entry->Name).toUpper().contains(m_filterText);
        if (!matches) {
            CopyMatches(c, target);
            continue;
        }
        auto copy = std::make_unique<TNode>();
        copy->Type = c->Type;
        copy->Parent = target;
        copy->HasEntry = true;
        copy->Entry = c->Entry;
        copy->Index = c->Index;
        copy->Expanded = true;
        const bool variable = c->Type == cntVariable || c->Type == cntJSVariable;
        if (variable && !c->Children.empty()) {
            // The occurrences that match become children of the copy, and the search does not go
            // below the variable, or they would be listed a second time.
            for (const auto &occurrence : c->Children) {
                if (!QString::fromUtf8(occurrence->Entry->Name).toUpper().contains(m_filterText))
                    continue;
                auto inner = std::make_unique<TNode>();
                inner->Type = occurrence->Type;
                inner->Parent = copy.get();
                inner->HasEntry = occurrence->HasEntry;
                inner->Entry = occurrence->Entry;
                copy->Children.push_back(std::move(inner));
            }
            target->Children.push_back(std::move(copy));
            continue;
        }
        target->Children.push_back(std::move(copy));
        // Further matches go to the same target: a matching method of a matching class is listed
        // after the class, not under it.
        CopyMatches(c, target);
    }
}

// Rebuilds the results and puts them in place of the whole tree. Does nothing without a filter
// text or a tree.
void TCodeExplorerModel::ApplyFilter()
{
    if (m_filterText.isEmpty() || !Built())
        return;
    FilterTimer.stop();
    DeleteChildren(m_filterRoot);
    // Collected apart and inserted in one step: one insertion for the views.
    TNode collected;
    CopyMatches(m_root, &collected);
    // With no matches last would be -1, which is no valid range for beginInsertRows.
    if (!collected.Children.empty()) {
        const bool signal = Exposed(m_filterRoot);
        const int last = int(collected.Children.size()) - 1;
        if (signal)
            beginInsertRows(IndexOf(m_filterRoot), 0, last);
        for (auto &child : collected.Children) {
            // The copies still name the local node as their parent, which is gone when this
            // returns.
            child->Parent = m_filterRoot;
            m_filterRoot->Children.push_back(std::move(child));
        }
        if (signal)
            endInsertRows();
    }
    m_filterRoot->Expanded = true;
    // Shown before the whole tree is hidden, so that the views keep a row at the top throughout.
    SetHidden(m_filterRoot, false);
    // The row shows the number of matches, so it is repainted even when the root was already
    // visible.
    Changed(m_filterRoot);
    SetHidden(m_root, true);
}

// ---- queries ----

bool TCodeExplorerModel::IsExpanded(const QModelIndex &index) const
{
    // The open state lives in the node, not in a view, which is how it outlasts hiding and
    // merging. Without the check an invalid index would read the top node.
    return index.isValid() && NodeOf(index)->Expanded;
}

void TCodeExplorerModel::SetExpanded(const QModelIndex &index, bool expanded)
{
    if (!index.isValid())
        return;
    TNode *node = NodeOf(index);
    if (node->Expanded == expanded)
        return;
    node->Expanded = expanded;
    // Group pictures show the state.
    if (IsExplorerGroup(node->Type))
        Changed(node);
}

TCodeNodeType TCodeExplorerModel::NodeType(const QModelIndex &index) const
{
    return index.isValid() ? NodeOf(index)->Type : cntNone;
}

// The pointer is good while the node keeps this entry; a later update may replace it, so callers
// should not hold on to it.
const TCodeExplorerEntry *TCodeExplorerModel::Entry(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    const TNode *node = NodeOf(index);
    return node->HasEntry ? node->Entry.get() : nullptr;
}

// The inherited name a row stands for: the parent for an extends row, the one at Index for a row
// below an implements or extends group. Other rows give an empty name.
QByteArray TCodeExplorerModel::HeritageName(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const TNode *node = NodeOf(index);
    if (!node->HasEntry)
        return {};
    if (node->Type == cntClassExtends)
        return node->Entry->ParentName;
    if ((node->Type == cntClassImplement || node->Type == cntInterfaceExtend) && node->Index >= 0 &&
        node->Index < node->Entry->Heritage.size())
        return node->Entry->Heritage.at(node->Index);
    return {};
}

QModelIndex TCodeExplorerModel::RootIndex() const
{
    // Invalid before the first update and while the results are shown, since the whole tree is
    // hidden then.
    return IndexOf(m_root);
}

QModelIndex TCodeExplorerModel::FilterRootIndex() const
{
    // Valid just while the filter results are shown.
    return IndexOf(m_filterRoot);
}

// Looks depth first in row order, each row before its children and those before the next sibling.
// The text must equal NodeText, without the count StaticText adds. Asking for rows makes pending
// members, so classes on the way are filled.
QModelIndex TCodeExplorerModel::FindText(const QString &text, const QModelIndex &parent) const
{
    for (int row = 0; row < rowCount(parent); ++row) {
        const QModelIndex child = index(row, 0, parent);
        if (NodeText(NodeOf(child)) == text)
            return child;
        const QModelIndex below = FindText(text, child);
        if (below.isValid())
            return below;
    }
    return {};
}

QString TCodeExplorerModel::NodeText(const TNode *node) const
{
    // Groups without an entry get the empty one, so the cases below can read fields without a
    // test.
    const TCodeExplorerEntry &entry = EntryOf(node);
    const QString name = QString::fromUtf8(entry.Name);
    switch (node->Type) {
    case cntRoot:
        return m_fileTitle;
    case cntRootFilter:
        return m_texts.SearchResultsIn + QLatin1Char(' ') + m_fileTitle;
    case cntIncludedFiles:
        return m_texts.Dependencies;
    case cntFunctions:
    case cntJSFunctions:
        return m_texts.Functions;
    case cntFunction:
    case cntJSFunction:
        // The plain name is the fallback where no signature was recorded.
        return m_showParams && !entry.Signature.isEmpty() ? entry.Signature : name;
    case cntConsts:
        return m_texts.Consts;
    case cntVariables:
    case cntJSVariables:
        return m_texts.Variables;
    case cntVariable:
        return QLatin1Char('$') + name;
    case cntClasses:
        return m_texts.Classes;
    case cntClassContructor:
        return m_texts.ClassConstructor;
    case cntClassDestructor:
        return m_texts.ClassDestructor;
    case cntClassExtends:
        return m_texts.Extends + QStringLiteral(": ") + QString::fromUtf8(entry.ParentName);
    case cntClassImplements:
        return m_texts.Implements;
    case cntClassImplement:
    case cntInterfaceExtend:
        return node->Index < entry.Heritage.size()
                   ? QString::fromUtf8(entry.Heritage.at(node->Index))
                   : QString();
    case cntInterfaces:
        return m_texts.Interfaces;
    case cntTraits:
        return m_texts.Traits;
    case cntEnums:
        return m_texts.Enums;
    case cntInterfaceExtends:
        return m_texts.Extends;
    case cntJavascript:
        return QStringLiteral("JavaScript");
    case cntCSS:
        return QStringLiteral("CSS");
    case cntCSSClasses:
        return QStringLiteral("Classes");
    case cntCSSIds:
        return QStringLiteral("IDs");
    case cntCSSClass:
        return QLatin1Char('.') + name;
    case cntCSSId:
        return QLatin1Char('#') + name;
    case cntIncludeFile:
    case cntConst:
    case cntClass:
    case cntInterface:
    case cntTrait:
    case cntEnum:
    case cntJSVariable:
        return name;
    case cntNone:
        break;
    }
    return {};
}

// The text shown beside the name. A functions group with 12 rows gives (12) and an empty one
// nothing, while the results root gives (0) too, to say that nothing matched.
QString TCodeExplorerModel::StaticText(const TNode *node) const
{
    if (node->Type == cntRootFilter)
        return QStringLiteral("(%1)").arg(ExplorerVisibleChildCount(node));
    if (node->Type == cntIncludeFile)
        return EntryOf(node).Dynamic ? QStringLiteral("(%1)").arg(m_texts.Dynamic) : QString();
    if (ExplorerShowsChildCount(node->Type) && !node->Children.empty())
        return QStringLiteral("(%1)").arg(ExplorerVisibleChildCount(node));
    return {};
}

int TCodeExplorerModel::ImageIndex(const TNode *node) const
{
    // An expanded group without children gets the closed picture, so both the count and the open
    // state call for a repaint.
    if (IsExplorerGroup(node->Type))
        return node->Expanded && !node->Children.empty() ? 3 : 2;
    switch (node->Type) {
    case cntRoot:
        return 0;
    case cntJavascript:
    case cntCSS:
    case cntClassContructor:
    case cntClassDestructor:
        return 4;
    case cntClass:
    case cntTrait:
    case cntEnum:
        return 5;
    case cntFunction:
    case cntJSFunction:
    case cntCSSClass:
    case cntCSSId:
        return 6;
    case cntVariable:
    case cntJSVariable:
        return 7;
    case cntConst:
        return 8;
    case cntIncludeFile: {
        static const int kinds[4] = {13, 14, 11, 12};
        const int kind = EntryOf(node).IncludeKind;
        // Kinds 0 to 3 pick from the table, so kind 2 gives 11; any other value gives -1, as do
        // node types without a case.
        return kind >= 0 && kind < 4 ? kinds[kind] : -1;
    }
    case cntRootFilter:
        return 15;
    case cntClassImplements:
    case cntInterface:
    case cntInterfaceExtends:
        return 20;
    case cntClassExtends:
        return 21;
    case cntClassImplement:
        return 22;
    default:
        return -1;
    }
}

// ---- the model interface ----

QModelIndex TCodeExplorerModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    // Creating the members here means a row can be asked of a class without calling rowCount
    // first.
    TNode *p = NodeOf(parent);
    MakeMembers(p);
    // Without hidden children the row is the position. Otherwise the visible ones are counted: of
    // A, hidden B and C, row 1 is C.
    if (p->HiddenChildren == 0) {
        return size_t(row) < p->Children.size()
                   ? createIndex(row, 0, p->Children[size_t(row)].get())
                   : QModelIndex();
    }
    int visible = 0;
    for (const auto &child : p->Children) {
        if (child->Hidden)
            continue;
        if (visible == row)
            return createIndex(row, 0, child.get());
        ++visible;
    }
    return {};
}

QModelIndex TCodeExplorerModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // The roots have the top node as parent, for which IndexOf gives the invalid index, as Qt
    // expects at the top level.
    const TNode *node = NodeOf(child);
    return IndexOf(node->Parent);
}

int TCodeExplorerModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    TNode *node = NodeOf(parent);
    // Before counting, or a pending class would report no rows and views would take it for empty.
    MakeMembers(node);
    return ExplorerVisibleChildCount(node);
}

bool TCodeExplorerModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    // A class always shows its Functions, Variables and Consts groups.
    const TNode *node = NodeOf(parent);
    // Answered without making the members, so a view can draw the expand mark of thousands of
    // classes cheaply.
    return node->MembersPending || ExplorerVisibleChildCount(node) > 0;
}

// Lets a caller find out whether a class is filled without filling it, which rowCount and index
// would do.
bool TCodeExplorerModel::ChildrenMade(const QModelIndex &index) const
{
    return !NodeOf(index)->MembersPending;
}

int TCodeExplorerModel::columnCount(const QModelIndex &parent) const
{
    (void)parent;
    return 1;
}

QVariant TCodeExplorerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TNode *node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return NodeText(node);
    case Qt::ToolTipRole:
        // The hint is put together when asked for, from the entry the node holds now, so it
        // follows a moved declaration without a signal.
        if (IsExplorerDeclaration(node->Type) && node->HasEntry)
            return CodeExplorerHint(*node->Entry, m_hintTexts, m_fileTitle);
        return {};
    case NodeTypeRole:
        return int(node->Type);
    case StaticTextRole:
        return StaticText(node);
    case ImageIndexRole:
        return ImageIndex(node);
    default:
        return {};
    }
}

Qt::ItemFlags TCodeExplorerModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
