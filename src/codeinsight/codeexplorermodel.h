#pragma once

#include "codeinsight/codeexplorersnapshot.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TCodeNodeType : uint8_t {
    cntNone = 0,
    cntRoot,
    cntRootFilter,
    cntIncludedFiles,
    cntIncludeFile,
    cntFunctions,
    cntFunction,
    cntConsts,
    cntConst,
    cntVariables,
    cntVariable,
    cntClasses,
    cntClass,
    cntClassContructor,
    cntClassDestructor,
    cntClassExtends,
    cntClassImplements,
    cntClassImplement,
    cntInterfaces,
    cntInterface,
    cntInterfaceExtends,
    cntInterfaceExtend,
    cntJavascript,
    cntJSFunctions,
    cntJSFunction,
    cntJSVariables,
    cntJSVariable,
    cntCSS,
    cntCSSClasses,
    cntCSSIds,
    cntCSSClass,
    cntCSSId,
    cntTraits,
    cntTrait,
    cntEnums,
    cntEnum,
};
using TCodeNodeTypes = uint64_t; // one bit per TCodeNodeType
constexpr TCodeNodeTypes AllCodeNodeTypes = ~TCodeNodeTypes(0);

// The structure of the current file as a tree: includes, functions, variables, constants,
// classes with their members, interfaces, JavaScript and CSS. Updates merge the new parse
// result into the existing nodes by name, so nodes (and the views' expanded state and
// persistent indexes) survive typing. A filter lists the matching declarations under a
// second top-level node, "Search results in", which then replaces the normal one.
// Nodes the tree keeps hidden (a class's "Extends" without a parent, say) are not rows.
//
// Large files stay responsive: a node knows its place among its siblings, entries that did
// not change are left alone (no signal), new and removed runs of nodes go in and out with
// one signal each, and the file's long lists merge in slices of SliceMs, the rest waiting
// for the event loop's next turn. A class's groups and members are made when first asked
// for (its rows, an index below it, the filter): until then no view has seen them, so
// they appear without a signal, and a file's thousands of closed classes cost one node
// each.
class TCodeExplorerModel : public QAbstractItemModel
{
public:
    enum Role {
        NodeTypeRole = Qt::UserRole + 1,
        StaticTextRole, // shown after the text, in another colour
        ImageIndexRole, // position in the shared picture list; -1 for none
    };

    explicit TCodeExplorerModel(QObject *parent = nullptr);
    ~TCodeExplorerModel() override;

    // Starts merging the snapshot in; what is left after one slice follows on the event
    // loop (Updating() says so) and a newer snapshot takes over from where the tree stands.
    void UpdateTree(const TCodeExplorerSnapshot &snapshot);
    // Whether part of the last snapshot still waits to be merged.
    bool Updating() const { return m_job != nullptr; }
    // Merges what is left at once.
    void FinishUpdate();
    void Clear();
    // Text compares without regard to case; delayed waits FilterTimer's interval.
    void SetFilter(const QString &text, bool delayed);
    void ApplyFilter();
    QString FilterText() const { return m_filterText; }
    bool Built() const { return m_root != nullptr; }
    QString FileTitle() const { return m_fileTitle; }
    QString FileName() const { return m_fileName; }
    bool ShowFunctionParams() const { return m_showParams; }
    void SetShowFunctionParams(bool show);
    void SetTexts(const TCodeExplorerTexts &texts) { m_texts = texts; }

    // Expanded state as the views keep it: a view reports what the user does, and after
    // an update shows the nodes the model holds expanded.
    bool IsExpanded(const QModelIndex &index) const;
    void SetExpanded(const QModelIndex &index, bool expanded);

