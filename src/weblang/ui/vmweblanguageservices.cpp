#include "weblang/ui/vmweblanguageservices.h"

#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmwebwordmarker.h"
#include "weblang/vmwebbase.h"

#include <utility>

namespace {

// The program's language bits (0 markup, 1 CSS, 2 JavaScript, 3 PHP) and the
// engine's languages behind each: PHP once per host language.
constexpr std::pair<TVmWebLanguageSet, TVmWebLanguages> kLanguageBits[] = {
    {1u, vmWebLanguageBit(swlML)},
    {2u, vmWebLanguageBit(swlCss)},
    {4u, vmWebLanguageBit(swlEs)},
    {8u, TVmWebLanguages(vmWebLanguageBit(swlPhpML) | vmWebLanguageBit(swlPhpCss)
                         | vmWebLanguageBit(swlPhpEs))},
};

TVmWebLanguageSet programSet(TVmWebLanguages engine)
{
    TVmWebLanguageSet set = 0;
    for (const auto &[program, languages] : kLanguageBits)
        if (engine & languages)
            set |= program;
    return set;
}

TVmWebLanguages engineSet(TVmWebLanguageSet set)
{
    TVmWebLanguages engine = 0;
    for (const auto &[program, languages] : kLanguageBits)
        if (set & program)
            engine |= languages;
    return engine;
}

} // namespace

TVmWebLanguageServices::TVmWebLanguageServices(TVmWebDocumentHighlighters &highlighters)
    : m_highlighters(highlighters)
{
}

TVmWebBase *TVmWebLanguageServices::AdapterOf(EditorControl *editor)
{
    if (!editor || !editor->highlighterLexer())
        return nullptr;
    auto *web = dynamic_cast<TVmWebEditorHighlighter *>(editor->highlighterLexer()->highlighter());
    return web ? web->adapter() : nullptr;
}

TVmWebLanguageSet TVmWebLanguageServices::GetLanguagesAt(EditorControl *editor, IWebHighlighter *,
                                                         QPoint point)
{
    TVmWebBase *adapter = AdapterOf(editor);
    if (!adapter || point.y() < 0 || point.y() >= editor->lineCount())
        return 0;
    const int line = point.y();
    // The range at the end of the line before comes from styling; style up to here.
    const long lineStart = editor->positionAt(line, 0);
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), lineStart);
    const uint32_t range = line == 0 ? adapter->resetRange() : editor->lineRange(line - 1);
    const QByteArray text = editor->lineUtf8(line);
    const TVmWebLanguages set = adapter->GetLanguagesAtPos(
        range, std::string_view(text.constData(), size_t(text.size())), line, point.x() + 1);
    return programSet(set);
}

TVmWebLanguageSet TVmWebLanguageServices::GetLanguagesAtCaret(EditorControl *editor,
                                                              IWebHighlighter *adapter)
{
    if (!editor)
        return 0;
    return GetLanguagesAt(editor, adapter, QPoint(editor->caretColumn(), editor->caretLine()));
}

TVmWebLanguageSet TVmWebLanguageServices::UpdateActiveLanguagesAtCaret(EditorControl *editor,
                                                                       IWebHighlighter *adapter)
{
    const TVmWebLanguageSet set = GetLanguagesAtCaret(editor, adapter);
    TVmWebBase *web = AdapterOf(editor);
    if (web && web->ActiveHighlighterSwitch() && set != 0
        && web->activeLanguages() != engineSet(set)) {
        web->SetActiveLanguages(engineSet(set));
        editor->restyle();
    }
    return set;
}

int TVmWebLanguageServices::FindMatchingTagNear(EditorControl *, int, TTokenMatch &)
{
    // The engine has no tag matcher yet: nothing is found.
    return 0;
}

std::unique_ptr<IWebWordMarker> TVmWebLanguageServices::CreateWordMarker(EditorControl *editor)
{
    if (!editor)
        return nullptr;
    return std::make_unique<TVmWebWordMarker>(editor);
}

std::unique_ptr<IWebTokenizer> TVmWebLanguageServices::CreateTokenizer(EditorControl *, QPoint)
{
    // The engine's token streams are not offered through this interface yet.
    return nullptr;
}

bool TVmWebLanguageServices::IsXhtmlMode() const
{
    // The HTML version of the shared HTML highlighter: XHTML 1.0, or HTML5 written
    // as XML.
    IEditorHighlighter *html = m_highlighters.get(QStringLiteral("HTML"));
    auto *web = dynamic_cast<TVmWebEditorHighlighter *>(html);
    if (!web || !web->adapter()->Options())
        return false;
    const TVmWebOptionsBase *options = web->adapter()->Options();
    return options->HtmlVersion() >= shvXHtml10Strict
           || (options->HtmlVersion() == shvHtml5 && options->Html5XmlMode());
}
