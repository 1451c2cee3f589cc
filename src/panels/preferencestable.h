#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What kind of control edits a setting in the preferences dialog.
enum class TPreferenceKind {
    Switch,   // check box
    Choice,   // one option of an exclusive group
    Text,     // edit box
    Path,     // edit box with a file picker
    Folder,   // edit box with a folder picker
    Number,   // spin box within minimum..maximum
    List,     // combo box; the setting keeps the entry's index
    ListText, // combo box; the setting keeps the entry's text
    CodePage, // the code page list; the setting keeps the entry's index
    Colour,   // colour swatch with a picker
    Font,     // font button
};

// One row of the preferences dialog's table: which setting a control edits, on
// which page, with which caption, and what "Default..." puts into it.
struct TPreferenceRow
{
    const char *page; // page name ("General", "Editor", "Debug", ...)
    TPreferenceKind kind;
    const char *name;    // the control's name, also the setting's name
    const char *caption; // the text shown beside the control
    const char *items;   // List and ListText: the entries, '|' separated
    int minimum;         // Number only
    int maximum;
    // The value "Default..." sets, as text: "1"/"0" for switches and options, a
    // number, an entry's text for lists. nullptr keeps the setting as it is;
    // kFirstRun takes the value the setting has on a first run.
    const char *reset;
    const char *enabledBy; // the switch that enables the control, or nullptr
    bool shown;            // false: carried and reset, but no control is shown
    // What reads the setting while the program runs (a component, or the push
    // step that hands it to one).
    const char *reader;
};

namespace PreferenceTable {
// Marks a "Default..." value that is the setting's first-run value.
extern const char *const kFirstRun;
// Readers that are the main window's push steps.
extern const char *const kApplyPreferences;
extern const char *const kHighlighterVersion;
extern const char *const kFileExtensions;
extern const char *const kTabLayout;
extern const char *const kCodePage;
extern const char *const kMarkerFiles;
extern const char *const kPushedCodeInsight;
// The reader of a stored setting that only the dialog carries: nothing on this
// system acts on it, yet it keeps its value and "Default..." resets it.
extern const char *const kCarriedOnly;

const QList<TPreferenceRow> &Rows();
// The row of a control name, or nullptr.
const TPreferenceRow *Find(const QString &name);
// The settings-store index a row is bound to; -1 when the store has no such key.
int StoreIndex(const TPreferenceRow &row);
// The entries of a List or ListText row.
QStringList Items(const TPreferenceRow &row);
// The value "Default..." gives a row, in the store's type; invalid when the
// row keeps its value.
QVariant ResetValue(const TPreferenceRow &row);
// The pages in the order the page tree shows them, then the two without node.
QStringList Pages();
} // namespace PreferenceTable
