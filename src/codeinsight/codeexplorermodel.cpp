#include "codeinsight/codeexplorermodel.h"

#include "codeinsight/codeitem.h"

#include <QFileInfo>

struct TCodeExplorerModel::TNode
{
    TCodeNodeType Type = cntNone;
    TNode *Parent = nullptr;
    std::vector<std::unique_ptr<TNode>> Children;
    bool Hidden = false;
    bool Expanded = false;
    bool HasEntry = false;
    int Index = 0; // which implemented or extended interface
    TCodeExplorerEntry Entry;
};

namespace {

using TExplorerNode = TCodeExplorerModel::TNode;

constexpr TCodeNodeTypes ExplorerTypeBit(TCodeNodeType type)
{
    return TCodeNodeTypes(1) << type;
}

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

size_t ExplorerPositionOf(const TExplorerNode *node)
{
    const auto &siblings = node->Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == node)
            return i;
    }
    return siblings.size();
}

int ExplorerVisibleChildCount(const TExplorerNode *node)
{
    int count = 0;
    for (const auto &child : node->Children)
        count += child->Hidden ? 0 : 1;
    return count;
}

} // namespace

TCodeExplorerModel::TCodeExplorerModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_top(std::make_unique<TNode>())
{
    m_fileTitle = m_texts.Untitled;
    FilterTimer.setSingleShot(true);
    FilterTimer.setInterval(250);
    connect(&FilterTimer, &QTimer::timeout, this, [this] { ApplyFilter(); });
}

TCodeExplorerModel::~TCodeExplorerModel() = default;

// ---- node bookkeeping: every change a view can see goes through these ----

TCodeExplorerModel::TNode *TCodeExplorerModel::NodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return m_top.get();
    return static_cast<TNode *>(index.internalPointer());
}

bool TCodeExplorerModel::Exposed(const TNode *node) const
{
    for (; node && node != m_top.get(); node = node->Parent) {
        if (node->Hidden)
            return false;
    }
    return true;
}

int TCodeExplorerModel::VisibleCountBefore(const TNode *parent, size_t position) const
{
    int row = 0;
    for (size_t i = 0; i < position && i < parent->Children.size(); ++i)
        row += parent->Children[i]->Hidden ? 0 : 1;
    return row;
}

int TCodeExplorerModel::VisibleRow(const TNode *node) const
{
    return VisibleCountBefore(node->Parent, ExplorerPositionOf(node));
}

QModelIndex TCodeExplorerModel::IndexOf(const TNode *node) const
{
    if (!node || node == m_top.get() || !Exposed(node))
        return {};
    return createIndex(VisibleRow(node), 0, const_cast<TNode *>(node));
}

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
    const int row = VisibleCountBefore(parent, position);
    if (signal)
        beginInsertRows(IndexOf(parent), row, row);
    parent->Children.insert(parent->Children.begin() + qsizetype(position), std::move(node));
    if (signal)
        endInsertRows();
    return raw;
}

void TCodeExplorerModel::DeleteNode(TNode *parent, size_t position)
{
    const bool signal = !parent->Children[position]->Hidden && Exposed(parent);
    const int row = VisibleCountBefore(parent, position);
    if (signal)
        beginRemoveRows(IndexOf(parent), row, row);
    parent->Children.erase(parent->Children.begin() + qsizetype(position));
    if (signal)
        endRemoveRows();
}

void TCodeExplorerModel::DeleteChildren(TNode *parent, size_t from)
{
    if (from >= parent->Children.size())
        return;
    const int first = VisibleCountBefore(parent, from);
    const int last = ExplorerVisibleChildCount(parent) - 1;
    const bool signal = last >= first && Exposed(parent);
    if (signal)
        beginRemoveRows(IndexOf(parent), first, last);
    parent->Children.erase(parent->Children.begin() + qsizetype(from), parent->Children.end());
    if (signal)
        endRemoveRows();
}

void TCodeExplorerModel::SetHidden(TNode *node, bool hidden)
{
    if (node->Hidden == hidden)
        return;
    if (!Exposed(node->Parent)) {
        node->Hidden = hidden;
        return;
    }
    const int row = VisibleRow(node);
    const QModelIndex parent = IndexOf(node->Parent);
    if (hidden) {
        beginRemoveRows(parent, row, row);
        node->Hidden = true;
        endRemoveRows();
    } else {
        beginInsertRows(parent, row, row);
        node->Hidden = false;
        endInsertRows();
    }
}

