/*
 * Shows the texts of one database connection in six line edits and moves them to and from a
 * TDatabaseConnection value. The caller fills the form with setConnection() and reads it back with
 * connection(); nothing is stored here. The Test button hands the values as typed to a
 * TConnectionTestRunner, whose Finished signal brings back the report to show.
 */
#include "panels/ui/dlgdbedit.h"

#include "panels/ui/connectiontestrunner.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tdlg_db_edit::Tdlg_db_edit(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("dlg_db_edit"));
    setWindowTitle(QStringLiteral("Database Connection Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("Database Connection Properties"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);

    auto *form = new QFormLayout;
    // Takes the member pointer by reference, so the call both creates the edit and sets the
    // dialog's field.
    const auto field = [this, form](QLineEdit *&edit, const char *name, const QString &label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
    };
    field(edt_name, "edt_name", QStringLiteral("Name:"));
    field(edt_server, "edt_server", QStringLiteral("Server:"));
    field(edt_username, "edt_username", QStringLiteral("Username:"));
    field(edt_password, "edt_password", QStringLiteral("Password:"));
    edt_password->setEchoMode(QLineEdit::Password);
    field(edt_db, "edt_db", QStringLiteral("Database:"));
    field(edt_port, "edt_port", QStringLiteral("Port"));
    layout->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("MySQL: 3306 (default)\n"
                                           "PostGreSQL: 5432 (default)\n"
                                           "MSSQL: 1433 (default)\n"
                                           "Oracle: 1521 (default)\n"
                                           "DB2: 50000 (default)"),
                            this);
    hint->setObjectName(QStringLiteral("lblPortHint"));
    layout->addWidget(hint);

    lblTestResult = new QLabel(this);
    lblTestResult->setObjectName(QStringLiteral("lblTestResult"));
    lblTestResult->setWordWrap(true);
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until the first test, so adjustSize() below measures the dialog without this row.
    lblTestResult->hide();
    layout->addWidget(lblTestResult);

    auto *buttons = new QHBoxLayout;
    btnTest = new QPushButton(QStringLiteral("Test"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    // Push buttons in a dialog take Enter while they have the focus; without this Enter on Test
    // would start a test instead of reaching Ok.
    btnTest->setAutoDefault(false);
    buttons->addWidget(btnTest);
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edt_name, &QLineEdit::textChanged, this, [this] { updateOk(); });
    m_tester = new TConnectionTestRunner(this);
    connect(btnTest, &QPushButton::clicked, this, [this] {
        // Stays disabled until Finished arrives, so the button cannot start a second test while
        // one runs.
        btnTest->setEnabled(false);
        lblTestResult->setText(QStringLiteral("Connecting..."));
        lblTestResult->show();
        m_tester->Start(connection());
    });
    connect(m_tester, &TConnectionTestRunner::Finished, this, [this](bool, const QString &report) {
        btnTest->setEnabled(true);
        lblTestResult->setText(report);
    });
    // An edit that starts empty sends no textChanged, so the first state of Ok is set by hand.
    updateOk();

    // Must come before the move, which centres the dialog by its final size.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tdlg_db_edit::updateOk()
{
    // Only the name is required; the other five fields may stay empty.
    btnOk->setEnabled(!edt_name->text().isEmpty());
}

void Tdlg_db_edit::setConnection(const TDatabaseConnection &c)
{
    // A changed name fires textChanged, which brings Ok up to date.
    edt_name->setText(c.Name);
    edt_server->setText(c.Server);
    edt_username->setText(c.UserName);
    edt_password->setText(c.Password);
    edt_db->setText(c.Database);
    edt_port->setText(c.Port);
}

TDatabaseConnection Tdlg_db_edit::connection() const
{
    // The values are given by position, so their order must follow the members of
    // TDatabaseConnection; a swap of two texts would still compile.
    return {edt_name->text(),     edt_server->text(), edt_username->text(),
            edt_password->text(), edt_db->text(),     edt_port->text()};
}
