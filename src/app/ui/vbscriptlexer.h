#pragma once

#include <Qsci/qscilexer.h>

// VBScript documents: QScintilla has no lexer class for the language, so this one
// selects Scintilla's built-in VBScript lexer and gives it our keyword lists and
// styles.
class TVbScriptLexer : public QsciLexer
{
    Q_OBJECT
public:
    // Scintilla's style numbers of its VB lexers.
    enum {
        Default = 0,
        Comment = 1,
        Number = 2,
        Keyword = 3,
        String = 4,
        Preprocessor = 5,
        Operator = 6,
        Identifier = 7,
        Date = 8,
        UnclosedString = 9,
        Function = 10,
        Keyword3 = 11,
        Keyword4 = 12,
    };

    explicit TVbScriptLexer(QObject *parent = nullptr);

    const char *language() const override;
    int lexerId() const override;
    bool caseSensitive() const override;
    const char *keywords(int set) const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
};
