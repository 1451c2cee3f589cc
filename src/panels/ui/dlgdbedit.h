#pragma once

#include "panels/databaseconnections.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class TConnectionTestRunner;
class QPushButton;

// Edits one connection of the database list; made anew for every use.
class Tdlg_db_edit : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_db_edit(QWidget *parent = nullptr);

    void setConnection(const TDatabaseConnection &connection);
    TDatabaseConnection connection() const;

    QLineEdit *edt_name = nullptr;
    QLineEdit *edt_server = nullptr;
    QLineEdit *edt_username = nullptr;
    QLineEdit *edt_password = nullptr;
    QLineEdit *edt_db = nullptr;
    QLineEdit *edt_port = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    // Opens the values as typed, before they are kept; the outcome shows below.
    QPushButton *btnTest = nullptr;
    QLabel *lblTestResult = nullptr;

private:
    void updateOk();
    TConnectionTestRunner *m_tester = nullptr;
};
