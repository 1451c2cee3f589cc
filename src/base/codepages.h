#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The fixed table of 8-bit code pages the program offers for ANSI text, and the
// active one used whenever 8-bit text is converted to or from Unicode.

struct TEncodingRecord
{
    int number; // Windows code page number; 0 is the system default
    const char *name;
};

// The 21 rows in display order; row 0 is "(System default)".
const QList<TEncodingRecord> &CodePageTable();

// Names of the table in order, with the numbers alongside (the list's "objects").
void FillCodePageList(QStringList &names, QList<int> &numbers);

// Numbers of the table (other than 0) that this system can convert, found once.
const QList<int> &InstalledCodePages();

// 0 restores the start code page; an installed number of the table becomes active;
// anything else changes nothing and answers false.
bool SetActiveCodePage(int codePage);

// The code page in force for ANSI text (never 0: the start code page is resolved).
int ActiveCodePage();

// The code page that was active when the program started: the locale's own 8-bit
// code page when the table has it, else Windows-1252.
int StartCodePage();

// Converter name for a code page of the table ("windows-1252", "ISO-8859-13").
QByteArray CodePageCharset(int codePage);

// What 8-bit text in a code page is called on screen (0: the active one):
// "Latin-1/Windows-1252", "ISO-8859-15", "Windows-1251".
QString AnsiEncodingName(int codePage = 0);

// 8-bit text to Unicode through the given code page (0: the active one).
QString DecodeAnsi(const QByteArray &bytes, int codePage = 0);

// Unicode to 8-bit text. When a character has no byte in the code page, *lossless is
// set to false (the byte written for it is the converter's substitute) and, when
// given, *firstBad receives its index in text.
QByteArray EncodeAnsi(const QString &text, int codePage = 0, bool *lossless = nullptr,
                      qsizetype *firstBad = nullptr);
