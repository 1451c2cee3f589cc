#pragma once

#include <QColor>
#include <QFont>

class EditorControl;
class TSettingsStore;
struct TIntelligentOptions;
struct TSettingsFont;

// How the editor preferences reach a document's editor.
class TEditorPreferences
{
public:
    // The editing options (tabs to spaces, smart home and end, drag and drop,
    // special characters, auto indent, group undo, scrolling past the line end).
    static void ApplyOptions(EditorControl &editor, const TSettingsStore &settings);
    // Gutter, right edge, line spacing, scroll width, tabs, colours, fonts, caret
    // shapes and the selection mode.
    static void ApplyView(EditorControl &editor, const TSettingsStore &settings);

    // Whether a setting (by store index) is one the editor follows.
    static bool Affects(int settingIndex);

    // After a typed line break behind "{": the new line is indented one step more
    // than the line of the "{", and a "}" that was behind the caret gets a line of
    // its own, indented as the "{" line.
    static void IndentBracket(EditorControl &editor);

    // The web highlighters' dimming and embedded-language options.
    static TIntelligentOptions IntelligentOptions(const TSettingsStore &settings);

    // A platform colour 0x00BBGGRR.
    static QColor Colour(quint32 bgr);
    static QFont Font(const TSettingsFont &font);
};