void TCodeExplorerModel::Changed(TNode *node)
{
    if (node == m_top.get() || !Exposed(node))
        return;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

void TCodeExplorerModel::ChangedSubtree(TNode *node)
{
    Changed(node);
    for (const auto &child : node->Children)
        ChangedSubtree(child.get());
}

// ---- updates ----

void TCodeExplorerModel::AddRootGroups()
{
    for (TCodeNodeType type :
         {cntIncludedFiles, cntClasses, cntFunctions, cntVariables, cntConsts, cntInterfaces})
        InsertNode(m_root, m_root->Children.size(), type);
    // Shown once the file declares one.
    for (TCodeNodeType type : {cntTraits, cntEnums})
        InsertNode(m_root, m_root->Children.size(), type, true);
    TNode *js = InsertNode(m_root, m_root->Children.size(), cntJavascript);
    InsertNode(js, 0, cntJSFunctions);
    InsertNode(js, 1, cntJSVariables);
    js->Expanded = true;
    TNode *css = InsertNode(m_root, m_root->Children.size(), cntCSS);
    InsertNode(css, 0, cntCSSClasses);
    InsertNode(css, 1, cntCSSIds);
    css->Expanded = true;
}

void TCodeExplorerModel::AddObjectGroups(TNode *node)
{
    for (TCodeNodeType type : {cntClassExtends, cntClassImplements, cntInterfaceExtends,
                               cntClassContructor, cntClassDestructor})
        InsertNode(node, node->Children.size(), type, true);
    for (TCodeNodeType type : {cntFunctions, cntVariables, cntConsts})
        InsertNode(node, node->Children.size(), type);
}

void TCodeExplorerModel::UpdateTree(const TCodeExplorerSnapshot &snapshot)
{
    if (!m_root) {
        m_root = InsertNode(m_top.get(), 0, cntRoot);
        m_filterRoot = InsertNode(m_top.get(), 1, cntRootFilter, true);
        AddRootGroups();
        m_root->Expanded = true;
    } else if (!m_filterText.isEmpty()) {
        DeleteChildren(m_filterRoot);
    }
    m_fileName = snapshot.FileName;
    m_fileTitle = QFileInfo(snapshot.FileName).fileName();
    Changed(m_root);
    Changed(m_filterRoot);
    UpdatePhpGroups(m_root, snapshot.Php, nullptr);
    for (const auto &child : m_root->Children) {
        if (child->Type != cntJavascript && child->Type != cntCSS)
            continue;
        for (const auto &group : child->Children) {
            const bool wasOpen = group->Expanded || group->Children.empty();
            switch (group->Type) {
            case cntJSFunctions:
                MergeGroup(group.get(), snapshot.JsFunctions, cntJSFunction);
                break;
            case cntJSVariables:
                MergeGroup(group.get(), snapshot.JsVariables, cntJSVariable);
                break;
            case cntCSSClasses:
                MergeGroup(group.get(), snapshot.CssClasses, cntCSSClass);
                break;
            case cntCSSIds:
                MergeGroup(group.get(), snapshot.CssIds, cntCSSId);
                break;
            default:
                continue;
            }
            FinishGroup(group.get(), wasOpen);
        }
    }
    if (!m_filterText.isEmpty())
        ApplyFilter();
    if (OnUpdateTree)
        OnUpdateTree(m_fileName);
}

void TCodeExplorerModel::UpdatePhpGroups(TNode *node, const TCodeExplorerScope &scope,
                                         const TCodeExplorerEntry *owner)
{
    const bool isClass = owner && owner->IsClass;
    const bool isInterface = owner && !owner->IsClass;
    for (const auto &child : node->Children) {
        TNode *group = child.get();
        const bool wasOpen = group->Expanded || group->Children.empty();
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
            const QList<TCodeExplorerEntry> &items =
                group->Type == cntTraits ? scope.Traits : scope.Enums;
            MergeGroup(group, items, group->Type == cntTraits ? cntTrait : cntEnum);
            SetHidden(group, items.isEmpty());
            break;
        }
        case cntClassContructor:
            SetGroupEntry(group, isClass ? owner->Constructor.get() : nullptr,
                          isClass && owner->Constructor);
            break;
        case cntClassDestructor:
            SetGroupEntry(group, isClass ? owner->Destructor.get() : nullptr,
                          isClass && owner->Destructor);
            break;
        case cntClassExtends:
            SetGroupEntry(group, owner, isClass && !owner->ParentName.isEmpty());
            break;
        case cntClassImplements:
        case cntInterfaceExtends: {
            const bool shown = (group->Type == cntClassImplements ? isClass : isInterface) &&
                               !owner->Heritage.isEmpty();
            if (shown) {
                const TCodeNodeType type =
                    group->Type == cntClassImplements ? cntClassImplement : cntInterfaceExtend;
                QList<TCodeExplorerEntry> names;
                for (qsizetype i = 0; i < owner->Heritage.size(); ++i)
                    names << *owner;
                ReuseChildren(group, names, type);
                for (size_t i = 0; i < group->Children.size(); ++i) {
                    group->Children[i]->Index = int(i);
                    Changed(group->Children[i].get());
                }
            } else {
                DeleteChildren(group);
            }
            SetGroupEntry(group, owner, shown);
            break;
        }
        default:
            continue;
        }
        FinishGroup(group, wasOpen);
    }
}

