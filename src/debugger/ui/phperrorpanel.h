#pragma once

#include "debugger/phperrorparser.h"

#include <QWidget>

class QAction;
class QMenu;
class QTreeWidget;

// The "PHP" panel: the error list of the last run or syntax check.
class TPhpErrorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPhpErrorPanel(QWidget *parent = nullptr);

    QTreeWidget *CompilerOutput = nullptr;
    QMenu *popup_debug = nullptr;
    QAction *JumpToSource = nullptr;

    void Clear();
    void SetRows(const QList<TPhpErrorRow> &rows);
    QList<TPhpErrorRow> Rows() const;
    int RowCount() const;

signals:
    // A row was double-clicked or "Jump to source" chosen.
    void JumpRequested(const TPhpErrorRow &row);

private:
    void jumpToSelected();
    QList<TPhpErrorRow> m_rows;
};
