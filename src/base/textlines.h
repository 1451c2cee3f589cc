#pragma once

#include <QString>
#include <QStringList>

// Splits a text into lines the way string lists take a text: CR LF, CR and LF
// each end a line, and a final line break adds no empty line.
QStringList SplitTextLines(const QString &text);
