/*
 * Asks for one line of script arguments and maintains the history offered with it. The combo box
 * is the only store of that history while the dialog lives: the constructor loads it,
 * clearHistory() empties it and done() merges the current text into it. Ask() runs the whole cycle
 * and reads the items back after exec(), so it gets the history as done() left it.
 */
#include "debugger/ui/dlgarguments.h"

#include "debugger/argumentshistory.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

Tdlg_arguments::Tdlg_arguments(const QStringList &history, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_arguments"));
    setWindowTitle(QStringLiteral("Debug PHP with Parameters"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Enter arguments and separate with &&:"), this);
    cb_arguments = new QComboBox(this);
    cb_arguments->setObjectName(QStringLiteral("cb_arguments"));
    cb_arguments->setEditable(true);
    // Enter must not add the text to the list by itself; done() does that through Remember.
    cb_arguments->setInsertPolicy(QComboBox::NoInsert);
    cb_arguments->addItems(history);
    // Adding items to an empty combo box selects the first one, so its text is removed again to
    // open with an empty field.
    cb_arguments->setEditText(QString());
    cb_arguments->setMinimumWidth(320);
    // With a buddy the doubled ampersand shows as one.
    label->setBuddy(cb_arguments);
    layout->addWidget(label);
    layout->addWidget(cb_arguments);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The reset role emits neither accepted nor rejected, so the dialog stays open and the button
    // needs its own connection below.
    QPushButton *clear = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("btnClear"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &Tdlg_arguments::clearHistory);
}

QStringList Tdlg_arguments::History() const
{
    QStringList items;
    for (int i = 0; i < cb_arguments->count(); ++i)
        items << cb_arguments->itemText(i);
    return items;
}

QString Tdlg_arguments::Text() const
{
    return cb_arguments->currentText();
}

void Tdlg_arguments::clearHistory()
{
    const auto answer = MessageBox::Show(
        QMessageBox::Warning,
        QStringLiteral("You are about to clear the history of arguments. Continue?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, this);
    // Anything but Yes, including a message box closed without a choice, leaves the history alone.
    if (answer != QMessageBox::Yes)
        return;
    // clear() on the combo box also wipes the edit field, so the typed text is saved first and put
    // back. With items a and b and the text c, the list ends empty while c stays in the field.
    const QString text = cb_arguments->currentText();
    cb_arguments->clear();
    cb_arguments->setEditText(text);
}

void Tdlg_arguments::done(int result)
{
    // Every close keeps the text at the top, a cancelled one too.
    const QString text = cb_arguments->currentText();
    // An empty text is not remembered, and the items then stay as they are.
    if (!text.isEmpty()) {
        QStringList items = History();
        TArgumentsHistory::Remember(items, text);
        cb_arguments->clear();
        cb_arguments->addItems(items);
        // Refilling the box selects its first item, so the text is set explicitly for Text() to
        // return what was entered.
        cb_arguments->setEditText(text);
    }
    // Comes last, so that the items are final before the dialog reports its result.
    QDialog::done(result);
}

bool Tdlg_arguments::Ask(QWidget *parent, QStringList &history, QString *text)
{
    Tdlg_arguments dialog(history, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Copied back before the answer is looked at, since a cancelled dialog can change the history
    // too. The text is written only on OK, and the caller may pass null for it.
    history = dialog.History();
    if (ok && text)
        *text = dialog.Text();
    return ok;
}
