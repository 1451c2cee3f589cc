/*
 * Edits the three texts of one program entry and leaves the storing to the caller. For an existing
 * entry the caller passes the texts to SetValues, then runs exec(), and reads Name(),
 * Application() and Parameters() once it returns Accepted. The getters read the widgets directly,
 * so after a cancel they would still return what was typed.
 */
#include "panels/ui/dlgapplicationedit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

Tdlg_application_edit::Tdlg_application_edit(QWidget *parent)
    : QDialog(parent)
    , edt_name(new QLineEdit(this))
    , edt_application(new QLineEdit(this))
    , cb_parameters(new QComboBox(this))
{
    setObjectName(QStringLiteral("dlg_application_edit"));
    setWindowTitle(QStringLiteral("Application Properties"));
    edt_name->setObjectName(QStringLiteral("edt_name"));
    edt_application->setObjectName(QStringLiteral("edt_application"));
    cb_parameters->setObjectName(QStringLiteral("cb_parameters"));
    // Lets the user type parameters of their own, and lets SetValues show a text that is not in
    // the list.
    cb_parameters->setEditable(true);
    // The last, empty entry offers starting the program with no parameters.
    cb_parameters->addItems(
        {QStringLiteral("-$activeFile"), QStringLiteral("-$activeFileDir"), QString()});
    // The preset for a new entry; SetValues replaces it when an existing one is edited.
    cb_parameters->setCurrentText(QStringLiteral("-$activeFile"));

    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("btn_browse"));
    connect(browse, &QToolButton::clicked, this, [this] {
        // The picker starts from the path already entered. Cancelling it returns an empty string,
        // and the test below then keeps that path.
        const QString file = QFileDialog::getOpenFileName(this, QString(), edt_application->text(),
                                                          QStringLiteral("All Files (*)"));
        if (!file.isEmpty())
            edt_application->setText(file);
    });
    auto *path = new QHBoxLayout;
    path->addWidget(edt_application);
    path->addWidget(browse);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Name:"), edt_name);
    form->addRow(QStringLiteral("Application Path:"), path);
    form->addRow(QStringLiteral("Parameters"), cb_parameters);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void Tdlg_application_edit::SetValues(const QString &name, const QString &application,
                                      const QString &parameters)
{
    edt_name->setText(name);
    edt_application->setText(application);
    // On an editable box this writes the text as given; on a fixed one, a text missing from the
    // list would be ignored.
    cb_parameters->setCurrentText(parameters);
}

QString Tdlg_application_edit::Name() const
{
    return edt_name->text();
}

QString Tdlg_application_edit::Application() const
{
    return edt_application->text();
}

QString Tdlg_application_edit::Parameters() const
{
    return cb_parameters->currentText();
}
