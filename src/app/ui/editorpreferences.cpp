/*
 * Carries stored preferences into a document's editor and re-indents the text after a line break
 * behind "{". ApplyOptions and ApplyView read the store and call the editor's setters, with Colour
 * and Font turning stored values into Qt ones, while IntelligentOptions only fills a struct and
 * touches no editor. Affects answers by store index whether a setting is on its list.
 * IndentBracket looks at the caret's line and the one above, and edits through Scintilla messages
 * under a flag that all editors share.
 */
#include "app/ui/editorpreferences.h"

#include "base/settingsstore.h"
#include "base/htmlcolors.h"
#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iwebhighlighters.h"

namespace {

// Counts spaces and tabs only, so a line of nothing but blanks comes back whole and an empty one
// comes back empty.
QString leadingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && (text[n] == QLatin1Char(' ') || text[n] == QLatin1Char('\t')))
        ++n;
    return text.left(n);
}

QString trimmedLeft(const QString &text)
{
    return text.mid(leadingBlanks(text).size());
}

// The bracket indentation edits the text itself; a line break it makes must not
// start it again.
bool g_indenting = false;

} // namespace

bool TEditorPreferences::Affects(int settingIndex)
{
    // The comparison is by store index, so a setting missing from this list gives false. The
    // auto-correct entries are listed although neither ApplyOptions nor ApplyView reads them.
    static const int followed[] = {
        Settings::chkTabsToSpaces_Checked.index,
        Settings::chkEditorSmartHome_Checked.index,
        Settings::chkEditorSmartEnd_Checked.index,
        Settings::chkEditorDragDrop_Checked.index,
        Settings::chkEditorShowSpecialChars_Checked.index,
        Settings::chkEditorAutoIndent_Checked.index,
        Settings::chkEditorGroupUndo_Checked.index,
        Settings::chkEditorEOL_Checked.index,
        Settings::chkEditorShowGutter_Checked.index,
        Settings::edtRightEdgeUpDown_Position.index,
        Settings::intEditorExtraLineSpacingUpDown_Position.index,
        Settings::intEditorMaxLeftCharUpDown_Position.index,
        Settings::chkEditorWantTabs_Checked.index,
        Settings::intEditorTabWidthUpDownSmall_Position.index,
        Settings::colEditorBackground_SelectedColor.index,
        Settings::chkEditorActiveLine_Checked.index,
        Settings::colEditorActiveLineColor_SelectedColor.index,
        Settings::colEditorEdgeColor_SelectedColor.index,
        Settings::colEditorGutter_SelectedColor.index,
        Settings::FontDialog1_Font.index,
        Settings::FontDialogGutter_Font.index,
        Settings::selEditorInsertCaret_ItemIndex.index,
        Settings::selEditorOverwriteCaret_ItemIndex.index,
        Settings::cbSelectionMode_ItemIndex.index,
        Settings::chkEditorAutoCorrectEnabled_Checked.index,
        Settings::chkEditorAutoCorrectIgnoreCase_Checked.index,
        Settings::chkEditorAutoCorrectMaintainCase_Checked.index,
        Settings::chkEditorAutoCorrectCorrectOnMouseDown_Checked.index,
    };
    return std::find(std::begin(followed), std::end(followed), settingIndex) != std::end(followed);
}

void TEditorPreferences::ApplyOptions(EditorControl &editor, const TSettingsStore &s)
{
    editor.setTabsToSpaces(s.value(Settings::chkTabsToSpaces_Checked));
    // This and the right-mouse caret move below are fixed on; no setting is read for them.
    editor.setTabIndents(true);
    editor.setSmartHome(s.value(Settings::chkEditorSmartHome_Checked));
    editor.setSmartEnd(s.value(Settings::chkEditorSmartEnd_Checked));
    editor.setDragDropEditing(s.value(Settings::chkEditorDragDrop_Checked));
    editor.setShowSpecialChars(s.value(Settings::chkEditorShowSpecialChars_Checked));
    editor.setRightMouseMovesCaret(true);
    editor.setAutoIndent(s.value(Settings::chkEditorAutoIndent_Checked));
    editor.setGroupUndo(s.value(Settings::chkEditorGroupUndo_Checked));
    editor.setScrollPastEol(s.value(Settings::chkEditorEOL_Checked));
    // Keeping the caret's x position on vertical moves is Scintilla's own behaviour.
}

