#pragma once

#include "panels/filebrowsersnapshots.h"

#include <QPointer>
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
    explicit TfrmDockFileSnapShots(TfrmDockFileBrowser &browser, QWidget *parent = nullptr);

    // Brings the file browser panel forward; it is never hidden by a snapshot.
    std::function<void()> ShowBrowser;

    QListWidget *ListBoxViews() const { return m_list; }
    const TFileBrowserSnapshots &Snapshots() const { return m_snapshots; }

    void LoadSnapshots();
    void LoadSelected();
    void SaveSnapshot();
    void DeleteSelected();

private:
    void updateActions();
    void write();

    QPointer<TfrmDockFileBrowser> m_browser;
    TFileBrowserSnapshots m_snapshots;
    QListWidget *m_list = nullptr;
    QAction *m_load = nullptr;
    QAction *m_save = nullptr;
    QAction *m_delete = nullptr;
};
