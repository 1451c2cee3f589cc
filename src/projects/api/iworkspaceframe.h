#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QAction;
class QTreeView;
class QWidget;
class TFSAction;
class TFSBaseItem;

// The workspace frame as the other subsystems place it on their own windows
// (the FTP panel, the FTP Browser): one tree of file-system items with the
// frame's commands. The projects subsystem makes it (IProjectServices).
class IWorkspaceFrame
{
public:
    using TItem = std::shared_ptr<TFSBaseItem>;
    using TAction = std::shared_ptr<TFSAction>;

    virtual ~IWorkspaceFrame() = default;

    // The frame itself, to be put into a layout.
    virtual QWidget *FrameWidget() = 0;
    // The tree and the model it shows; indexes of one belong to the other.
    virtual QTreeView *FrameTree() const = 0;
    virtual QAbstractItemModel *FrameModel() const = 0;
    // The frame's command of that name ("acReload", "acCHMOD", ...), none without.
    virtual QAction *FrameAction(const QString &name) const = 0;

    // Remote folders show their permission and owner columns instead of the attributes.
    virtual void UseRemoteColumns() = 0;
    // One row at a time (a picker).
    virtual void SetSingleSelection() = 0;
    // A last top-level row for item, shown with caption when one is given; its index
    // in FrameModel().
    virtual QModelIndex AddTopItem(const TItem &item, const QString &caption) = 0;
    // Drops every row.
    virtual void ClearItems() = 0;
    virtual TItem ItemAt(const QModelIndex &index) const = 0;
    virtual TItem FocusedItem() const = 0;

    // The tree's column layout as text ("sort(0,0);order(0,1);size(200,80);"),
    // applied to the file list too.
    virtual QString ColumnLayout() const = 0;
    virtual void SetColumnLayout(const QString &text) = 0;
    // The file list split off below the tree, and its height.
    virtual bool SplitFileList() const = 0;
    virtual void SetSplitFileList(bool split) = 0;
    virtual int FileListHeight() const = 0;
    virtual void SetFileListHeight(int height) = 0;
    // Told when the user changes the columns, the split or the list's height.
    virtual void SetLayoutChangedHandler(std::function<void()> changed) = 0;

    // The owner's work: opening the selected files ("Open" stays disabled
    // without), showing the progress of started actions and of those the tree
    // starts itself (a listing), a file the frame created.
    virtual void SetOpenHandler(std::function<void(const QList<TItem> &files)> open) = 0;
    virtual void SetActionHandler(std::function<void(const TAction &action)> started) = 0;
    virtual void SetInternalActionHandler(std::function<void(const TAction &action)> started) = 0;
    virtual void SetFileCreatedHandler(std::function<void(const TAction &action)> created) = 0;
    // "Upload active document here": offered on a remote folder while available
    // answers true; upload gets the focused remote folder.
    virtual void SetUploadActiveDocument(std::function<bool()> available,
                                         std::function<void(const TItem &folder)> upload) = 0;
};