void TEditorPreferences::ApplyView(EditorControl &editor, const TSettingsStore &s)
{
    editor.setGutterVisible(s.value(Settings::chkEditorShowGutter_Checked));
    editor.setRightEdge(s.value(Settings::edtRightEdgeUpDown_Position));
    editor.setExtraLineSpacing(s.value(Settings::intEditorExtraLineSpacingUpDown_Position));
    editor.setMaxUndo(s.value(Settings::intEditorMaxUndoUpDown_Position));
    editor.setMaxScrollWidth(s.value(Settings::intEditorMaxLeftCharUpDown_Position));
    editor.setWantTabs(s.value(Settings::chkEditorWantTabs_Checked));
    // A stored width of 0 or less becomes 1, so the editor is not given a width without columns.
    editor.setTabWidth(std::max(1, s.value(Settings::intEditorTabWidthUpDownSmall_Position)));
    const QColor background = Colour(s.value(Settings::colEditorBackground_SelectedColor));
    editor.setBackgroundColour(background);
    // The editor font's colour is the text's; a system colour (the first run's
    // window-text colour) is the one that reads on the editor's own background,
    // not the desktop's text colour, which a dark desktop makes light.
    const quint32 ink = s.value(Settings::FontDialog1_Font).Color;
    // A non-zero top byte marks a system colour: 0xFF000008 masks to 0xFF000000, so the ink is
    // chosen against the background. 0x000000FF masks to 0 and is used as it stands, as red. The
    // background must therefore be known first.
    editor.setTextColour((ink & 0xFF000000u) ? ColourContrast::TextOn(background) : Colour(ink));
    // With the option off an invalid QColor is passed, which stands for no active line colour.
    editor.setActiveLineColour(s.value(Settings::chkEditorActiveLine_Checked)
                                   ? Colour(s.value(Settings::colEditorActiveLineColor_SelectedColor))
                                   : QColor());
    editor.setEdgeColor(Colour(s.value(Settings::colEditorEdgeColor_SelectedColor)));
    editor.setGutterColour(Colour(s.value(Settings::colEditorGutter_SelectedColor)));
    editor.setEditorFont(Font(s.value(Settings::FontDialog1_Font)));
    // The gutter takes name and size only; its colour stays grey.
    const TSettingsFont gutter = s.value(Settings::FontDialogGutter_Font);
    // Colour 0 and an empty style drop whatever bold, italic or underline the stored gutter font
    // carries.
    editor.setGutterFont(Font(TSettingsFont{gutter.Name, gutter.Size, 0, QString()}));
    auto caret = [](int index) {
        // The index is clamped before the cast, so a stored -1 gives shape 0 and a stored 7 gives
        // shape 3.
        return EditorControl::CaretShape(std::clamp(index, 0, 3));
    };
    editor.setCaretShapes(caret(s.value(Settings::selEditorInsertCaret_ItemIndex)),
                          caret(s.value(Settings::selEditorOverwriteCaret_ItemIndex)));
    const int mode = s.value(Settings::cbSelectionMode_ItemIndex);
    // A stored value outside 0 to 2 leaves the editor's current selection mode as it is, unlike
    // the caret shapes, which are clamped.
    if (mode >= 0 && mode <= 2)
        editor.setSelectMode(EditorControl::SelectMode(mode));
}