void TCodeExplorerModel::SetGroupEntry(TNode *node, const TCodeExplorerEntry *entry, bool shown)
{
    if (shown && entry) {
        node->Entry = *entry;
        node->HasEntry = true;
        Changed(node);
    }
    SetHidden(node, !(shown && entry));
}

void TCodeExplorerModel::FinishGroup(TNode *group, bool wasOpen)
{
    // A group the user closed stays closed while it has children.
    if ((AutoExpandNode & ExplorerTypeBit(group->Type)) && wasOpen)
        group->Expanded = true;
    Changed(group);
}

void TCodeExplorerModel::MergeGroup(TNode *group, const QList<TCodeExplorerEntry> &items,
                                    TCodeNodeType type)
{
    size_t n = 0;
    qsizetype i = 0;
    while (i < items.size()) {
        if (n >= group->Children.size()) {
            TakeEntry(InsertNode(group, n, type), items.at(i));
            ++n;
            ++i;
            continue;
        }
        TNode *node = group->Children[n].get();
        const int order = CompareCodeNames(items.at(i).Name, node->Entry.Name);
        if (order == 0 && node->Type == type) {
            TakeEntry(node, items.at(i));
            ++n;
            ++i;
        } else if (order < 0) {
            TakeEntry(InsertNode(group, n, type), items.at(i));
            ++n;
            ++i;
        } else {
            DeleteNode(group, n);
        }
    }
    DeleteChildren(group, n);
}

void TCodeExplorerModel::ReuseChildren(TNode *parent, const QList<TCodeExplorerEntry> &items,
                                       TCodeNodeType type)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        TNode *node = size_t(i) < parent->Children.size()
                          ? parent->Children[size_t(i)].get()
                          : InsertNode(parent, parent->Children.size(), type);
        TakeEntry(node, items.at(i));
    }
    DeleteChildren(parent, size_t(items.size()));
}

void TCodeExplorerModel::TakeEntry(TNode *node, const TCodeExplorerEntry &entry)
{
    node->Entry = entry;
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
        // Class bodies at the top only: their members hold no classes.
        if (node->Parent && node->Parent->Parent == m_root) {
            if (node->Children.empty())
                AddObjectGroups(node);
            static const TCodeExplorerScope noMembers;
            UpdatePhpGroups(node, entry.Members ? *entry.Members : noMembers, &node->Entry);
        }
        break;
    default:
        break;
    }
    Changed(node);
}

void TCodeExplorerModel::Clear()
{
    FilterTimer.stop();
    beginResetModel();
    m_top->Children.clear();
    m_root = nullptr;
    m_filterRoot = nullptr;
    m_fileName.clear();
    endResetModel();
    if (OnUpdateTree)
        OnUpdateTree(QString());
}

void TCodeExplorerModel::SetShowFunctionParams(bool show)
{
    if (m_showParams == show)
        return;
    m_showParams = show;
    ChangedSubtree(m_top.get());
}

// ---- the filter ----

