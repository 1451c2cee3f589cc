#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QEvent;
class QTreeView;

// The first column of a tree of files takes the room the view has, so that a
// name deep in the tree reads whole; the other columns take the width of their
// contents and scroll in after it. A column the user sizes keeps the width the
// user gave it.
class TNameColumnFit : public QObject
{
    Q_OBJECT
public:
    explicit TNameColumnFit(QTreeView *view);

    // The widths of a stored layout now stand: a name column that still leaves
    // the view half its room is kept, the other columns keep theirs unless their
    // contents need more.
    void LayoutApplied();
    // The view shows another model.
    void ModelChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void fit();

    QPointer<QTreeView> m_view;
    // The columns the user sized in this view.
    QSet<int> m_userSized;
    // The widths the stored layout gave, least widths of their columns.
    QHash<int, int> m_stored;
    bool m_layoutApplied = false;
    bool m_dragging = false;
    bool m_fitting = false;
    bool m_due = false;
};
