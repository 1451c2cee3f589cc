/*
 * Gives QScintilla's SQL lexer the keywords and syntax options of one dialect shared by the whole
 * program. The dialect number and a list of the living lexers are kept at file level; each lexer
 * enters itself when built and leaves when destroyed. SetDialect stores the number and then has
 * every listed lexer apply it, while a lexer made later picks it up in its constructor. None of
 * this shared state is locked, so lexers and the dialect belong to a single thread.
 */
#include "app/ui/sqllexer.h"

#include <Qsci/qsciscintilla.h>

#include <QList>

namespace {

// applyDialect reads this number, so it has to be set before a lexer is refreshed.
int g_dialect = TSqlLexer::sqlStandard;

// The list is created at its first use, so it exists however early a lexer is built. It holds bare
// pointers and owns none of them.
QList<TSqlLexer *> &liveLexers()
{
    static QList<TSqlLexer *> lexers;
    return lexers;
}

// The words every dialect shares (the standard's reserved words).
const char kStandard[] =
    "absolute action add all allocate alter and any are as asc assertion at authorization avg "
    "begin between bit bit_length both by cascade cascaded case cast catalog char character "
    "char_length character_length check close coalesce collate collation column commit connect "
    "connection constraint constraints continue convert corresponding count create cross "
    "current current_date current_time current_timestamp current_user cursor date day "
    "deallocate dec decimal declare default deferrable deferred delete desc describe descriptor "
    "diagnostics disconnect distinct domain double drop else end escape except exception exec "
    "execute exists external extract false fetch first float for foreign found from full get "
    "global go goto grant group having hour identity immediate in indicator initially inner "
    "input insensitive insert int integer intersect interval into is isolation join key "
    "language last leading left level like local lower match max min minute module month names "
    "national natural nchar next no not null nullif numeric octet_length of on only open option "
    "or order outer output overlaps pad partial position precision prepare preserve primary "
    "prior privileges procedure public read real references relative restrict revoke right "
    "rollback rows schema scroll second section select session session_user set size smallint "
    "some space sql sqlcode sqlerror sqlstate substring sum system_user table temporary then "
    "time timestamp timezone_hour timezone_minute to trailing transaction translate translation "
    "trim true union unique unknown update upper usage user using value values varchar varying "
    "view when whenever where with work write year zone";

// What each dialect adds to the standard's words, by dialect number.
const char *const kExtra[TSqlLexer::sqlDialectCount] = {
    // Standard
    "",
    // Interbase 6
    "active after before blob computed containing cstring entry_point gen_id generator "
    "inactive manual merge module_name plan post_event returns segment shadow skip sort "
    "starting sub_type suspend trigger variable",
    // MSSQL 7
    "backup break checkpoint clustered dbcc fillfactor holdlock identitycol image money "
    "nolock nonclustered ntext nvarchar openquery openrowset print proc raiserror readpast "
    "restore return rowguidcol smalldatetime smallmoney tablock textsize tinyint top tran "
    "uniqueidentifier updlock waitfor while datetime if",
    // MySQL
    "after analyze auto_increment bigint binary blob bool boolean change charset databases "
    "database datetime delayed delimiter deterministic div duplicate engine enum explain "
    "fulltext function high_priority if ignore index infile json keys limit load lock "
    "longblob longtext low_priority mediumblob mediumint mediumtext mod modify offset "
    "optimize outfile regexp rename repair replace returns rlike separator show spatial "
    "sql_calc_found_rows straight_join tables terminated text tinyblob tinyint tinytext "
    "trigger truncate unlock unsigned use varbinary xor zerofill",
    // Oracle
    "bfile body bulk clob collect currval decode dual elsif exit forall long loop matched "
    "merge minus nclob nextval number nvarchar2 nvl package pragma raw returning rowid rownum "
    "rowtype sequence start synonym sysdate tablespace type varchar2",
    // Sybase
    "checkpoint datetime dbcc dump holdlock if image load money noholdlock nvarchar print "
    "raiserror readpast return smalldatetime smallmoney text tinyint top tran unichar "
    "univarchar while",
    // Ingres
    "abort btree byte copy float4 float8 hash heap help integer1 integer2 integer4 integer8 "
    "isam lockmode long modify money readlock register remove repeated savepoint text",
    // MSSQL 2K: what 2000 added to MSSQL 7's words (which DialectKeywords adds too)
    "bigint sql_variant function returns instead",
};

} // namespace

