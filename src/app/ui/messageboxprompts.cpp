/*
 * Puts the document code's questions to the user and turns the button pressed into a plain answer.
 * The yes-or-no questions give true for Yes alone, so closing the box by other means declines. The
 * save dialog takes its filters from a list shared by all instances, which has to be set before
 * the dialog is asked for; with an empty list the dialog keeps its own default.
 */
#include "app/ui/messageboxprompts.h"

#include "app/ui/filedialogcolumns.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// The list is created at the first call and lives until the program ends.
QStringList &saveFilters()
{
    static QStringList filters;
    return filters;
}

// With no active window this is null, and the dialog opens without a parent.
QWidget *owner()
{
    return QApplication::activeWindow();
}
} // namespace

void TMessageBoxPrompts::SetSaveFilters(const QStringList &filters)
{
    saveFilters() = filters;
}

IDocumentPrompts::Answer TMessageBoxPrompts::AskSaveChanges(const QString &question)
{
    switch (MessageBox::Show(QMessageBox::Question, question,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             QMessageBox::NoButton)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel and any result other than Yes or No end here, so an unclear answer neither saves nor
    // discards changes.
    default:
        return Answer::Cancel;
    }
}

bool TMessageBoxPrompts::AskReload(const QString &question)
{
    return MessageBox::Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::NoButton) == QMessageBox::Yes;
}

bool TMessageBoxPrompts::AskSaveAsUtf8(const QString &question)
{
    return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::NoButton) == QMessageBox::Yes;
}

bool TMessageBoxPrompts::AskOpenBinary(const QString &question)
{
    // No is passed as the last argument here and in AskEditLongLine, where the other questions
    // pass NoButton.
    return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

bool TMessageBoxPrompts::AskEditLongLine(const QString &question)
{
    return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

void TMessageBoxPrompts::ShowError(const QString &text)
{
    MessageBox::Critical(text);
}

QString TMessageBoxPrompts::AskSaveAsName(const QString &startFolder, const QString &shortName,
                                          int filterIndex, const QString &defaultSuffix)
{
    QFileDialog dialog(owner());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    FileDialogColumns::ShowWhole(dialog);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    // The folder is set before the name, because a bare file name is taken relative to the
    // dialog's current folder.
    dialog.selectFile(shortName);
    const QStringList &filters = saveFilters();
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1: 3 selects filters.at(2). Zero or a number past the end selects
        // nothing, and the dialog stays on its first filter.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(filterIndex - 1));
    }
    // The suffix is added only to a typed name that has none.
    dialog.setDefaultSuffix(defaultSuffix);
    // An empty string tells the caller that no name was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
