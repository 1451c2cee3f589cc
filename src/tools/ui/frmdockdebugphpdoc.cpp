/*
 * Collects output text in a read-only, fixed-width view that follows its end, with a Stop button
 * that starts out disabled.
 */
#include "tools/ui/frmdockdebugphpdoc.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TfrmDockDebugPHPdoc::TfrmDockDebugPHPdoc(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmDockDebugPHPdoc"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(RichEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setEnabled(false);
    buttons->addWidget(btnStop);
    layout->addLayout(buttons);
}

// Writes through a separate cursor at the document's end, so the user's caret or selection does
// not affect where text lands. No break is added: "ab" then "c" reads "abc". The view's own cursor
// then moves to the end, which drops any selection, and the view scrolls down.
void TfrmDockDebugPHPdoc::Append(const QString &text)
{
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    RichEdit1->moveCursor(QTextCursor::End);
    RichEdit1->verticalScrollBar()->setValue(RichEdit1->verticalScrollBar()->maximum());
}

void TfrmDockDebugPHPdoc::Clear()
{
    RichEdit1->clear();
}

QString TfrmDockDebugPHPdoc::Transcript() const
{
    return RichEdit1->toPlainText();
}
