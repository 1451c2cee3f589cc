#pragma once

#include <Qsci/qscilexersql.h>

#include <QByteArray>
#include <QString>

// The SQL lexer of the documents. QScintilla's SQL lexer knows one keyword list;
// the dialect (one for the whole program, as every SQL document shares it) picks
// our keyword list and the lexer properties it needs: MySQL adds "#" comments,
// backslash escapes in strings and `quoted` names.
class TSqlLexer : public QsciLexerSQL
{
    Q_OBJECT
public:
    // The dialect numbers the settings and menus use.
    enum TDialect {
        sqlStandard = 0,
        sqlInterbase6 = 1,
        sqlMSSQL7 = 2,
        sqlMySQL = 3,
        sqlOracle = 4,
        sqlSybase = 5,
        sqlIngres = 6,
        sqlMSSQL2K = 7,
        sqlDialectCount = 8,
    };

    explicit TSqlLexer(QObject *parent = nullptr);
    ~TSqlLexer() override;

    const char *keywords(int set) const override;

    static int Dialect();
    // Sets the shared dialect and re-highlights every document that shows SQL.
    static void SetDialect(int dialect);
    // "Standard", "Interbase 6", "MSSQL 7", "MySQL", "Oracle", "Sybase",
    // "Ingres", "MSSQL 2K".
    static QString DialectCaption(int dialect);
    // The dialect's keywords, lower case, separated by blanks.
    static QByteArray DialectKeywords(int dialect);

private:
    void applyDialect();

    QByteArray m_keywords;
};
