#pragma once

#include <QDialog>

class QLineEdit;

// One row of the drop-down list dialog: its choice and its value.
class TDropDownItemDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TDropDownItemDialog(QWidget *parent = nullptr);

    // Shows the dialog seeded with choice and value; true and both on OK.
    static bool Ask(QWidget *parent, QString &choice, QString &value);

private:
    QLineEdit *m_choice;
    QLineEdit *m_value;
};
