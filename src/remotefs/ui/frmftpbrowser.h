#pragma once

#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"

#include <QDialog>

#include <functional>

class IWorkspaceFrame;
class QAbstractItemModel;
class QPushButton;
class QTreeView;

// "FTP Browser": an account's folders as a tree, to pick a remote folder or file.
// OK is offered only while the focused item is of the asked kind. The tree is
// the projects' workspace frame with the remote columns and one row at a time.
class TFrmFtpBrowser : public QDialog
{
    Q_OBJECT
public:
    TFrmFtpBrowser(const TFSFtpSettings &settings, const QString &path, bool folderMode,
                   QWidget *parent = nullptr);

    // The chosen item's path ("/" for the root); false when cancelled.
    static bool Browse(const TFSFtpSettings &settings, bool folderMode, QString &path,
                       QWidget *parent = nullptr);
    // Makes the frame inside a browser; set by the window once its parts are in.
    static inline std::function<IWorkspaceFrame *(QWidget *parent)> FrameFactory;

    // The frame's tree and its model (none without a frame).
    QTreeView *Tree() const;
    QAbstractItemModel *Model() const;
    IWorkspaceFrame *Frame() const { return m_frame; }
    IFSBaseItem FocusedItem() const;

private:
    void updateOk();

    bool m_folderMode;
    IWorkspaceFrame *m_frame = nullptr;
    QPushButton *m_ok;
};
