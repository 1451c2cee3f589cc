#pragma once

#include "weblang/api/vmwebtokenizerinfo.h"

#include <QPoint>
#include <QString>

#include <memory>

class EditorControl;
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
    // The HTML versions that close empty elements with " />".
    virtual bool IsXhtmlMode() const = 0;
};
