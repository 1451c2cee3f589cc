/*
 * Splits a command in one pass, where the current quote state decides what a blank, a quote or a
 * backslash means.
 */
#include "tools/toolcommandsplit.h"

QStringList SplitToolCommand(const QString &command)
{
    QStringList words;
    QString word;
    // Tells an empty argument from none: a pair of quotes between blanks sets this and yields an
    // empty word.
    bool inWord = false;
    enum { Plain, Single, Double } quote = Plain;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (quote == Single) {
            if (c == u'\'')
                quote = Plain;
            else
                word += c;
            continue;
        }
        if (quote == Double) {
            if (c == u'"') {
                quote = Plain;
            } else if (c == u'\\' && i + 1 < command.size() &&
                       (command.at(i + 1) == u'"' || command.at(i + 1) == u'\\')) {
                // The step of i consumes the escaped character; before any other character the
                // backslash itself is kept.
                word += command.at(++i);
            } else {
                word += c;
            }
            continue;
        }
        if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'')
            quote = Single;
        else if (c == u'"')
            quote = Double;
        else if (c == u'\\' && i + 1 < command.size())
            word += command.at(++i);
        else
            word += c;
    }
    // The last word has no blank behind it. An unclosed quote simply runs to the end.
    if (inWord)
        words << word;
    return words;
}
