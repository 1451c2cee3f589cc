/*
 * Lets a test choose the answers through public fields and then read back which calls were made
 * and in what order, with editor and highlighter arguments ignored throughout.
 */
#pragma once

#include "callrecorder.h"
#include "weblang/api/iweblanguageservices.h"

// The web language services for the windows that call them: every command recorded
// ("FindMatchingTagNear 12"), queries answered from the fields. No word marker or
// tokenizer is made.
struct FakeWebLanguageServices : IWebLanguageServices, testsupport::CallRecorder
{
    bool xhtmlMode = false;
    TVmWebLanguageSet languages = 0;
    int matchingTag = 0;
    TTokenMatch match;

    // Leaves no record, so a test's list of calls stays the same however often the languages are
    // asked for.
    TVmWebLanguageSet GetLanguagesAt(EditorControl *, IWebHighlighter *, QPoint) override
    {
        return languages;
    }
    TVmWebLanguageSet GetLanguagesAtCaret(EditorControl *, IWebHighlighter *) override
    {
        return languages;
    }
    // Unlike the two getters above this one is recorded, yet it returns the same field and changes
    // nothing.
    TVmWebLanguageSet UpdateActiveLanguagesAtCaret(EditorControl *, IWebHighlighter *) override
    {
        record("UpdateActiveLanguagesAtCaret");
        return languages;
    }
    // Fills found from match even when matchingTag is 0, so the return code alone tells a caller
    // whether there was a match.
    int FindMatchingTagNear(EditorControl *, int caretBufferPosition, TTokenMatch &found) override
    {
        record("FindMatchingTagNear", {QString::number(caretBufferPosition)});
        found = match;
        return matchingTag;
    }
    std::unique_ptr<IWebWordMarker> CreateWordMarker(EditorControl *) override
    {
        record("CreateWordMarker");
        return {};
    }
    // Records x before y and then returns null, as CreateWordMarker does.
    std::unique_ptr<IWebTokenizer> CreateTokenizer(EditorControl *, QPoint point) override
    {
        record("CreateTokenizer", {QString::number(point.x()), QString::number(point.y())});
        return {};
    }
    bool IsXhtmlMode() const override { return xhtmlMode; }
};
