/*
 * Works on plain strings and numbers and keeps no state between calls, so each function can be
 * used without an editor. The case commands share one walk over code points and differ in the
 * mapping they pass. The uncommenting functions see a single line and know nothing of a string or
 * comment opened on an earlier one. Counting and name lookup scan UTF-16 units, and the bookmark
 * choice compares keys computed from line distances.
 */
#include "app/textcommands.h"

#include <QStringList>

#include <tuple>

namespace {
// Walks code points, so a letter stored as a surrogate pair is mapped as one. The map runs once
// for each, in text order, which CapitalizeWords needs for its running state.
template<typename Map>
QString mapCodePoints(const QString &text, Map map)
{
    QString result;
    result.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const char32_t mapped = map(c);
        if (QChar::requiresSurrogates(mapped)) {
            result += QChar(QChar::highSurrogate(mapped));
            result += QChar(QChar::lowSurrogate(mapped));
        } else {
            result += QChar(char16_t(mapped));
        }
    }
    return result;
}
} // namespace

QString TTextCommands::UpperCase(const QString &text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString TTextCommands::LowerCase(const QString &text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toLower(c); });
}

QString TTextCommands::CapitalizeWords(const QString &text)
{
    // Captured by reference, so it lasts from one character to the next. An apostrophe leaves it
    // as it is: "'tis" gives "'Tis".
    bool wordStart = true;
    return mapCodePoints(text, [&wordStart](char32_t c) -> char32_t {
        if (QChar::isLetter(c)) {
            const char32_t mapped = wordStart ? QChar::toUpper(c) : QChar::toLower(c);
            wordStart = false;
            return mapped;
        }
        // Accents written as combining marks belong to their letter.
        if (c != U'\'' && !QChar::isMark(c))
            wordStart = true;
        return c;
    });
}

// Joining puts "\n" only between kept lines, so a final line break goes as well: "a\n\nb\n" gives
// "a\nb".
QString TTextCommands::RemoveEmptyLines(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList kept;
    for (const QString &line : lines) {
        bool empty = true;
        for (QChar c : line)
            if (c.unicode() > 32) {
                empty = false;
                break;
            }
        if (!empty)
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QString TTextCommands::UncommentLine(const QString &line)
{
    // A null quote means the scan is outside a string; otherwise it holds the character that will
    // close it.
    QChar quote;
    bool blockComment = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (blockComment) {
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                blockComment = false;
                ++i;
            }
        } else if (!quote.isNull()) {
            // Skips the escaped character, so a \" does not end the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            blockComment = true;
            ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // Only the two slashes go and the blanks around them stay: "a // b" gives "a", two
            // blanks and "b".
            return line.left(i) + line.mid(i + 2);
        }
    }
    return line;
}

QString TTextCommands::UncommentLineStart(const QString &line)
{
    int i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    if (line.mid(i, 2) == QLatin1String("//"))
        return line.left(i) + line.mid(i + 2);
    return line;
}

int TTextCommands::CountWords(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

int TTextCommands::CountCharacters(const QString &text)
{
    // "a\r\nb" counts 4: one for each letter and two for the break. A lone "\r" or "\n" also
    // counts two, and a surrogate pair counts once, by its high half.
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue; // counted with its "\n"
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            count += 2;
        else if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

bool TTextCommands::IsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\') ||
           c == QLatin1Char('_');
}

QString TTextCommands::NameAt(const QString &line, int index)
{
    if (index < 0 || index >= line.size() || !IsNameCharacter(line[index]))
        return {};
    int start = index;
    while (start > 0 && IsNameCharacter(line[start - 1]))
        --start;
    // Ends one past the last name character, so end - start is the length.
    int end = index;
    while (end < line.size() && IsNameCharacter(line[end]))
        ++end;
    return line.mid(start, end - start);
}

int TTextCommands::ColourOfWord(const QString &word)
{
    bool ok = false;
    const uint value = word.toUInt(&ok, 16);
    // toUInt accepts a sign, and "+ff" has three characters, so it would otherwise pass as a short
    // colour.
    if (!ok || word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-')))
        return -1;
    if (word.size() == 6)
        return int(value);
    if (word.size() == 3) {
        // Multiplying by 0x11 doubles a digit: "f80" gives 0xFF, 0x88 and 0x00, so 0xFF8800.
        const uint r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
        return int((r * 0x11) << 16 | (g * 0x11) << 8 | b * 0x11);
    }
    return -1;
}

int TTextCommands::ChooseBookmark(const QList<TBookmark> &bookmarks, int caretLine,
                                  int caretColumn, int lineCount, bool forward)
{
    int best = -1;
    std::tuple<int, int, int> bestKey;
    for (const TBookmark &b : bookmarks) {
        int distance;
        if (forward) {
            const bool after = b.line > caretLine ||
                               (b.line == caretLine && b.column > caretColumn);
            distance = after ? b.line - caretLine : b.line + (lineCount - 1) - caretLine;
        } else {
            const bool before = b.line < caretLine ||
                                (b.line == caretLine && b.column < caretColumn);
            distance = before ? caretLine - b.line : (lineCount - 1) - b.line + caretLine;
        }
        // Tuples compare from left to right, so column and number matter only between equal
        // distances.
        const auto key = std::tuple(distance, b.column, b.number);
        // A negative best means nothing is chosen yet, so bookmark numbers must not be negative.
        if (best < 0 || key < bestKey) {
            best = b.number;
            bestKey = key;
        }
    }
    return best;
}
