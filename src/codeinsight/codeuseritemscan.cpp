#include "codeinsight/codeuseritemscan.h"

#include "codeinsight/codefilecontainer.h"

#include <algorithm>
#include <cstring>

TCodeUserItemScan::TCodeUserItemScan(const QString &todoPrefix1, const QString &todoPrefix2,
                                     const QString &bugPrefix1, const QString &bugPrefix2)
    : Kinds{MakeKind(todoPrefix1, todoPrefix2, QStringLiteral("todo")),
            MakeKind(bugPrefix1, bugPrefix2, QStringLiteral("bug"))}
{
}

QRegularExpression TCodeUserItemScan::Pattern(const QString &prefix1, const QString &prefix2,
                                              const QString &word)
{
    // A cleared marker finds nothing rather than every comment.
    auto marker = [](const QString &prefix) {
        return prefix.isEmpty() ? QStringLiteral("(?!)") : QRegularExpression::escape(prefix);
    };
    const QString text = QStringLiteral("// ?%1(.+)$|<!-- ?%2(.+)-->|\\*\\s*\\@%3\\s*(.+)$")
                             .arg(marker(prefix1), marker(prefix2), word);
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

TCodeUserItemScan::Kind TCodeUserItemScan::MakeKind(const QString &prefix1,
                                                    const QString &prefix2,
                                                    const QString &word)
{
    Kind kind;
    kind.Pattern = Pattern(prefix1, prefix2, word);
    const QString upperWord = word.toUpper();
    kind.Words << upperWord;
    // A prefix holding the word is found through the word already.
    for (const QString &prefix : {prefix1, prefix2}) {
        const QString upper = prefix.toUpper();
        if (!upper.isEmpty() && !upper.contains(upperWord) && !kind.Words.contains(upper))
            kind.Words << upper;
    }
    for (const QString &word : std::as_const(kind.Words)) {
        bool ascii = true;
        for (const QChar c : word)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            kind.AsciiWords << word.toLatin1();
    }
    return kind;
}

bool TCodeUserItemScan::Match(const QRegularExpression &pattern, const QString &line,
                              QString &text, int &column)
{
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    for (int group = 1; group <= 3; ++group) {
        const qsizetype start = match.capturedStart(group);
        if (start > 0 && match.capturedLength(group) > 0) {
            text = match.captured(group);
            column = int(start) + 1;
            return true;
        }
    }
    return false;
}

namespace {

bool isAscii(const QByteArray &line)
{
    // No early exit: a loop over every byte is vectorised, and lines are short.
    uchar any = 0;
    for (const char c : line)
        any |= uchar(c);
    return any < 0x80;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// upperWord in line regardless of ASCII case; both are ASCII. Nearly every line of a
// project is tested and nearly none holds the word: the places of its first letter, in
// either case, are found by memchr and only those compared.
bool containsUpper(const QByteArray &line, const QByteArray &upperWord)
{
    const qsizetype n = upperWord.size();
    if (n == 0)
        return true;
    const qsizetype starts = line.size() - n + 1; // the places a match may begin
    if (starts <= 0)
        return false;
    const char *data = line.constData();
    const char upper = upperWord[0];
    const char lower = lowerAscii(upper);
    auto find = [&](char c, qsizetype from) {
        const void *at = std::memchr(data + from, c, size_t(starts - from));
        return at ? static_cast<const char *>(at) - data : starts;
    };
    qsizetype nextUpper = find(upper, 0);
    qsizetype nextLower = lower == upper ? starts : find(lower, 0);
    for (;;) {
        const qsizetype at = std::min(nextUpper, nextLower);
        if (at >= starts)
            return false;
        qsizetype i = 1;
        while (i < n && upperAscii(data[at + i]) == upperWord[i])
            ++i;
        if (i == n)
            return true;
        if (at == nextUpper)
            nextUpper = at + 1 < starts ? find(upper, at + 1) : starts;
        else
            nextLower = at + 1 < starts ? find(lower, at + 1) : starts;
    }
}

} // namespace

bool TCodeUserItemScan::Worth(const QByteArray &line, const Kind &kind, QString &decoded) const
{
    // Toupper of a non-ASCII character may give an ASCII one (U+017F gives "S"), so only
    // plain ASCII lines are tested in their bytes.
    if (isAscii(line)) {
        for (const QByteArray &word : kind.AsciiWords) {
            if (containsUpper(line, word))
                return true;
        }
        return false;
    }
    if (decoded.isNull())
        decoded = QString::fromUtf8(line);
    const QString upper = decoded.toUpper();
    for (const QString &word : kind.Words) {
        if (upper.contains(word))
            return true;
    }
    return false;
}

void TCodeUserItemScan::Scan(const QByteArrayList &lines, TCodeFileContainer *container) const
{
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &bytes = lines.at(i);
        // Every marker follows "//", "<!--" or "*".
        if (!bytes.contains('/') && !bytes.contains('<') && !bytes.contains('*'))
            continue;
        QString line;
        for (int kind = 0; kind < 2; ++kind) {
            const Kind &k = Kinds[kind];
            if (!Worth(bytes, k, line))
                continue;
            if (line.isNull())
                line = QString::fromUtf8(bytes);
            QString text;
            int column = 0;
            if (!Match(k.Pattern, line, text, column) || text.isEmpty())
                continue;
            TProjectItemEntry entry;
            entry.Kind = kind;
            entry.X = column;
            entry.Y = i + 1;
            entry.Text = text.toUtf8();
            container->GetUserItems(true)->Add(entry);
        }
    }
}