    TCodeNodeType NodeType(const QModelIndex &index) const;
    // The declaration a node shows; nullptr for groups.
    const TCodeExplorerEntry *Entry(const QModelIndex &index) const;
    // The interface or parent class an "Extends", implemented or extended interface node
    // names; empty for other nodes.
    QByteArray HeritageName(const QModelIndex &index) const;
    QModelIndex RootIndex() const;
    QModelIndex FilterRootIndex() const;
    // The first row below parent (depth first, rows hidden by a filter included) whose
    // text is text; for tests and tools.
    QModelIndex FindText(const QString &text, const QModelIndex &parent = {}) const;
    // Whether the node's children are made: a class's members are made when a view (or
    // anyone) first asks for them, so that a file of many classes fills at once.
    bool ChildrenMade(const QModelIndex &index) const;

    TCodeNodeTypes AutoExpandNode = AllCodeNodeTypes;
    QTimer FilterTimer;
    int SliceMs = 20;
    // After each update with the file's full name, after Clear with an empty name.
    std::function<void(const QString &)> OnUpdateTree;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    struct TNode;

private:
    struct TMergeStep;
    struct TUpdateJob;
    class TSlice;

    TNode *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TNode *node) const;
    bool Exposed(const TNode *node) const;
    int VisibleRow(const TNode *node) const;
    int VisibleCountBefore(const TNode *parent, size_t position) const;
    TNode *InsertNode(TNode *parent, size_t position, TCodeNodeType type, bool hidden = false);
    void DeleteNode(TNode *parent, size_t position);
    void DeleteChildren(TNode *parent, size_t from = 0);
    void SetHidden(TNode *node, bool hidden);
    void Changed(TNode *node);
    void ChangedSubtree(TNode *node);

    void AddRootGroups();
    void AddObjectGroups(TNode *node);
    void MakeMembers(TNode *node) const;
    void UpdatePhpGroups(TNode *node, const TCodeExplorerScope &scope,
                         const TCodeExplorerEntryRef *owner);
    void MergeGroup(TNode *group, const QList<TCodeExplorerEntryRef> &items, TCodeNodeType type);
    bool MergeGroupSlice(TNode *group, const QList<TCodeExplorerEntryRef> &items,
                         TCodeNodeType type, size_t &n, qsizetype &i, TSlice *slice, size_t tail,
                         std::vector<std::unique_ptr<TNode>> *run);
    void MakeRun(TNode *group, const QList<TCodeExplorerEntryRef> &items, qsizetype from,
                 qsizetype to, TCodeNodeType type, std::vector<std::unique_ptr<TNode>> &run);
    void PutRun(TNode *group, size_t position, std::vector<std::unique_ptr<TNode>> &run);
    void InsertRun(TNode *group, size_t position, const QList<TCodeExplorerEntryRef> &items,
                   qsizetype from, qsizetype to, TCodeNodeType type);
    void DeleteRun(TNode *parent, size_t from, size_t to);
    void RunSlice();
    void ReuseChildren(TNode *parent, const QList<TCodeExplorerEntryRef> &items,
                       TCodeNodeType type);
    void TakeEntry(TNode *node, const TCodeExplorerEntryRef &entry);
    void SetGroupEntry(TNode *node, const TCodeExplorerEntryRef *entry, bool shown);
    void OpenGroup(TNode *group);
    void CopyMatches(TNode *node, TNode *target);
    QString NodeText(const TNode *node) const;
    QString StaticText(const TNode *node) const;
    int ImageIndex(const TNode *node) const;

    std::unique_ptr<TNode> m_top; // the invisible parent of the two roots
    std::unique_ptr<TUpdateJob> m_job;
    QTimer m_sliceTimer;
    TNode *m_root = nullptr;
    TNode *m_filterRoot = nullptr;
    TCodeExplorerTexts m_texts;
    TCodeExplorerTexts m_hintTexts; // those of the snapshot shown, for its hints
    QString m_fileTitle;
    QString m_fileName;
    QString m_filterText; // upper case
    bool m_showParams = false;
    quint64 m_shown = 0; // the snapshot the tree shows whole; 0 while merging or unknown
};
