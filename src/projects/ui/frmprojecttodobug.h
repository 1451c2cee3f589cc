#pragma once

#include "codeinsight/fileitemsnode.h"
#include "projects/ui/virtualtreestatemanager.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Project Todo & Bug": the to-do and bug comments of the parsed files, one row
// per file with a row per comment, narrowed by a text (a "Search for" row then
// holds copies of the matching rows) and by kind. Rebuilds are coalesced and
// wait while the panel is hidden.
class TfrmProjectTodoBug : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProjectTodoBug(QWidget *parent = nullptr);

    // Calls its argument once per file with that file's comments.
    std::function<void(const std::function<void(const IFileItemsNode &)> &)> EnumUserItems;
    // Opens a file at a 1-based line (0: wherever it is).
    std::function<void(const QString &file, int line)> OnOpen;

    void RequestReload();
    void Reload();
    // 1 todo, 2 bug, 3 both.
    void SetKinds(unsigned kinds);
    unsigned Kinds() const { return m_kinds; }
    void SetFilterText(const QString &text);

    QTreeWidget *vst = nullptr;
    QLineEdit *edtFilter = nullptr;
    QPushButton *btnReload = nullptr;
    QTimer tmrDelayedFilter; // 250 ms
    QTimer tmrPendReload;    // 3000 ms
    bool ReloadPending = false;
    int ReloadCount = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFilter();
    QTreeWidgetItem *addRow(QTreeWidgetItem *parent, const IFileItemsNode &node, int index);
    bool mayShow(const QTreeWidgetItem *item) const;
    void openRow(QTreeWidgetItem *item);

    QList<IFileItemsNode> m_nodes;
    QTreeWidgetItem *m_searchRoot = nullptr;
    QString m_filter;
    unsigned m_kinds = 3;
    TVirtualTreeStateManager m_state;
};
