/*
 * Asks the user for one pair of texts in a small modal dialog. Ask puts the caller's strings into
 * the two line edits, runs the dialog and copies the edits back only after OK. Neither text is
 * checked, so an empty choice or value is accepted too.
 */
#include "authoring/ui/dropdownitemdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TDropDownItemDialog::TDropDownItemDialog(QWidget *parent)
    : QDialog(parent)
    , m_choice(new QLineEdit(this))
    , m_value(new QLineEdit(this))
{
    setObjectName(QStringLiteral("dlg_form_dropdown_item"));
    setWindowTitle(QStringLiteral("Drop-down List Item"));
    m_choice->setObjectName(QStringLiteral("edt_choice"));
    m_value->setObjectName(QStringLiteral("edt_value"));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Choice"), m_choice);
    layout->addRow(QStringLiteral("Value"), m_value);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

bool TDropDownItemDialog::Ask(QWidget *parent, QString &choice, QString &value)
{
    TDropDownItemDialog dialog(parent);
    dialog.m_choice->setText(choice);
    dialog.m_value->setText(value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK; Cancel and Escape return above and leave the caller's strings
    // untouched. The texts are copied out before the local dialog and its edits are destroyed.
    choice = dialog.m_choice->text();
    value = dialog.m_value->text();
    return true;
}
