#pragma once

#include <QStyledItemDelegate>

class TTodoBugGridModel;

// Draws and edits the cells of a todo or bug grid by their column's kind: stars
// for the priority, a date editor, a choice list, a progress bar edited with a
// spin box, the delete picture, and the pop-up note editor. A finished row (progress
// 100 or more) is drawn grey and struck out.
class TTodoBugCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TTodoBugCellDelegate(TTodoBugGridModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The priority a click at x (from the cell's left edge) sets, given the current one.
    static int RatingAt(int x, int current);
    static constexpr int StarWidth = 14;

signals:
    // The delete picture of a row was clicked.
    void DeleteClicked(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TTodoBugGridModel &m_model;
};
