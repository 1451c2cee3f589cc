#include "app/accesskeys.h"

#include <QSet>

namespace {
// The position of the character after the key's "&"; -1 when there is none.
qsizetype keyPosition(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i; // "&&" shows one "&"
            continue;
        }
        if (!caption.at(i + 1).isSpace())
            return i + 1;
    }
    return -1;
}

QChar folded(QChar c)
{
    return c.toLower();
}

// The characters that may carry a key, as positions in the caption: those that
// start a word first, then the others, each group in reading order.
QList<qsizetype> candidates(const QString &caption)
{
    QList<qsizetype> starts;
    QList<qsizetype> others;
    bool inWord = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&') && i + 1 < caption.size() &&
            caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            inWord = false;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            inWord = false;
            continue;
        }
        (inWord ? others : starts) << i;
        inWord = true;
    }
    return starts + others;
}
} // namespace

QChar TAccessKeys::KeyOf(const QString &caption)
{
    const qsizetype at = keyPosition(caption);
    return at < 0 ? QChar() : folded(caption.at(at));
}

QStringList TAccessKeys::Assign(const QStringList &captions, const QList<QChar> &taken)
{
    QStringList result = captions;
    QSet<QChar> used;
    for (QChar c : taken)
        used.insert(folded(c));
    QList<bool> needsKey(captions.size(), false);
    for (qsizetype i = 0; i < result.size(); ++i) {
        QString &caption = result[i];
        if (caption.isEmpty())
            continue;
        const qsizetype at = keyPosition(caption);
        if (at >= 0 && !used.contains(folded(caption.at(at)))) {
            used.insert(folded(caption.at(at)));
            continue;
        }
        if (at >= 0)
            caption.remove(at - 1, 1); // the key is an earlier caption's
        needsKey[i] = true;
    }
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (!needsKey[i])
            continue;
        QString &caption = result[i];
        for (qsizetype at : candidates(caption)) {
            if (used.contains(folded(caption.at(at))))
                continue;
            used.insert(folded(caption.at(at)));
            caption.insert(at, QLatin1Char('&'));
            break;
        }
    }
    return result;
}