// No editor is attached yet at this point, so applyDialect only prepares the words and options;
// the editor part is left for later changes of the dialect.
TSqlLexer::TSqlLexer(QObject *parent)
    : QsciLexerSQL(parent)
{
    liveLexers() << this;
    applyDialect();
}

TSqlLexer::~TSqlLexer()
{
    // Without this SetDialect would call applyDialect on a destroyed lexer.
    liveLexers().removeOne(this);
}

// Only set 1, the main keyword list, is replaced; the other sets stay those of QScintilla. The
// returned pointer refers to the buffer of m_keywords and is good only until the next applyDialect
// or the end of the lexer.
const char *TSqlLexer::keywords(int set) const
{
    if (set == 1)
        return m_keywords.constData();
    return QsciLexerSQL::keywords(set);
}

int TSqlLexer::Dialect()
{
    return g_dialect;
}

// The captions stand in the order of TDialect, so a new dialect needs its text at the same
// position. A number outside 0 to 7 gives a null string.
QString TSqlLexer::DialectCaption(int dialect)
{
    static const char *const captions[sqlDialectCount] = {
        "Standard", "Interbase 6", "MSSQL 7", "MySQL", "Oracle", "Sybase", "Ingres", "MSSQL 2K",
    };
    return dialect >= 0 && dialect < sqlDialectCount ? QLatin1String(captions[dialect]) : QString();
}

// Joins the lists with single blanks. Dialect 7 (MSSQL 2K) gets the standard words, then those of
// MSSQL 7, then its own five; dialect 0 has nothing to add and gets the standard words alone. A
// number out of range also ends up with the standard words, since both conditions fail.
QByteArray TSqlLexer::DialectKeywords(int dialect)
{
    QByteArray words(kStandard);
    if (dialect == sqlMSSQL2K)
        words += ' ' + QByteArray(kExtra[sqlMSSQL7]);
    if (dialect > 0 && dialect < sqlDialectCount && *kExtra[dialect])
        words += ' ' + QByteArray(kExtra[dialect]);
    return words;
}

void TSqlLexer::SetDialect(int dialect)
{
    // A number out of range, such as 8, is ignored and the former dialect stays in force.
    if (dialect < 0 || dialect >= sqlDialectCount)
        return;
    g_dialect = dialect;
    // The shared number is already set here, as each lexer reads it from there. as_const keeps the
    // loop from detaching the list, which would copy it.
    for (TSqlLexer *lexer : std::as_const(liveLexers()))
        lexer->applyDialect();
}

void TSqlLexer::applyDialect()
{
    m_keywords = DialectKeywords(g_dialect);
    const bool mysql = g_dialect == sqlMySQL;
    // The three options are set for every dialect, not just for MySQL, so that changing from MySQL
    // to another dialect switches them off again.
    setHashComments(mysql);
    setBackslashEscapes(mysql);
    setQuotedIdentifiers(mysql);
    // A lexer that no editor uses has nothing to refresh. QScintilla counts keyword sets from 1
    // and Scintilla from 0, so set 0 here is set 1 in keywords().
    if (QsciScintilla *sci = editor()) {
        sci->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0UL, m_keywords.constData());
        // Styles the text again from 0 to -1, which means to its end. It has to come last: done
        // earlier, the text would be coloured with the old words.
        sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    }
}
