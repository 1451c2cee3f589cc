#pragma once

#include <QString>

// The one way the authoring dialogs, the insert commands and the formatters write
// into the active document. Each call is one undo step and does nothing while no
// document is open (or the document is read-only). Texts may hold line breaks of any
// style; they are written in the style the editor keeps (the file's own style is
// applied when it is saved). Positions are the editor's UTF-8 byte positions.
class IInsertionChannel
{
public:
    virtual ~IInsertionChannel() = default;

    // Whether a document is open to write into.
    virtual bool HasDocument() const = 0;
    // Puts text in place of the selection, or at the caret when nothing is selected;
    // the caret ends behind it. An empty text does nothing.
    virtual void MemoInsert(const QString &text) = 0;
    // Replaces the whole document with text; the caret ends behind it. An empty
    // text does nothing.
    virtual void MemoInsertAll(const QString &text) = 0;
    // Puts open in front of the selection and close behind it; the old text stays
    // selected between them, the caret at its start. Without a selection both go in
    // at the caret, which ends between them. Either may be empty. The editor takes
    // the focus.
    virtual void WrapSelection(const QString &open, const QString &close) = 0;
    // Whether empty elements end with " />" (XHTML 1.0 and HTML5) rather than ">".
    virtual bool IsXhtmlMode() const = 0;
    // Whether the active document is a Smarty template: the dialogs then let complete
    // Smarty tags through in attribute values ("{$url}") instead of escaping them.
    virtual bool IsTemplateMode() const = 0;
    // The indentation placed inside generated CSS rule blocks (the program's
    // "Data/tab.dat"), its lines joined by the active document's line break.
    virtual QString IndentText() const = 0;
    // The active document's line break; "\n" without a document.
    virtual QString LineBreak() const = 0;
    // The active document's selected text; empty without a document.
    virtual QString SelectedText() const = 0;
};
