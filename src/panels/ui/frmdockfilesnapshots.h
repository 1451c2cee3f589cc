#pragma once

#include "panels/filebrowsersnapshots.h"

#include <QWidget>

#include <functional>

class QAction;
class QListWidget;
class TfrmDockFileBrowser;

// The "Snapshots" panel: named views of the file browser's folder tree, kept
// in the settings folder and written after every change.
class TfrmDockFileSnapShots : public QWidget
{
    Q_OBJECT
public:
    // showBrowser brings the file browser panel forward, made first where it was not,
    // and gives it; a snapshot never hides it.
    explicit TfrmDockFileSnapShots(std::function<TfrmDockFileBrowser *()> showBrowser,
                                   QWidget *parent = nullptr);

    QListWidget *ListBoxViews() const { return m_list; }
    const TFileBrowserSnapshots &Snapshots() const { return m_snapshots; }

    // The snapshots the start read.
    void SetSnapshots(const TFileBrowserSnapshots &snapshots);
    void LoadSelected();
    void SaveSnapshot();
    void DeleteSelected();

private:
    void updateActions();
    void write();

    std::function<TfrmDockFileBrowser *()> m_showBrowser;
    TFileBrowserSnapshots m_snapshots;
    QListWidget *m_list = nullptr;
    QAction *m_load = nullptr;
    QAction *m_save = nullptr;
    QAction *m_delete = nullptr;
};
