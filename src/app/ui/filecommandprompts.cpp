/*
 * Answers the file commands' questions with modal Qt dialogs, and lets other code put its own
 * answers in their place. Get returns the object stored through Set, or the built-in dialog class
 * while none is stored, and the commands then talk to that interface alone. The dialogs hold no
 * state between questions: each call builds its box, waits for the user and turns a cancel into a
 * value the caller can tell from an answer.
 */
#include "app/ui/filecommandprompts.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// Not owned: Set stores the bare pointer, so the object must outlive its use here, until Set gets
// nullptr or another object.
IFileCommandPrompts *g_prompts = nullptr;

// Null when no window of the application is active; the dialog then simply has no parent.
QWidget *owner()
{
    return QApplication::activeWindow();
}

// A filterable list: typing narrows it, Enter or a double click picks.
int chooseFromList(const QString &caption, const QStringList &names)
{
    QDialog dialog(owner());
    dialog.setWindowTitle(caption);
    dialog.resize(560, 360);
    auto *filter = new QLineEdit(&dialog);
    auto *list = new QListWidget(&dialog);
    for (int i = 0; i < names.size(); ++i) {
        auto *row = new QListWidgetItem(names.at(i), list);
        // The row carries its index in names, so the result stays right for equal names.
        row->setData(Qt::UserRole, i);
    }
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(filter);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // With a.php and b.css, typing "css" hides row 0 and makes row 1 current, so Enter returns 1.
    // When nothing matches, the current item becomes null and accepting the dialog returns -1, as
    // a cancel does.
    QObject::connect(filter, &QLineEdit::textChanged, list, [list](const QString &text) {
        QListWidgetItem *first = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *row = list->item(i);
            const bool shown = row->text().contains(text, Qt::CaseInsensitive);
            row->setHidden(!shown);
            if (shown && !first)
                first = row;
        }
        list->setCurrentItem(first);
    });
    QObject::connect(filter, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem() ||
        list->currentItem()->isHidden())
        return -1;
    return list->currentItem()->data(Qt::UserRole).toInt();
}

class TFileCommandBoxes : public IFileCommandPrompts
{
public:
    std::optional<QString> AskText(const QString &title, const QString &prompt,
                                   const QString &initial) override
    {
        // ok tells a cancel from an accepted empty line, which comes back as an empty string and
        // not as nullopt.
        bool ok = false;
        const QString text =
            QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }
    bool Confirm(const QString &question) override
    {
        return MessageBox::Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::NoButton) == QMessageBox::Yes;
    }
    void ShowInformation(const QString &text) override { MessageBox::Information(text); }
    int ChooseFromList(const QString &caption, const QStringList &names) override
    {
        return chooseFromList(caption, names);
    }
};
} // namespace

void IFileCommandPrompts::Set(IFileCommandPrompts *prompts)
{
    g_prompts = prompts;
}

IFileCommandPrompts &IFileCommandPrompts::Get()
{
    static TFileCommandBoxes boxes;
    return g_prompts ? *g_prompts : boxes;
}
