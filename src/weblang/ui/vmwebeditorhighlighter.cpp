/*
 * Translates between the editor's highlighter calls and a web adapter: text and range go in, token
 * positions, attribute numbers and Qt styles come out. For a line the range is set first, then the
 * text, after which tokens are read and next() is called until eol(); range() then gives the state
 * to carry on from. The adapter can look back at earlier lines through m_lines, which setEditor()
 * ties to an editor and setLine() moves along.
 */
#include "vmwebeditorhighlighter.h"

#include "platform/ui/editorcontrol.h"
#include "weblang/vmwebattribute.h"
#include "weblang/vmwebbase.h"


#include <string_view>

namespace {

// An Rgb value is already in Qt's red-green-blue order and gets full opacity; a kind not listed
// gives an invalid QColor, which carries no colour.
QColor toColor(const TVmWebColor &c)
{
    switch (c.kind) {
    case TVmWebColor::Rgb:
        return QColor(QRgb(0xFF000000u | c.rgb));
    // The system colours as the classic desktop has them, not the palette's: the
    // scheme's other colours are made for the editor's white, and a dark desktop
    // would put dark rule blocks or light dimmed text on it.
    case TVmWebColor::SystemTooltipBase:
        return QColor(0xFF, 0xFF, 0xE1);
    case TVmWebColor::SystemInactiveCaptionText:
        return QColor(0x80, 0x80, 0x80);
    default:
        return {};
    }
}

} // namespace

TVmWebEditorHighlighter::TVmWebEditorHighlighter(TVmWebBase *adapter)
    : m_adapter(adapter)
{
}

int TVmWebEditorHighlighter::attributeCount() const
{
    return m_adapter->GetAttribCount();
}

QString TVmWebEditorHighlighter::attributeName(int index) const
{
    const TVmWebAttribute *a = m_adapter->GetAttribute(index);
    return a ? QString::fromStdString(a->name()) : QString();
}

namespace {
TEditorTextStyle textStyle(const TVmWebColor &foreground, const TVmWebColor &background,
                           uint8_t style)
{
    TEditorTextStyle s;
    s.foreground = toColor(foreground);
    s.background = toColor(background);
    s.bold = style & TVmWebAttribute::Bold;
    s.italic = style & TVmWebAttribute::Italic;
    s.underline = style & TVmWebAttribute::Underline;
    return s;
}
} // namespace

TEditorTextStyle TVmWebEditorHighlighter::attributeStyle(int index) const
{
    const TVmWebAttribute *a = m_adapter->GetAttribute(index);
    return a ? textStyle(a->foreground(), a->background(), a->style()) : TEditorTextStyle();
}

TEditorTextStyle TVmWebEditorHighlighter::defaultAttributeStyle(int index) const
{
    const TVmWebAttribute *a = m_adapter->GetAttribute(index);
    return a ? textStyle(a->defaultForeground(), a->defaultBackground(), a->defaultStyle())
             : TEditorTextStyle();
}

uint32_t TVmWebEditorHighlighter::resetRange() const
{
    return m_adapter->resetRange();
}

void TVmWebEditorHighlighter::setRange(uint32_t range)
{
    m_adapter->SetRange(range);
}

void TVmWebEditorHighlighter::setLine(const char *utf8, int length, int lineNumber)
{
    // Set before the adapter gets the line, so that a look back during SetLine already finds the
    // right number of lines above.
    m_lines.scanned = lineNumber;
    m_adapter->SetLine(std::string_view(utf8, size_t(length)), lineNumber);
}

bool TVmWebEditorHighlighter::eol() const
{
    return m_adapter->GetEol();
}

void TVmWebEditorHighlighter::next()
{
    m_adapter->Next();
}

int TVmWebEditorHighlighter::tokenStart() const
{
    return m_adapter->GetTokenPos();
}

int TVmWebEditorHighlighter::tokenLength() const
{
    return m_adapter->GetTokenLen();
}

int TVmWebEditorHighlighter::tokenAttribute() const
{
    const TVmWebAttribute *a = m_adapter->GetTokenAttribute();
    if (!a)
        return -1;
    // Filled on the first token that has an attribute and kept from then on. The keys are
    // addresses, so the lookup relies on GetAttribute and GetTokenAttribute handing out the same
    // objects.
    if (m_indexOf.isEmpty()) {
        const int n = m_adapter->GetAttribCount();
        for (int i = 0; i < n; ++i)
            m_indexOf.insert(m_adapter->GetAttribute(i), i);
    }
    return m_indexOf.value(a, -1);
}

uint32_t TVmWebEditorHighlighter::range() const
{
    return m_adapter->GetRange();
}

void TVmWebEditorHighlighter::setEditor(QsciScintilla *editor)
{
    // An editor of another class, or nullptr, gives nullptr here, and the adapter then gets no
    // lines to look back at.
    m_lines.editor = dynamic_cast<EditorControl *>(editor);
    // Each pass may style another editor sharing this adapter.
    m_adapter->SetLines(m_lines.editor ? &m_lines : nullptr, true);
}

int TVmWebEditorHighlighter::StyledLines::Count() const
{
    return editor ? std::min(scanned, editor->lineCount()) : 0;
}

QByteArray TVmWebEditorHighlighter::StyledLines::Line(int index) const
{
    return editor && index >= 0 && index < Count() ? editor->lineUtf8(index) : QByteArray();
}

bool TVmWebEditorHighlighter::StyledLines::StoredRange(int index, uint32_t &range) const
{
    if (!editor || index < 0 || index >= Count())
        return false;
    range = editor->lineRange(index);
    return true;
}
