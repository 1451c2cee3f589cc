/*
 * Creates the read-only preview editor, holds the source as UTF-8 with normalized line breaks, and
 * shows output with the document's own breaks put back.
 */
#include "tools/ui/formatterpreview.h"

#include "platform/ui/editorcontrol.h"
#include "tools/formattertext.h"

#include <QFontDatabase>

EditorControl *TFormatterPreview::CreateEditor(QWidget *parent)
{
    auto *editor = new EditorControl(parent);
    editor->setObjectName(QStringLiteral("SynEdit"));
    editor->setAccessibleName(QStringLiteral("Output"));
    editor->setReadOnly(true);
    editor->setTabWidth(4);
    editor->setEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->setGutterVisible(true);
    return editor;
}

void TFormatterPreview::SetSource(const QString &text, const QByteArray &lineBreak)
{
    m_source = FormatterText::NormalizeLineBreaks(text.toUtf8());
    // Show() needs a break to write, so an empty one becomes "\n".
    m_lineBreak = lineBreak.isEmpty() ? QByteArrayLiteral("\n") : lineBreak;
}

void TFormatterPreview::Show(EditorControl *editor, const QByteArray &out) const
{
    editor->beginUpdate();
    // Scintilla ignores text changes while read-only, so the lock is lifted for the write.
    editor->setReadOnly(false);
    editor->setAllText(QString::fromUtf8(FormatterText::ApplyLineBreaks(out, m_lineBreak)));
    editor->setReadOnly(true);
    editor->endUpdate();
}
