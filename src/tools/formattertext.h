#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// Text helpers of the minifiers and beautifiers. The engines read and write UTF-8 with
// line feeds only; the commands turn the result back into the document's line breaks.
namespace FormatterText {

// Every CR LF pair and every lone CR becomes a line feed.
QByteArray NormalizeLineBreaks(const QByteArray &text);
// Every line feed becomes lineBreak ("\n", "\r\n" or "\r").
QByteArray ApplyLineBreaks(const QByteArray &text, const QByteArray &lineBreak);

} // namespace FormatterText

// Joins the strings in order; the separator is accepted for the callers' sake and not used.
QString Implode(const QStringList &list, const QString &separator = {});
// Cuts text at every delimiter; an empty delimiter gives one element per character.
QStringList Explode(const QString &text, const QString &delimiter);
// Whether text equals one element (case-sensitively).
bool InArray(const QString &text, const QStringList &array);
