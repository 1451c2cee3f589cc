#pragma once

#include "weblang/api/vmwebtokenizerinfo.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EditorControl;
class IEditorHighlighter;
class QObject;

// What the main window and the documents use of the web language engine.
// The weblang subsystem implements it and registers it in Services().

// A highlighter bound to the shared engine (an adapter of the web engine);
// opaque to subsystem 1.
class IWebHighlighter;

// Languages at a place of a document: bit 0 markup, 1 CSS, 2 JavaScript, 3 PHP.
using TVmWebLanguageSet = unsigned;

// The tag matcher's answer at the caret: positions are those of the tag names,
// as 0-based byte offsets in 0-based lines.
struct TTokenMatch
{
    QString OpenText;
    QString CloseText;
    QPoint OpenPosition;
    QPoint ClosePosition;
    int Kind = 0;
    int Attribute = 0;
};

class IWebTokenizer
{
public:
    virtual ~IWebTokenizer() = default;
    virtual TVmWebTokenizerInfo Current() const = 0;
    virtual bool Next() = 0;
    virtual bool Previous() = 0;
};

// Marks every occurrence of a word in one editor.
class IWebWordMarker
{
public:
    virtual ~IWebWordMarker() = default;
    // 0 and 1: the selection or the word at the caret; 2 and 3: a fixed word.
    virtual void SetMarkMode(int mode) = 0;
    virtual void SetBGColor(unsigned rgb) = 0; // 0xRRGGBB
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetMarkWord(const QString &word) = 0;
    virtual void CaretChanged() = 0;
};

class IWebLanguageServices
{
public:
    virtual ~IWebLanguageServices() = default;

    // The languages at a point (GetLanguagesAt) and at the caret.
    virtual TVmWebLanguageSet GetLanguagesAt(EditorControl *editor, IWebHighlighter *adapter,
                                             QPoint point) = 0;
    virtual TVmWebLanguageSet GetLanguagesAtCaret(EditorControl *editor,
                                                  IWebHighlighter *adapter) = 0;
    // Stores a changed language set when the active-highlighter switch is on
    // and repaints; gives the set.
    virtual TVmWebLanguageSet UpdateActiveLanguagesAtCaret(EditorControl *editor,
                                                           IWebHighlighter *adapter) = 0;
    // 0 nothing; 2 / -2 both tags, caret on the opening / closing one; 1 only
    // the opening; -1 only the closing.
    virtual int FindMatchingTagNear(EditorControl *editor, int caretBufferPosition,
                                    TTokenMatch &match) = 0;
    virtual std::unique_ptr<IWebWordMarker> CreateWordMarker(EditorControl *editor) = 0;
    virtual std::unique_ptr<IWebTokenizer> CreateTokenizer(EditorControl *editor, QPoint point) = 0;
    // The markup is read as XML (the XHTML versions, or HTML5 written as XML): the
    // captions then say XHTML.
    virtual bool IsXhtmlMode() const = 0;
    // The HTML versions that close the empty elements the program inserts with " />":
    // HTML5 and the XHTML versions.
    virtual bool ClosesEmptyElements() const { return IsXhtmlMode(); }

    // The token pair tables of the matcher.
    enum TMatchTable { mtBracketsAndTags, mtBracketsTagsAndTry, mtKeywordsWithIfElse, mtKeywords };
    // The partner of the bracket, keyword or tag punctuation at point (0-based byte
    // column and line) or just left of it; the codes of FindMatchingTagNear.
    virtual int FindMatchingTokenNear(EditorControl *editor, QPoint point, TMatchTable table,
                                      TTokenMatch &match)
    {
        (void)editor;
        (void)point;
        (void)table;
        (void)match;
        return 0;
    }
    // The code of a search that goes on later (FindMatchingTokenNearLater).
    static constexpr int MatchPending = 3;
    // As FindMatchingTokenNear, for what is painted at each caret move: reads a bounded
    // part of the text at once. Where the partner lies further it gives MatchPending and
    // goes on from the event loop in short steps, then calls done once with the code and
    // the match, unless the text changes or the editor's next search starts first.
    virtual int FindMatchingTokenNearLater(EditorControl *editor, QPoint point, TMatchTable table,
                                           TTokenMatch &match,
                                           std::function<void(int, const TTokenMatch &)> done)
    {
        (void)done;
        return FindMatchingTokenNear(editor, point, table, match);
    }
    // The names of the tags opened before the caret and never closed, latest first.
    virtual QStringList GetUnclosedTagsAtCaret(EditorControl *editor, bool allPositions)
    {
        (void)editor;
        (void)allPositions;
        return {};
    }
    // The identifier, "$" variable or JavaScript name at or just before the caret.
    virtual QString GetIdentifierAtCaret(EditorControl *editor)
    {
        (void)editor;
        return {};
    }
    // Whether a typed bracket or quote may get its closing partner at point: not
    // inside a string or a quoted attribute value.
    virtual bool ClosingAllowedAt(EditorControl *editor, QPoint point)
    {
        (void)editor;
        (void)point;
        return true;
    }
    // The tag a ">" just typed before point ends: its name, and whether the tables
    // know it (known) and as an empty element (empty). False when the ">" ends no
    // start tag.
    virtual bool TagEndedAt(EditorControl *editor, QPoint point, QString &name, bool &known,
                            bool &empty)
    {
        (void)editor;
        (void)point;
        (void)name;
        (void)known;
        (void)empty;
        return false;
    }
    // The comment around point (0-based byte column and line): its first character
    // and the position just after its last; false outside a comment.
    virtual bool GetCommentRange(EditorControl *editor, QPoint point, QPoint &start, QPoint &end)
    {
        (void)editor;
        (void)point;
        (void)start;
        (void)end;
        return false;
    }
    // The markup dialect (0..12, the engine's scale), the CSS version (0..2) and the XML
    // mode flag of the editor's highlighter; false for an editor without a web one.
    virtual bool MarkupOptionsOf(EditorControl *editor, int &dialect, int &cssVersion,
                                 bool &xmlMode)
    {
        (void)editor;
        (void)dialect;
        (void)cssVersion;
        (void)xmlMode;
        return false;
    }
    // The language name of the editor's web highlighter ("HTML", "PHP", "Smarty", ...);
    // empty for an editor without one.
    virtual QString HighlighterNameOf(EditorControl *editor)
    {
        (void)editor;
        return {};
    }
    // The shared web highlighter of a highlighter menu item ("PHP", "HTML", ...) for an
    // editor that is no document, such as a preview; nullptr for any other item.
    virtual IEditorHighlighter *HighlighterOf(const QString &item)
    {
        (void)item;
        return nullptr;
    }
    // The highlighter attribute name of the token at point ("ML: Tag name", ...);
    // empty outside a web highlighter.
    virtual QString AttributeNameAt(EditorControl *editor, QPoint point)
    {
        (void)editor;
        (void)point;
        return {};
    }
};
