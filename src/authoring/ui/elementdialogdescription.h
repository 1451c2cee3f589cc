#pragma once

#include "authoring/dialogfields.h"

#include <QString>
#include <QStringList>

#include <functional>

class TElementDialog;

// One field of an element dialog: its widget's name, caption and kind.
struct TFieldDescription
{
    enum class TKind {
        Edit,         // a line edit
        Number,       // a number field with arrows (0 to Max); the text may be emptied
        List,         // a fixed drop-down list
        EditableList, // a drop-down list the user may type into
        Check,        // a check box
        Radio,        // a radio button of the group of radio buttons before it
        Memo,         // a multi-line text
    };
    QString Name;
    QString Caption;
    TKind Kind = TKind::Edit;
    QString Initial;   // text, list entry, or "1" for a checked box
    QStringList Items; // list entries
    int Max = 0;       // the up-down's top
};

struct TPageDescription
{
    QString Title;
    QList<TFieldDescription> Fields;
};

// An element dialog: pages of fields, the escape check box and the "Output" page
// where it has them, and the text its OK inserts.
struct TElementDialogDescription
{
    QString Name;    // the window's object name ("Tdlg_hyperlink")
    QString Caption; // "Hyperlink"
    QList<TPageDescription> Pages;
    bool EscapeOption = false;
    bool OutputPage = false;
    QString HelpUrl; // the reference page the help label opens
    // The buttons' names and the OK button's caption.
    QString OkName = QStringLiteral("btnOK");
    QString OkCaption = QStringLiteral("OK");
    QString CancelName = QStringLiteral("btnCancel");
    std::function<QString(const TDialogFields &, bool xhtml)> Build;
    // Widgets and behaviour beyond the fields (grids, browse buttons).
    std::function<void(TElementDialog &)> Setup;
};