void TCodeExplorerModel::SetFilter(const QString &text, bool delayed)
{
    const QString upper = text.toUpper();
    if (upper == m_filterText)
        return;
    FilterTimer.stop();
    // Kept while no file is shown: the first update applies it.
    m_filterText = upper;
    if (!Built())
        return;
    if (m_filterText.isEmpty()) {
        DeleteChildren(m_filterRoot);
        SetHidden(m_root, false);
        SetHidden(m_filterRoot, true);
    } else if (delayed) {
        FilterTimer.start();
    } else {
        ApplyFilter();
    }
}

void TCodeExplorerModel::CopyMatches(TNode *node, TNode *target)
{
    for (const auto &child : node->Children) {
        TNode *c = child.get();
        const bool matches = IsExplorerDeclaration(c->Type) && c->HasEntry &&
                             QString::fromUtf8(c->Entry.Name).toUpper().contains(m_filterText);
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
            for (const auto &occurrence : c->Children) {
                if (!QString::fromUtf8(occurrence->Entry.Name).toUpper().contains(m_filterText))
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
        CopyMatches(c, target);
    }
}

void TCodeExplorerModel::ApplyFilter()
{
    if (m_filterText.isEmpty() || !Built())
        return;
    FilterTimer.stop();
    DeleteChildren(m_filterRoot);
    // Collected apart and inserted in one step: one insertion for the views.
    TNode collected;
    CopyMatches(m_root, &collected);
    if (!collected.Children.empty()) {
        const bool signal = Exposed(m_filterRoot);
        const int last = int(collected.Children.size()) - 1;
        if (signal)
            beginInsertRows(IndexOf(m_filterRoot), 0, last);
        for (auto &child : collected.Children) {
            child->Parent = m_filterRoot;
            m_filterRoot->Children.push_back(std::move(child));
        }
        if (signal)
            endInsertRows();
    }
    m_filterRoot->Expanded = true;
    SetHidden(m_filterRoot, false);
    Changed(m_filterRoot);
    SetHidden(m_root, true);
}

// ---- queries ----

bool TCodeExplorerModel::IsExpanded(const QModelIndex &index) const
{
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

const TCodeExplorerEntry *TCodeExplorerModel::Entry(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    const TNode *node = NodeOf(index);
    return node->HasEntry ? &node->Entry : nullptr;
}

QByteArray TCodeExplorerModel::HeritageName(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const TNode *node = NodeOf(index);
    if (!node->HasEntry)
        return {};
    if (node->Type == cntClassExtends)
        return node->Entry.ParentName;
    if ((node->Type == cntClassImplement || node->Type == cntInterfaceExtend) && node->Index >= 0 &&
        node->Index < node->Entry.Heritage.size())
        return node->Entry.Heritage.at(node->Index);
    return {};
}

QModelIndex TCodeExplorerModel::RootIndex() const
{
    return IndexOf(m_root);
}

QModelIndex TCodeExplorerModel::FilterRootIndex() const
{
    return IndexOf(m_filterRoot);
}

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
    const QString name = QString::fromUtf8(node->Entry.Name);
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
        return m_showParams && !node->Entry.Signature.isEmpty() ? node->Entry.Signature : name;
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
        return m_texts.Extends + QStringLiteral(": ") + QString::fromUtf8(node->Entry.ParentName);
    case cntClassImplements:
        return m_texts.Implements;
    case cntClassImplement:
    case cntInterfaceExtend:
        return node->Index < node->Entry.Heritage.size()
                   ? QString::fromUtf8(node->Entry.Heritage.at(node->Index))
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

QString TCodeExplorerModel::StaticText(const TNode *node) const
{
    if (node->Type == cntRootFilter)
        return QStringLiteral("(%1)").arg(ExplorerVisibleChildCount(node));
    if (node->Type == cntIncludeFile)
        return node->Entry.Dynamic ? QStringLiteral("(%1)").arg(m_texts.Dynamic) : QString();
    if (ExplorerShowsChildCount(node->Type) && !node->Children.empty())
        return QStringLiteral("(%1)").arg(ExplorerVisibleChildCount(node));
    return {};
}

int TCodeExplorerModel::ImageIndex(const TNode *node) const
{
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
        const int kind = node->Entry.IncludeKind;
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
    const TNode *p = NodeOf(parent);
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
    const TNode *node = NodeOf(child);
    return IndexOf(node->Parent);
}

int TCodeExplorerModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return ExplorerVisibleChildCount(NodeOf(parent));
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
        if (IsExplorerDeclaration(node->Type) && node->HasEntry)
            return node->Entry.Hint;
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
