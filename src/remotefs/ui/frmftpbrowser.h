#pragma once

#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"

#include <QDialog>

class QPushButton;
class QTreeView;
class TFSItemModel;

// "FTP Browser": an account's folders as a tree, to pick a remote folder or file.
// OK is offered only while the focused item is of the asked kind.
class TFrmFtpBrowser : public QDialog
{
    Q_OBJECT
public:
    TFrmFtpBrowser(const TFSFtpSettings &settings, const QString &path, bool folderMode,
                   QWidget *parent = nullptr);

    // The chosen item's path ("/" for the root); false when cancelled.
    static bool Browse(const TFSFtpSettings &settings, bool folderMode, QString &path,
                       QWidget *parent = nullptr);

    QTreeView *Tree() const { return m_tree; }
    TFSItemModel *Model() const { return m_model; }
    IFSBaseItem FocusedItem() const;

private:
    void updateOk();

    bool m_folderMode;
    TFSItemModel *m_model;
    QTreeView *m_tree;
    QPushButton *m_ok;
};
