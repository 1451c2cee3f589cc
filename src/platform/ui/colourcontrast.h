#pragma once

#include <QColor>

class QsciLexer;

// How well one colour reads on another, as the accessibility guidelines measure
// it: 1 (the same) to 21 (black on white).
namespace ColourContrast {
double Ratio(const QColor &a, const QColor &b);
// Black or white, whichever reads better on the background.
QColor TextOn(const QColor &background);
// The colour when it reads on the background at the given ratio, else the
// nearest lighter or darker shade of it that does (black or white at worst).
QColor Readable(const QColor &colour, const QColor &background, double ratio);
// Gives each style of the lexer whose colour does not read on its background
// (the editor's background where the style has none of its own) a shade that does.
void MakeReadable(QsciLexer *lexer, const QColor &editorBackground, double ratio);
} // namespace ColourContrast
