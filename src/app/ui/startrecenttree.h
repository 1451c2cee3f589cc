#pragma once

#include <QTreeWidget>

#include <functional>

class QAction;
class TRecentFiles;

// The start page's list of recent files (existing files and remote names, one
// node each, several selectable). Double click, Enter or "Open..." of its
// popup opens every selected name; the current node is drawn bold.
class TStartRecentTree : public QTreeWidget
{
    Q_OBJECT
public:
    TStartRecentTree(TRecentFiles &recent, std::function<void(const QString &)> openFile,
                     QWidget *parent = nullptr);

    // Puts a tree at the end of the start page (its layout made when it has none).
    static TStartRecentTree *AddToPage(QWidget *page, TRecentFiles &recent,
                                       std::function<void(const QString &)> openFile);

    // Refills the tree from the recent list.
    void actLoadMRU();
    // Opens the selected names in tree order.
    void actOpenRecent();
    QAction *OpenSelectedAction() const { return m_openSelected; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TRecentFiles &m_recent;
    std::function<void(const QString &)> m_openFile;
    QAction *m_openSelected;
};
