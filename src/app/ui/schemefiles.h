#pragma once

#include "app/ui/documenthighlighters.h"
#include "base/highlighterscheme.h"

#include <QList>
#include <QString>

// The colour-scheme files of the settings folder's "Syntax" folder: one for
// each highlighter whose colours the user can change.
namespace SchemeFiles {

struct TFile
{
    const char *name; // "syntax_php2.dat"
    DocumentHighlighters::THighlighterId highlighter;
};
// The twelve files; "syntax_html2.dat" is written from the intelligent
// highlighter, whose attributes cover every web language.
const QList<TFile> &Files();

// The highlighter's colours as they are now (its defaults before any file was
// read): the web highlighters' attributes, or a stock lexer's styles.
THighlighterScheme CurrentScheme(DocumentHighlighters::THighlighterId id);

// Makes the "Syntax" folder and writes every file that is missing. False, with
// the reason, when the folder cannot be made or a file cannot be written.
bool WriteMissing(const QString &settingsFolder, QString *error = nullptr);
// Whether none of the files is there yet, as on a first start.
bool AllMissing(const QString &settingsFolder);

} // namespace SchemeFiles
