#pragma once

#include <QHash>
#include <QString>

// One translation file ("*.lng" in the "Languages" folder beside the program).
//
// The format is ours: UTF-8 text, one entry a line.
//   ; or # at the start of a line   a comment
//   [Section]                       the window or table the entries below belong
//                                   to ("TfrmConstants" for the message texts,
//                                   a window's class name for its captions)
//   Key=Text                        Key is a label or control name; Text runs from
//                                   the first "=" to the end of the line
// In Text, \n is a line break, \t a tab and \\ a backslash; a Text wrapped in
// double quotes keeps its leading and trailing blanks (the quotes are dropped).
// The section [Language] holds Name=, the language's name shown in the menu
// (without it the file's base name is the language name), and Locale=, the locale
// of Qt's own translation catalogues for the language ("de", "pt_BR"). Entries that are
// missing keep the base-language text.
class TLanguageFile
{
public:
    // False when the file cannot be read; a malformed line is skipped.
    bool Load(const QString &fileName);
    void Parse(const QString &text);

    QString Name() const { return m_name; }
    // The translated text, or an empty QString (isNull) when the file has none.
    QString Text(const QString &section, const QString &key) const;
    bool Has(const QString &section, const QString &key) const;

private:
    QString m_name;
    QHash<QString, QString> m_texts; // "Section\nKey" -> text
};
