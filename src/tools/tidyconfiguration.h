#pragma once

#include <QString>

// The four ways the markup tidier is run: each with its own configuration.
enum class TTidyCommand { Standard, Css, Xhtml, Xml };

// The configuration file's text of a command, one option a line.
QString TidyConfiguration(TTidyCommand command);

// The tidier writes a script tag's attributes in the order it read them; ours
// put type first. The XML command's tags also carry xml:space, which goes.
QString SwapTidyScriptTags(const QString &text, TTidyCommand command);

// The 1-based line a message like "line 12 column 5 - Warning: ..." names;
// 0 when it names none (a summary line, say).
int TidyMessageLine(const QString &message);
