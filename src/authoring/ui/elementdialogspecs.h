#pragma once

#include "authoring/elementdialogtext.h"
#include "authoring/ui/elementdialogspec.h"

#include <functional>

// The element dialogs: their fields, pages and the text their OK inserts.
namespace ElementDialogSpecs {

// The active document's file name, for addresses relative to it; empty for a new one.
using TDocumentFileSource = std::function<QString()>;

TElementDialogSpec Hyperlink();
TElementDialogSpec Image(TDocumentFileSource documentFile);
TElementDialogSpec Table();
TElementDialogSpec List();
TElementDialogSpec Form();
TElementDialogSpec FormControl(ElementDialogText::TFormControl control);
TElementDialogSpec DropDown();
TElementDialogSpec Flash();
TElementDialogSpec Meta();

// The lists several dialogs share.
QStringList AccessKeys();
QStringList LanguageCodes();
QStringList MediaTypes();

} // namespace ElementDialogSpecs
