#include "codeinsight/codeuseritemscan.h"

#include "codeinsight/codefilecontainer.h"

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

void TCodeUserItemScan::Scan(const QByteArrayList &lines, TCodeFileContainer *container) const
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const QString upper = line.toUpper();
        for (int kind = 0; kind < 2; ++kind) {
            const Kind &k = Kinds[kind];
            bool worth = false;
            for (const QString &word : k.Words)
                worth = worth || upper.contains(word);
            QString text;
            int column = 0;
            if (!worth || !Match(k.Pattern, line, text, column) || text.isEmpty())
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
