#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class IInsertionChannel;
class QDateEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Date and Time": inserts one of six texts of the current moment, or a picked date.
class TDateTimeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TDateTimeDialog(IInsertionChannel *channel, QWidget *parent = nullptr);

    // The six texts of a moment, in the list's order.
    static QStringList Texts(const QDateTime &at);
    // The clock the texts are read from; tests set it.
    static std::function<QDateTime()> Clock;

private:
    void fill();
    void insertAndClose();
    static QDateTime now();

    IInsertionChannel *m_channel;
    QListWidget *m_list;
    QRadioButton *m_date;
    QRadioButton *m_dateTime;
    QDateEdit *m_picker;
    QPushButton *m_ok;
    bool m_inserted = false;
};
