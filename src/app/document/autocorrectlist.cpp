/*
 * Holds word corrections in list order and applies them either to the word just before a position
 * or to a whole text. FindCorrectionBefore and CorrectText both cut the text into blank-free runs,
 * try the run as a whole and then the words in it. Each lookup goes through CorrectionFor, where
 * an empty result means that nothing matched. Entries come in through SetLines, directly or from
 * LoadFromFile.
 */
#include "app/document/autocorrectlist.h"

#include "base/listfiles.h"

#include <QFile>

namespace {

// The case pattern of what was typed carried over to the correction: all capitals
// stay all capitals, a capital first letter stays one.
QString withCaseOf(const QString &typed, const QString &correction)
{
    bool anyLetter = false;
    bool allUpper = true;
    for (QChar c : typed) {
        if (!c.isLetter())
            continue;
        anyLetter = true;
        if (!c.isUpper())
            allUpper = false;
    }
    if (!anyLetter)
        return correction;
    // A single capital such as "I" says nothing about all capitals, so it is handled as a capital
    // first letter below. "TEH" gives "THE", "Teh" gives "The", and "tEh" leaves the correction as
    // stored.
    if (allUpper && typed.size() > 1)
        return correction.toUpper();
    const qsizetype first = [&] {
        for (qsizetype i = 0; i < typed.size(); ++i)
            if (typed[i].isLetter())
                return i;
        return qsizetype(-1);
    }();
    if (first >= 0 && typed[first].isUpper()) {
        QString result = correction;
        // The first letter need not be the first character, so leading digits or punctuation in
        // the correction are stepped over.
        for (qsizetype i = 0; i < result.size(); ++i)
            if (result[i].isLetter()) {
                result[i] = result[i].toUpper();
                break;
            }
        return result;
    }
    return correction;
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

} // namespace

bool TAutoCorrectList::ParseLine(const QString &line, Entry *entry)
{
    // Splitting at the last tab lets the original contain tabs, but not the correction. The test
    // below covers both a missing tab (-1) and an empty original (0). An empty correction is
    // accepted here, yet CorrectionFor's callers read it as no match and leave the word alone.
    const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
    if (tab <= 0)
        return false;
    entry->Original = line.left(tab);
    entry->Correction = line.mid(tab + 1);
    return true;
}

void TAutoCorrectList::SetLines(const QStringList &lines)
{
    m_entries.clear();
    // Lines that do not parse are dropped, so Lines() can return fewer than were set.
    for (const QString &line : lines) {
        Entry e;
        if (ParseLine(line, &e))
            m_entries.push_back(e);
    }
}

QStringList TAutoCorrectList::Lines() const
{
    QStringList lines;
    for (const Entry &e : m_entries)
        lines << e.Original + QLatin1Char('\t') + e.Correction;
    return lines;
}

bool TAutoCorrectList::LoadFromFile(const QString &path)
{
    QStringList lines;
    // The lines go into a local list first, so anything short of a whole read leaves the present
    // entries untouched.
    if (ReadAutoCorrectLines(path, &lines) != TFileRead::Whole)
        return false;
    SetLines(lines);
    return true;
}

QString TAutoCorrectList::CorrectionFor(const QString &word, const Options &options) const
{
    if (word.isEmpty())
        return {};
    // An exact entry wins over one that differs only in case.
    for (const Entry &e : m_entries)
        if (e.Original == word)
            return e.Correction;
    if (!options.IgnoreCase)
        return {};
    // Among entries that differ only in case, the earliest in the list wins.
    for (const Entry &e : m_entries)
        if (e.Original.compare(word, Qt::CaseInsensitive) == 0)
            return options.MaintainCase ? withCaseOf(word, e.Correction) : e.Correction;
    return {};
}

bool TAutoCorrectList::FindCorrectionBefore(const QString &text, qsizetype end,
                                            const Options &options, qsizetype *from,
                                            qsizetype *length, QString *correction) const
{
    // Here end is the offset just behind the typed word and must lie between 0 and the text's
    // size. Both scans walk back from it, and the word scan stops at the run's start.
    qsizetype runStart = end;
    while (runStart > 0 && !isBlank(text[runStart - 1]))
        --runStart;
    qsizetype wordStart = end;
    while (wordStart > runStart && IsWordChar(text[wordStart - 1]))
        --wordStart;
    // For "(teh" with end 4 the run starts at 0 and the word at 1. "(teh" is looked up first, then
    // "teh", which gives from 1 and length 3. A start equal to end means there is nothing to look
    // up, as after a blank. The output parameters are written only on a match.
    for (qsizetype start : {runStart, wordStart}) {
        if (start >= end)
            continue;
        const QString c = CorrectionFor(text.mid(start, end - start), options);
        if (!c.isEmpty()) {
            *from = start;
            *length = end - start;
            *correction = c;
            return true;
        }
    }
    return false;
}

QString TAutoCorrectList::CorrectText(const QString &text, const Options &options) const
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Blanks are copied one by one, so spacing and line breaks come through unchanged.
        if (isBlank(text[i])) {
            result += text[i++];
            continue;
        }
        qsizetype runEnd = i;
        while (runEnd < text.size() && !isBlank(text[runEnd]))
            ++runEnd;
        const QString run = text.mid(i, runEnd - i);
        // Trying the whole run first gives entries with punctuation, such as "(c)", a chance
        // before the run is split into words.
        const QString whole = CorrectionFor(run, options);
        if (!whole.isEmpty()) {
            result += whole;
        } else {
            // Words inside the run, e.g. "teh," or "(teh)".
            qsizetype j = 0;
            while (j < run.size()) {
                if (!IsWordChar(run[j])) {
                    result += run[j++];
                    continue;
                }
                qsizetype k = j;
                while (k < run.size() && IsWordChar(run[k]))
                    ++k;
                const QString word = run.mid(j, k - j);
                const QString c = CorrectionFor(word, options);
                result += c.isEmpty() ? word : c;
                j = k;
            }
        }
        i = runEnd;
    }
    return result;
}
