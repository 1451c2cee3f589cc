#pragma once

#include <QDialog>

class IInsertionChannel;
class QTreeWidget;

// "Special Characters": inserts the entity of the chosen row, never the character.
class TSpecialCharactersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSpecialCharactersDialog(IInsertionChannel *channel, QWidget *parent = nullptr);

private:
    void insertAndClose();

    IInsertionChannel *m_channel;
    QTreeWidget *m_rows;
};
