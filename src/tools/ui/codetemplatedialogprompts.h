#pragma once

#include "tools/ui/codetemplateprompts.h"

#include <QPointer>
#include <QWidget>

// The templates panels' questions as message boxes, file dialogs and input
// boxes over a parent window.
class TCodeTemplateDialogPrompts : public ICodeTemplatePrompts
{
public:
    explicit TCodeTemplateDialogPrompts(QWidget *parent = nullptr);

    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    bool Confirm(const QString &question) override;
    void ShowError(const QString &text) override;
    void ShowWarning(const QString &text) override;
    QString OpenFileName() override;
    QString SaveFileName() override;

private:
    QWidget *parent() const;

    QPointer<QWidget> m_parent;
};
