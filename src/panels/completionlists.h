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

// Nothing for a missing file; false (and nothing) for a damaged one.
bool LoadAutoComplete(const QString &path, TPairs &items);
bool SaveAutoComplete(const QString &path, const TPairs &items, QString &error);

bool LoadAutoCorrect(const QString &path, TPairs &entries);
bool SaveAutoCorrect(const QString &path, const TPairs &entries, QString &error);

} // namespace CompletionLists
