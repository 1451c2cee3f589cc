#pragma once

#include "authoring/dialogfields.h"
#include "authoring/outputenclosure.h"

#include <QString>

// The texts the element dialogs insert, built from their fields. Attribute values go
// through the attribute escaper; element content stays as typed. Line breaks are
// "\n" (the insertion channel writes the document's own).
namespace ElementDialogText {

// The escape check box and the "Output" page (chk_escape, rb_output_*).
TOutputOptions OutputOptionsOf(const TDialogFields &f);
QString WithOutputOptions(const QString &text, const TDialogFields &f);

QString Hyperlink(const TDialogFields &f);
QString Image(const TDialogFields &f, bool xhtml);
QString Table(const TDialogFields &f);
QString List(const TDialogFields &f);
QString Form(const TDialogFields &f);

enum class TFormControl {
    Text,
    Password,
    Textarea,
    File,
    Hidden,
    Button, // push, submit or reset by the checked radio button
    ImageButton,
    Radio,
    Checkbox,
};
QString FormControl(TFormControl control, const TDialogFields &f, bool xhtml);
QString DropDown(const TDialogFields &f);

QString Flash(const TDialogFields &f, bool xhtml);
// What every authoring dialog's browse button puts into its address field: a URL,
// percent-encoded ("my pic#1.png" must not end at the "#"). With
// fullPath a "file://" URL, else the path relative to the document's folder ("/" and
// ".."), or the "file://" URL when the document has no file yet. A backslash is part of
// a name here.
QString FileAddress(const QString &file, const QString &documentFile, bool fullPath);
QString Meta(const TDialogFields &f, bool xhtml);

} // namespace ElementDialogText