// Expects the line break to be in the text already, with the caret on the new line. Example with a
// four-space step: below "    if (a) {" a line holding "}" becomes a line of eight blanks with the
// caret at its end, and "    }" follows on the next line.
void TEditorPreferences::IndentBracket(EditorControl &editor)
{
    const int line = editor.caretLine();
    if (g_indenting || line < 1)
        return;
    const QString previous = editor.lineText(line - 1);
    qsizetype end = previous.size();
    // Whitespace behind the brace does not count: "{  " still ends in "{". A blank line runs down
    // to end 0, which the next test catches before it indexes.
    while (end > 0 && previous[end - 1].isSpace())
        --end;
    if (end == 0 || previous[end - 1] != QLatin1Char('{'))
        return;
    // Set only after the early returns, so no path leaves the flag on; it must be cleared at the
    // end or no editor would indent again.
    g_indenting = true;
    const QString indent = leadingBlanks(previous);
    // Only the leading blanks change: what the rest of a line carries (the closer the
    // editor added) stays on its characters.
    auto reindent = [&editor, &indent](int l) {
        // Scintilla positions count bytes, hence the UTF-8 sizes. The line start is asked for on
        // each call because earlier replacements move the lines below.
        const long start = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(l));
        const QByteArray blanks = leadingBlanks(editor.lineText(l)).toUtf8();
        const QByteArray bytes = indent.toUtf8();
        editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start,
                             start + long(blanks.size()));
        editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()),
                             bytes.constData());
    };
    // Groups the edits below, so that one undo takes them back together.
    editor.beginUndoBlock();
    if (trimmedLeft(editor.lineText(line)).startsWith(QLatin1Char('}'))) {
        // The "}" moves to a line of its own below the caret's, with the document's
        // line break.
        editor.setCaret(line, 0);
        // An empty target at the line start makes the replacement a pure insertion: the caret's
        // line becomes empty, and the "}" goes down with its old blanks, which reindent(line + 1)
        // then swaps for the indentation of the "{" line.
        editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, editor.positionAt(line, 0),
                             editor.positionAt(line, 0));
        const char *eol = editor.eolMode() == QsciScintilla::EolWindows ? "\r\n"
                          : editor.eolMode() == QsciScintilla::EolMac   ? "\r"
                                                                        : "\n";
        editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(qstrlen(eol)), eol);
        reindent(line + 1);
    }
    reindent(line);
    // The caret goes behind the copied indentation first, so that the Tab command adds one step
    // there, in tabs or spaces as the editor is set.
    editor.setCaret(line, int(indent.toUtf8().size()));
    editor.SendScintilla(QsciScintillaBase::SCI_TAB);
    editor.endUndoBlock();
    g_indenting = false;
}

QColor TEditorPreferences::Colour(quint32 bgr)
{
    // The stored order has red in the lowest byte, so 0x00FF0000 is blue, not red.
    return QColor::fromRgb(PlatformColorToRgb(bgr));
}

QFont TEditorPreferences::Font(const TSettingsFont &f)
{
    QFont font(f.Name);
    font.setStyleHint(QFont::TypeWriter); // a face this system lacks falls back to monospace
    // A size of 0 or less keeps Qt's default point size.
    if (f.Size > 0)
        font.setPointSize(f.Size);
    // The style is a text of flag names searched one by one, so "fsBold,fsItalic" sets two of them
    // and an empty style clears all four. The stored colour is not used here, as a QFont has none.
    font.setBold(f.Style.contains(QLatin1String("fsBold")));
    font.setItalic(f.Style.contains(QLatin1String("fsItalic")));
    font.setUnderline(f.Style.contains(QLatin1String("fsUnderline")));
    font.setStrikeOut(f.Style.contains(QLatin1String("fsStrikeOut")));
    return font;
}

TIntelligentOptions TEditorPreferences::IntelligentOptions(const TSettingsStore &s)
{
    TIntelligentOptions o;
    o.dimInactive = s.value(Settings::cb_intelligent_highlighter_color_Checked);
    // Inactive parts keep the editor's own background; only their text colour comes from the
    // highlighter's setting.
    o.inactiveBackground =
        TEditorPreferences::Colour(s.value(Settings::colEditorBackground_SelectedColor));
    o.inactiveForeground = TEditorPreferences::Colour(
        s.value(Settings::colEditorIntelligentHighlighter_SelectedColor));
    o.separatorBackground = TEditorPreferences::Colour(
        s.value(Settings::colEditorIntelligentHighlighterSepBPanel_Color));
    o.separatorForeground = TEditorPreferences::Colour(
        s.value(Settings::colEditorIntelligentHighlighterSepFPanel_Color));
    o.phpInHtml = s.value(Settings::cb_embed_php_in_html_Checked);
    o.cssInHtml = s.value(Settings::cb_embed_css_in_html_Checked);
    o.jsInHtml = s.value(Settings::cb_embed_js_in_html_Checked);
    o.phpInCss = s.value(Settings::cb_embed_php_in_css_Checked);
    o.phpInJs = s.value(Settings::cb_embed_php_in_js_Checked);
    return o;
}
