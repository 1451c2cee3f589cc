#pragma once

#include <QByteArray>
#include <QString>

class EditorControl;
class QWidget;

// What the minifier and formatter dialogs share: the text they work on, kept as
// UTF-8 with line feeds only, and the read-only preview that shows a result with
// the document's own line breaks.
class TFormatterPreview
{
public:
    // The preview editor: read-only, line numbers, tab width 4, a fixed font.
    static EditorControl *CreateEditor(QWidget *parent);

    void SetSource(const QString &text, const QByteArray &lineBreak);
    const QByteArray &Source() const { return m_source; }

    // Replaces the preview's text with out (line feeds only), in one repaint.
    void Show(EditorControl *editor, const QByteArray &out) const;

private:
    QByteArray m_source;
    QByteArray m_lineBreak = "\n";
};
