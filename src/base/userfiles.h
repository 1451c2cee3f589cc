#pragma once

#include "base/damagedfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading the user's files: those of the settings folder and the settings file beside
// the program. Every reader of one reads it through here, which tells a file it may
// parse from whatever else can stand at its name (a folder, a link to nothing, a file
// it may not read), and notes the file in the list of the files the program reads.
class TUserFiles
{
public:
    // Whether a file of no bytes is a whole one of its format (an empty list of
    // lines) or never written so (XML, rows the program ends with a mark or a break).
    enum class Empty { Damaged, Whole };

    struct TEntry
    {
        QString Path;
        Empty IfEmpty = Empty::Damaged;
    };

    // Missing: nothing stands at the name, not even a link. Whole: data holds the
    // file's bytes. Damaged: reason says what stands there instead.
    static TFileRead Read(const QString &path, QByteArray &data, QString *reason,
                          Empty empty = Empty::Damaged);
    // As Read, for readers that open the file themselves or only need to know.
    static TFileRead Check(const QString &path, QString *reason, Empty empty = Empty::Damaged);

    // Text of records a line each, as the program writes it: every line ends with a
    // break, UTF-16 comes in whole characters, UTF-8 is not cut inside one, and no
    // line holds control characters (a tab aside). Damaged, with the reason, when the
    // text is cut inside a record or is no text; text gets the decoded text.
    static TFileRead CheckLineText(const QByteArray &data, QString *text, QString *reason);
    // Free text (an editor's template): whole characters, no control characters but
    // tabs, line breaks and form feeds.
    static TFileRead CheckFreeText(const QByteArray &data, QString *text, QString *reason);

    // Read, then CheckLineText (Lines) or CheckFreeText (Free): text gets the decoded
    // text of a whole file.
    enum class Text { Lines, Free };
    static TFileRead ReadText(const QString &path, QString &text, QString *reason,
                              Empty empty = Empty::Damaged, Text kind = Text::Lines);

    // Reads a file of lines (Empty::Whole): ReadText, split in lines without a
    // byte-order mark. A damaged one is kept aside in damaged (when given).
    static TFileRead ReadLines(const QString &path, QStringList &lines, TDamagedFiles *damaged,
                               QString *reason = nullptr);

    // The user's files read so far in this run, each once, in the order first read.
    static QList<TEntry> Known();
};
