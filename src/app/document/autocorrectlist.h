#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The auto-corrections: pairs of an original word and the text that replaces it
// while typing. One entry is one line "original<TAB>correction"; the file
// "AutoCorrect.dat" holds the entries one per line.
class TAutoCorrectList
{
public:
    struct Entry
    {
        QString Original;
        QString Correction;
    };
    struct Options
    {
        bool IgnoreCase = true;
        bool MaintainCase = true;
    };

    // Splits at the last tab; false for a line without one or without an original.
    static bool ParseLine(const QString &line, Entry *entry);

    void SetLines(const QStringList &lines);
    QStringList Lines() const;
    const std::vector<Entry> &Entries() const { return m_entries; }
    // Replaces the entries by the file's lines; false (entries kept) when the file
    // cannot be read.
    bool LoadFromFile(const QString &path);

    // The replacement of a word as typed, empty when no entry matches.
    QString CorrectionFor(const QString &word, const Options &options) const;
    // Where text[from, from + length) should be replaced: the blank-free run first,
    // then the word within it that ends at its end. False when nothing matches.
    bool FindCorrectionBefore(const QString &text, qsizetype end, const Options &options,
                              qsizetype *from, qsizetype *length, QString *correction) const;
    // Every matching run of the text corrected.
    QString CorrectText(const QString &text, const Options &options) const;

    static bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

private:
    std::vector<Entry> m_entries;
};
