/*
 * Holds the default look of the stock highlighters as tables, one per language. A row gives an
 * attribute's name, its foreground, background and font style, and the QScintilla style numbers it
 * stands for. Attributes picks the table of a highlighter, and the other two functions are built
 * on it: Defaults turns the rows into a scheme, and NamesByStyle turns them round, from style
 * number to attribute name. A row without style numbers still appears in the scheme, but
 * NamesByStyle never returns its name.
 */
#include "app/ui/stockschemes.h"

#include "app/ui/vbscriptlexer.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>

namespace StockSchemes {

using namespace DocumentHighlighters;

namespace {

// Marks a colour that a row leaves open. The number is greater than 0xFFFFFF (16777215), so it
// cannot be mistaken for a 24-bit colour. Zero would not do as a marker, because it is a colour
// that some rows use.
constexpr qint64 kNone = 536870911;
// The window colour of the desktop: the scheme keeps no desktop colours, so that a
// dark desktop cannot take a colour out of the editor; the editor's own stands for it.
constexpr qint64 kWindow = kNone;
// Short names that keep the rows below on one line; a style of 0 means neither bold nor italic.
constexpr int B = THighlighterScheme::Bold;
constexpr int I = THighlighterScheme::Italic;

// Several rows, such as "Data Type", "Function" and "Table Name", have no style numbers, because
// the lexer does not tell these words apart. TSqlLexer puts all its words into one keyword set, so
// type names like varchar get the Keyword style and belong to "Reserved Word".
const QList<TAttribute> kSql = {
    {"Comment", 8421504, kNone, I,
     {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
      QsciLexerSQL::PlusComment, QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword,
      QsciLexerSQL::CommentDocKeywordError}},
    {"Data Type", 8404992, kNone, B, {}},
    {"Default Packages", kNone, kNone, B, {}},
    {"Exception", 4210688, kNone, I, {}},
    {"Function", 4194432, kNone, B, {}},
    {"Identifier", 16744448, kNone, 0,
     {QsciLexerSQL::Identifier, QsciLexerSQL::QuotedIdentifier}},
    {"Number", 0, kNone, 0, {QsciLexerSQL::Number}},
    {"PL/SQL Reserved Word", kNone, kNone, B, {}},
    {"Reserved Word", 4194432, kNone, B, {QsciLexerSQL::Keyword}},
    {"Space", kNone, kNone, 0, {QsciLexerSQL::Default}},
    {"SQL*Plus Command", kNone, kNone, B, {QsciLexerSQL::PlusKeyword, QsciLexerSQL::PlusPrompt}},
    {"String", 0, kNone, 0, {QsciLexerSQL::DoubleQuotedString, QsciLexerSQL::SingleQuotedString}},
    {"Symbol", 0, kNone, 0, {QsciLexerSQL::Operator, QsciLexerSQL::QuotedOperator}},
    {"Table Name", kNone, kNone, 0, {}},
    {"Variable", 16711808, kNone, 0, {}},
};

// Leaves every colour open, so the attributes differ only in font style: comments are italic and
// reserved words bold. Function shares the row of Identifier and is therefore plain, while the
// three keyword styles share one bold row.
const QList<TAttribute> kVbScript = {
    {"Comment", kNone, kNone, I, {TVbScriptLexer::Comment}},
    {"Identifier", kNone, kNone, 0, {TVbScriptLexer::Identifier, TVbScriptLexer::Function}},
    {"Number", kNone, kNone, 0, {TVbScriptLexer::Number, TVbScriptLexer::Date}},
    {"Reserved Word", kNone, kNone, B,
     {TVbScriptLexer::Keyword, TVbScriptLexer::Keyword3, TVbScriptLexer::Keyword4}},
    {"Space", kNone, kNone, 0, {TVbScriptLexer::Default}},
    {"String", kNone, kNone, 0, {TVbScriptLexer::String, TVbScriptLexer::UnclosedString}},
    {"Symbol", kNone, kNone, 0, {TVbScriptLexer::Operator}},
};

// The lexer has many more styles than there are attributes, so related ones are gathered. "String"
// takes quoted text, patterns, substitutions and here-documents, along with the styles whose names
// end in Var, for variables inside such text. A variable within a string thus looks like the
// string, and only one outside it gets the bold "Variable" row. POD counts as a comment.
const QList<TAttribute> kPerl = {
    {"Comment", kNone, kNone, I,
     {QsciLexerPerl::Comment, QsciLexerPerl::POD, QsciLexerPerl::PODVerbatim}},
    {"Identifier", kNone, kNone, 0,
     {QsciLexerPerl::Identifier, QsciLexerPerl::SubroutinePrototype,
      QsciLexerPerl::FormatIdentifier}},
    {"Illegal Char", kNone, kNone, 0, {QsciLexerPerl::Error}},
    {"Number", kNone, kNone, 0, {QsciLexerPerl::Number}},
    {"Operator", kNone, kNone, 0, {QsciLexerPerl::Operator}},
    {"Pragma", kNone, kNone, B, {}},
    {"Reserved Word", kNone, kNone, B, {QsciLexerPerl::Keyword}},
    {"Space", kWindow, kNone, 0, {QsciLexerPerl::Default}},
    {"String", kNone, kNone, 0,
     {QsciLexerPerl::DoubleQuotedString, QsciLexerPerl::SingleQuotedString,
      QsciLexerPerl::Regex, QsciLexerPerl::Substitution, QsciLexerPerl::Backticks,
      QsciLexerPerl::DataSection, QsciLexerPerl::HereDocumentDelimiter,
      QsciLexerPerl::SingleQuotedHereDocument, QsciLexerPerl::DoubleQuotedHereDocument,
      QsciLexerPerl::BacktickHereDocument, QsciLexerPerl::QuotedStringQ,
      QsciLexerPerl::QuotedStringQQ, QsciLexerPerl::QuotedStringQX,
      QsciLexerPerl::QuotedStringQR, QsciLexerPerl::QuotedStringQW, QsciLexerPerl::FormatBody,
      QsciLexerPerl::DoubleQuotedStringVar, QsciLexerPerl::Translation,
      QsciLexerPerl::RegexVar, QsciLexerPerl::SubstitutionVar, QsciLexerPerl::BackticksVar,
      QsciLexerPerl::DoubleQuotedHereDocumentVar, QsciLexerPerl::BacktickHereDocumentVar,
      QsciLexerPerl::QuotedStringQQVar, QsciLexerPerl::QuotedStringQXVar,
      QsciLexerPerl::QuotedStringQRVar}},
    {"Symbol", kNone, kNone, 0, {QsciLexerPerl::SymbolTable}},
    {"Variable", kNone, kNone, B,
     {QsciLexerPerl::Scalar, QsciLexerPerl::Array, QsciLexerPerl::Hash}},
};

// Java and C# share the C-family lexer's styles.
const QList<int> kCppStrings = {
    QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString,
    QsciLexerCPP::VerbatimString,     QsciLexerCPP::RawString,
    QsciLexerCPP::TripleQuotedVerbatimString, QsciLexerCPP::HashQuotedString,
    QsciLexerCPP::EscapeSequence,     QsciLexerCPP::UserLiteral,
};
// Java shows these styles as an attribute of its own, "Documentation"; the C# table has no such
// row and adds them to "Comment". This list and kCppStrings must stay above both tables: objects
// at file level are built from top to bottom, and a table placed earlier would copy a list that is
// not built yet.
const QList<int> kCppDocumentation = {
    QsciLexerCPP::CommentDoc, QsciLexerCPP::CommentLineDoc, QsciLexerCPP::CommentDocKeyword,
    QsciLexerCPP::CommentDocKeywordError};

// Strings that are not closed go to "Invalid Symbol" and not to "String", so they can be given a
// look of their own. GlobalClass is treated as a plain identifier, while the second keyword set is
// as bold as the first.
const QList<TAttribute> kJava = {
    {"Comment", kNone, kNone, I, {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine}},
    {"Documentation", kNone, kNone, I, kCppDocumentation},
    {"Identifier", kNone, kNone, 0, {QsciLexerCPP::Identifier, QsciLexerCPP::GlobalClass}},
    {"Invalid Symbol", kNone, kNone, 0, {QsciLexerCPP::UnclosedString}},
    {"Number", kNone, kNone, 0, {QsciLexerCPP::Number}},
    {"Reserved Word", kNone, kNone, B, {QsciLexerCPP::Keyword, QsciLexerCPP::KeywordSet2}},
    {"Space", kWindow, kNone, 0, {QsciLexerCPP::Default}},
    {"String", kNone, kNone, 0, kCppStrings},
    {"Symbol", kNone, kNone, 0, {QsciLexerCPP::Operator}},
};

// The first list names its type because a bare braced list cannot be an operand of "+". The sum
// puts eight styles under "Comment": four written here, among them the comments inside
// preprocessor lines, and the four of kCppDocumentation.
const QList<TAttribute> kCSharp = {
    {"Assembler", kNone, kNone, 0, {}},
    {"Comment", kNone, kNone, I,
     QList<int>{QsciLexerCPP::Comment, QsciLexerCPP::CommentLine,
                QsciLexerCPP::PreProcessorComment, QsciLexerCPP::PreProcessorCommentLineDoc} +
         kCppDocumentation},
    {"Identifier", kNone, kNone, 0, {QsciLexerCPP::Identifier, QsciLexerCPP::GlobalClass}},
    {"Illegal Char", kNone, kNone, 0, {QsciLexerCPP::UnclosedString}},
    {"Number", kNone, kNone, 0, {QsciLexerCPP::Number}},
    {"Preprocessor", kNone, kNone, 0, {QsciLexerCPP::PreProcessor}},
    {"Reserved Word", kNone, kNone, B, {QsciLexerCPP::Keyword, QsciLexerCPP::KeywordSet2}},
    {"Space", kWindow, kNone, 0, {QsciLexerCPP::Default}},
    {"String", kNone, kNone, 0, kCppStrings},
    {"Symbol", kNone, kNone, 0, {QsciLexerCPP::Operator}},
};

// The lexer has a single style for numbers, so "Float", "Hexadecimal" and "Octal" have no style
// numbers and just repeat the colour of "Number". A decorator is shown under "System Functions and
// Variables", and words of the highlighted-identifier set under "Non-reserved Keyword". f-strings
// go with the ordinary strings of the same quoting.
const QList<TAttribute> kPython = {
    {"Comment", 8421504, kNone, I, {QsciLexerPython::Comment, QsciLexerPython::CommentBlock}},
    // Triple-quoted strings are where Python keeps its documentation.
    {"Documentation", 8421376, kNone, 0,
     {QsciLexerPython::TripleSingleQuotedString, QsciLexerPython::TripleDoubleQuotedString,
      QsciLexerPython::TripleSingleQuotedFString, QsciLexerPython::TripleDoubleQuotedFString}},
    {"Float", 16711680, kNone, 0, {}},
    {"Hexadecimal", 16711680, kNone, 0, {}},
    {"Identifier", kNone, kNone, 0,
     {QsciLexerPython::Identifier, QsciLexerPython::ClassName,
      QsciLexerPython::FunctionMethodName}},
    {"Non-reserved Keyword", 8388608, kNone, B, {QsciLexerPython::HighlightedIdentifier}},
    {"Number", 16711680, kNone, 0, {QsciLexerPython::Number}},
    {"Octal", 16711680, kNone, 0, {}},
    {"Reserved Word", kNone, kNone, B, {QsciLexerPython::Keyword}},
    {"Space", kNone, kNone, 0, {QsciLexerPython::Default}},
    {"String", 16711680, kNone, 0,
     {QsciLexerPython::DoubleQuotedString, QsciLexerPython::SingleQuotedString,
      QsciLexerPython::DoubleQuotedFString, QsciLexerPython::SingleQuotedFString}},
    {"Symbol", kNone, kNone, 0, {QsciLexerPython::Operator}},
    {"Syntax Error", 255, kNone, 0, {QsciLexerPython::UnclosedString}},
    {"System Functions and Variables", kNone, kNone, B, {QsciLexerPython::Decorator}},
};

// No row here sets a font style, so colour alone separates the attributes. Instance, class and
// global variables, symbols and the standard streams all count as identifiers, and text after the
// program's end (DataSection) counts as a comment.
const QList<TAttribute> kRuby = {
    {"Comment", 128, kNone, 0,
     {QsciLexerRuby::Comment, QsciLexerRuby::POD, QsciLexerRuby::DataSection}},
    {"Identifier", kNone, kNone, 0,
     {QsciLexerRuby::Identifier, QsciLexerRuby::ClassName, QsciLexerRuby::FunctionMethodName,
      QsciLexerRuby::Global, QsciLexerRuby::ModuleName, QsciLexerRuby::InstanceVariable,
      QsciLexerRuby::ClassVariable, QsciLexerRuby::Symbol, QsciLexerRuby::Stdin,
      QsciLexerRuby::Stdout, QsciLexerRuby::Stderr}},
    {"Number", 32768, kNone, 0, {QsciLexerRuby::Number}},
    {"Reserved Word", 16711680, kNone, 0, {QsciLexerRuby::Keyword}},
    {"Second Reserved Word", kNone, kNone, 0, {QsciLexerRuby::DemotedKeyword}},
    {"Space", kNone, kNone, 0, {QsciLexerRuby::Default}},
    {"String", 8388736, kNone, 0,
     {QsciLexerRuby::DoubleQuotedString, QsciLexerRuby::SingleQuotedString,
      QsciLexerRuby::Regex, QsciLexerRuby::Backticks, QsciLexerRuby::HereDocumentDelimiter,
      QsciLexerRuby::HereDocument, QsciLexerRuby::PercentStringq, QsciLexerRuby::PercentStringQ,
      QsciLexerRuby::PercentStringx, QsciLexerRuby::PercentStringr,
      QsciLexerRuby::PercentStringw}},
    {"Symbol", 16711680, kNone, 0, {QsciLexerRuby::Operator}},
};

} // namespace

// An id without a table, such as syntax_xml or one of the web highlighters, gets an empty list,
// and CurrentScheme takes that as the sign to ask a lexer instead. The references stay good until
// the program ends, which is why the empty list is static as well. The tables are built at program
// start, so this must not be called from the initialiser of a global object in another file.
const QList<TAttribute> &Attributes(THighlighterId id)
{
    static const QList<TAttribute> none;
    switch (id) {
    case syntax_sql:
        return kSql;
    case syntax_vb:
        return kVbScript;
    case syntax_perl:
        return kPerl;
    case syntax_java:
        return kJava;
    case syntax_csharp:
        return kCSharp;
    case syntax_python:
        return kPython;
    case syntax_ruby:
        return kRuby;
    default:
        return none;
    }
}

// Each colour is written as decimal text and read by parseColor, so 8421504 goes in as "8421504"
// and the marker kNone as "536870911". That leaves the meaning of the numbers to one place, the
// scheme class. An id without a table gives a scheme in which nothing has been set.
THighlighterScheme Defaults(THighlighterId id)
{
    THighlighterScheme scheme;
    for (const TAttribute &a : Attributes(id))
        scheme.set({a.name, THighlighterScheme::parseColor(QString::number(a.foreground)),
                    THighlighterScheme::parseColor(QString::number(a.background)), a.style});
    return scheme;
}

// The result is indexed by style number and is only as long as the highest number listed. In the
// SQL table the first row starts with style 1 (Comment), so the list grows to two entries, an
// empty one and "Comment"; the "Space" row later fills entry 0. Numbers that no row lists keep an
// empty name, so callers have to check both the length and for an empty text.
QStringList NamesByStyle(THighlighterId id)
{
    QStringList names;
    for (const TAttribute &a : Attributes(id))
        for (int style : a.lexerStyles) {
            // The rows are not sorted by style number, so the list is extended whenever a number
            // lies beyond its end; entries already filled are kept.
            while (names.size() <= style)
                names << QString();
            // If two rows list the same style number, the later row wins, so each number should
            // stand in one row only.
            names[style] = a.name;
        }
    return names;
}

} // namespace StockSchemes
