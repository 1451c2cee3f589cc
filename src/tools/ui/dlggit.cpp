/*
 * Shows a command's finished output as read-only text in a dialog that is filled once, in its
 * constructor, and has no result to hand back.
 */
#include "tools/ui/dlggit.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgGit::TdlgGit(const QString &caption, const QString &output, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgGit"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    mOutput = new QPlainTextEdit(this);
    mOutput->setObjectName(QStringLiteral("mOutput"));
    mOutput->setReadOnly(true);
    // Long lines scroll sideways instead of wrapping, which together with the fixed-width font
    // keeps columns in the output aligned.
    mOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    mOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mOutput->setPlainText(output);
    layout->addWidget(mOutput);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    resize(640, 420);
}
