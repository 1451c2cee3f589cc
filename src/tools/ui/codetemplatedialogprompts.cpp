#include "tools/ui/codetemplatedialogprompts.h"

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
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

bool TCodeTemplateDialogPrompts::InputQuery(const QString &caption, const QString &prompt,
                                            QString &value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

bool TCodeTemplateDialogPrompts::Confirm(const QString &question)
{
    return QMessageBox::warning(parent(), QGuiApplication::applicationDisplayName(), question,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void TCodeTemplateDialogPrompts::ShowError(const QString &text)
{
    QMessageBox::critical(parent(), QGuiApplication::applicationDisplayName(), text);
}

void TCodeTemplateDialogPrompts::ShowWarning(const QString &text)
{
    QMessageBox::warning(parent(), QGuiApplication::applicationDisplayName(), text);
}

QString TCodeTemplateDialogPrompts::OpenFileName()
{
    return QFileDialog::getOpenFileName(parent(), QString(), QString(), kTemplatesFilter);
}

QString TCodeTemplateDialogPrompts::SaveFileName()
{
    return QFileDialog::getSaveFileName(parent(), QString(), QString(), kTemplatesFilter);
}
