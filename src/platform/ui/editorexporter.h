#pragma once

#include <QByteArray>
#include <QString>

class EditorControl;

// Writes an editor's text with its colours and font styles as it shows them: an HTML
// page, an RTF document or a LaTeX document. The whole document is styled first.
namespace EditorExporter {

QByteArray ToHtml(EditorControl *editor, const QString &title);
QByteArray ToRtf(EditorControl *editor);
QByteArray ToLatex(EditorControl *editor);

} // namespace EditorExporter
