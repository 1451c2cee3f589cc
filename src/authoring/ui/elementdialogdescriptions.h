#pragma once

#include "authoring/elementdialogtext.h"
#include "authoring/ui/elementdialogdescription.h"

#include <functional>

// The element dialogs: their fields, pages and the text their OK inserts.
namespace ElementDialogDescriptions {

// The active document's file name, for addresses relative to it; empty for a new one.
using TDocumentFileSource = std::function<QString()>;

TElementDialogDescription Hyperlink(TDocumentFileSource documentFile);
TElementDialogDescription Image(TDocumentFileSource documentFile);
TElementDialogDescription Table();
TElementDialogDescription List();
TElementDialogDescription Form();
// documentFile: for the image button's browsed picture.
TElementDialogDescription FormControl(ElementDialogText::TFormControl control,
                                      TDocumentFileSource documentFile = {});
TElementDialogDescription DropDown();
TElementDialogDescription Flash(TDocumentFileSource documentFile);
TElementDialogDescription Meta();

// The lists several dialogs share.
QStringList AccessKeys();
QStringList LanguageCodes();
QStringList MediaTypes();

} // namespace ElementDialogDescriptions
