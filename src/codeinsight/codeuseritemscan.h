#pragma once

#include <QByteArrayList>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>

#include <memory>

class TCodeFileContainer;

// The to-do and bug comments of a file: line comments ("// TODO: text"), markup comments
// ("<!-- BUG: text -->") and doc tags ("* @todo text"), each with two markers of its own.
class TCodeUserItemScan
{
public:
    class THeadFinder; // the look for the heads of the words, many bytes at a time

    TCodeUserItemScan(const QString &todoPrefix1, const QString &todoPrefix2,
                      const QString &bugPrefix1, const QString &bugPrefix2);

    // Adds the comments of lines (UTF-8) to the container's to-do and bug node.
    void Scan(const QByteArrayList &lines, TCodeFileContainer *container) const;
    // The same for lines that are views, in order, into text (a file read whole): the
    // text is looked at once, and only the lines that may hold a marker one by one.
    void Scan(QByteArrayView text, const QByteArrayList &lines,
              TCodeFileContainer *container) const;

    // The text and its 1-based column of the first match of pattern on line; false when
    // the pattern does not match.
    static bool Match(const QRegularExpression &pattern, const QString &line, QString &text,
                      int &column);
    static QRegularExpression Pattern(const QString &prefix1, const QString &prefix2,
                                      const QString &word);
    // Whether the upper case of a line (UTF-8) holds an upper-case ASCII word, as
    // QString::fromUtf8(line).toUpper().contains(word) answers, mostly without decoding.
    static bool UpperHolds(const QByteArray &line, const QByteArray &upperWord);
    // Whether scans made from now on pass the text thirty-two bytes at a time where the
    // processor can (the default), or sixteen: both find the same.
    static void SetWideSteps(bool allowed);

private:
    struct Kind
    {
        QRegularExpression Pattern;
        QStringList Words;         // upper case: the lines worth matching contain one
        QByteArrayList AsciiWords; // those of Words that plain ASCII lines can hold
        bool AllAscii = false;     // every word is one of AsciiWords
    };
    // Whether the pattern can match the line at all: almost no line can, and most are
    // plain ASCII, which is tested in place without decoding. Other lines are decoded and
    // upper-cased once, into decoded and upper, for both kinds.
    bool Worth(const QByteArray &line, bool ascii, const Kind &kind, QString &decoded,
               QString &upper) const;
    void ScanLine(const QByteArrayList &lines, int i, TCodeFileContainer *container) const;
    static Kind MakeKind(const QString &prefix1, const QString &prefix2, const QString &word);
    Kind Kinds[2];
    // The first bytes (up to four, lower case) of the ASCII words of both kinds: a plain
    // ASCII line holding none of these heads in either case holds none of the words.
    QByteArrayList Heads;
    bool AnyLine = false; // a word too short to be looked for by its head
    std::shared_ptr<const THeadFinder> Finder;
};
