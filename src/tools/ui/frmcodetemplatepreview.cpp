/*
 * Shows what a template's text expands to, in a modal tool window with its own editor. Execute
 * puts the raw text into the editor and queues expand, which replaces it with the result and sets
 * the caret once the event loop runs.
 */
#include "tools/ui/frmcodetemplatepreview.h"

#include "platform/ui/editorcontrol.h"
#include "tools/codetemplatetype.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

std::function<void(TfrmCodeTemplatePreview &)> TfrmCodeTemplatePreview::OnExpanded;

TfrmCodeTemplatePreview::TfrmCodeTemplatePreview(QWidget *parent, const TEditorSettings &settings)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCodeTemplatePreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setSizeGripEnabled(true);
    resize(480, 320);
    SynEdit = new EditorControl(this);
    SynEdit->setObjectName(QStringLiteral("SynEdit"));
    SynEdit->setAccessibleName(QStringLiteral("Preview"));
    SynEdit->setMarginLineNumbers(0, true);
    SynEdit->setMarginWidth(0, QStringLiteral("0000"));
    if (settings)
        settings(SynEdit);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SynEdit, 1);
    layout->addLayout(buttons);
}

// The editor is both input and output here, so this is meant to run once per window: a second run
// would expand the result of the first.
void TfrmCodeTemplatePreview::expand()
{
    const TCodeTemplateType::TExpansion e = TCodeTemplateType::Expand(SynEdit->allText());
    SynEdit->setAllText(e.Text);
    // Caret counts characters from 1, while SCI_GOTOPOS takes a byte offset from 0. With the text
    // "é\nx" and Caret 3, the two characters before it make 3 bytes, so the caret lands in front
    // of the x.
    const long caret = e.Text.left(e.Caret - 1).toUtf8().size();
    SynEdit->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
    if (OnExpanded)
        OnExpanded(*this);
}

void TfrmCodeTemplatePreview::Execute(QWidget *parent, const QString &text, const QString &language,
                                      const TEditorSettings &settings)
{
    TfrmCodeTemplatePreview preview(parent, settings);
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    preview.SynEdit->setAllText(shown);
    if (const auto highlight = TCodeTemplateType::FindHighlighter(language))
        highlight(preview.SynEdit);
    // Expanded once the window has appeared: its questions come over it.
    QTimer::singleShot(0, &preview, [&preview] { preview.expand(); });
    // The queued expansion fires inside this loop, while the local preview it refers to is still
    // alive.
    preview.exec();
}
