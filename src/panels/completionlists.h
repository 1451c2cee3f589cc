#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The two lists of the preferences' "Auto Completions" and "Auto Corrections"
// pages, as pairs of a name and a text.
//  - "autocomplete.xml": root "autocomplete", one "item" element per template
//    with the attributes "name" and "result" (the result may hold several lines
//    and tabs).
//  - "AutoCorrect.dat": one entry per line, the original, a tab, the correction.
namespace CompletionLists {

using TPairs = QList<QPair<QString, QString>>;

// Nothing for a missing file; false (and nothing) for a damaged one, with the reason.
bool LoadAutoComplete(const QString &path, TPairs &items, QString *reason = nullptr);
bool SaveAutoComplete(const QString &path, const TPairs &items, QString &error);

// Read in UTF-8, else in the 8-bit code page; damaged as ReadAutoCorrectLines says.
bool LoadAutoCorrect(const QString &path, TPairs &entries, QString *reason = nullptr);
bool SaveAutoCorrect(const QString &path, const TPairs &entries, QString &error);

} // namespace CompletionLists
