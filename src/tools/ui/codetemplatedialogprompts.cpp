/*
 * Puts up the input box, question, messages and file choosers needed for code templates. Each of
 * these calls asks parent() anew for its owner, so the dialog belongs to whatever window is in
 * front at that moment.
 */
#include "tools/ui/codetemplatedialogprompts.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
const QString kTemplatesFilter = QStringLiteral("Templates XML file (*.xml);;All files (*)");
} // namespace

TCodeTemplateDialogPrompts::TCodeTemplateDialogPrompts(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *TCodeTemplateDialogPrompts::parent() const
{
    // A modal dialog in front (the template editor) owns the boxes it causes.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // With neither a parent nor an active window this is null, and the dialog has no owner.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

bool TCodeTemplateDialogPrompts::InputQuery(const QString &caption, const QString &prompt,
                                            QString &value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Cancelling leaves the caller's value as it was.
    if (ok)
        value = text;
    return ok;
}

bool TCodeTemplateDialogPrompts::Confirm(const QString &question)
{
    // Any answer other than Yes counts as a refusal.
    return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No, parent()) == QMessageBox::Yes;
}

void TCodeTemplateDialogPrompts::ShowError(const QString &text)
{
    MessageBox::Critical(text, parent());
}

void TCodeTemplateDialogPrompts::ShowWarning(const QString &text)
{
    MessageBox::Warning(text, parent());
}

QString TCodeTemplateDialogPrompts::OpenFileName()
{
    // The answer is empty when the user cancels, so callers must test for that.
    return QFileDialog::getOpenFileName(parent(), QString(), QString(), kTemplatesFilter);
}

QString TCodeTemplateDialogPrompts::SaveFileName()
{
    // Also empty on cancel; Qt's dialog itself asks before an existing file is chosen.
    return QFileDialog::getSaveFileName(parent(), QString(), QString(), kTemplatesFilter);
}
