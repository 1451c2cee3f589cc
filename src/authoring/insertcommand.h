#pragma once

#include <QList>
#include <QString>

// One command of the insert menus and toolbars as data: where it appears, what
// it is called, and the text it writes. The menus, toolbars and the command
// handlers are all built from tables of these rows.
enum class TInsertWay {
    Wrap,    // opening text before the selection, closing text after; the selection stays
    Insert,  // the text in front of the selection (which stays), or at the caret
    Replace, // the text in place of the selection; the caret after it
    Channel, // the text in place of the selection as one insertion, like a dialog's
    Run,     // a command with an algorithm of its own, found by its name
};

// Markers inside a row's texts, expanded when the command runs.
namespace InsertText {
constexpr char LineBreak = '\n';   // the document's line break
constexpr char Indent = '\x01';    // the indentation text (data/tab.dat)
constexpr char EmptyEnd = '\x02';  // " />" in XHTML mode, ">" otherwise
constexpr char Timestamp = '\x03'; // the current date and time
constexpr char TodoPrefix = '\x04';
constexpr char BugPrefix = '\x05';
} // namespace InsertText

struct TInsertCommand
{
    // Menu path from the menu bar, levels separated by "|": "Format|Headings".
    // Empty: the command is reached from a toolbar or another part only.
    const char *Menu;
    const char *Caption;
    // The command's object name (its handler's name without "Click").
    const char *Name;
    TInsertWay Way;
    const char *Open;
    const char *Close;
    // A key sequence in portable text ("Ctrl+B"), or empty.
    const char *Shortcut = "";
    // The toolbar holding the command too, or empty.
    const char *Toolbar = "";
    // Kept out of the menus (reached from the toolbar or by key only).
    bool Hidden = false;
    // A short description shown as tool tip and in the status bar.
    const char *Hint = "";
};

// What a command reads from the window when it runs.
struct TInsertContext
{
    QString LineBreak = QStringLiteral("\n");
    QString Indentation;
    bool Xhtml = false;
    QString Timestamp;
    QString TodoPrefix = QStringLiteral("TODO:");
    QString BugPrefix = QStringLiteral("BUG:");
};

// A row's text with its markers replaced.
QString ExpandInsertText(const char *text, const TInsertContext &context);

using TInsertCommandTable = QList<TInsertCommand>;
