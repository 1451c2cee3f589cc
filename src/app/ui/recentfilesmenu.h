#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class TRecentFiles;

// The File menu's recent-files submenu: one entry per recent name (opened when
// the file exists or the name is remote) and "Clear...".
class TRecentFilesMenu : public QObject
{
    Q_OBJECT
public:
    // The submenu becomes a child of parentMenu.
    TRecentFilesMenu(TRecentFiles &recent, std::function<void(const QString &)> openFile,
                     QMenu *parentMenu);

    QMenu *Menu() const { return m_menu; }
    // Rebuilt whenever the list changes.
    void Refill();
    // A click on an entry.
    void MRU_ListClick(const QString &fileName);
    // Asks "Clear recent Files?" and empties the list on Yes.
    static void ClearList(TRecentFiles &recent);

private:
    TRecentFiles &m_recent;
    std::function<void(const QString &)> m_openFile;
    QMenu *m_menu;
};
