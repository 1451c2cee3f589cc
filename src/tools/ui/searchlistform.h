#pragma once

#include "tools/api/isearchtemplateservices.h"

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;

// The code-item pick list: several code items of one name, each shown as its
// file with column and line; the user opens one.
class TSearchListForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSearchListForm(QWidget *parent = nullptr);

    // Fills the list from items (sorted by their text, the first selected) and
    // shows it modally. True with index, the chosen item's position in items,
    // when an entry was confirmed; index is -1 otherwise.
    static bool SelectItem(const QList<TSearchListItem> &items, int &index,
                           QWidget *parent = nullptr);
    // "file (column:line)".
    static QString EntryText(const TSearchListItem &item);

    QLabel *Header = nullptr;
    QListWidget *SrcList = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(const QList<TSearchListItem> &items);
};
