/*
 * Selects Scintilla's VBScript lexer by number and supplies what QScintilla asks of a language:
 * keyword lists, style names, colours and fonts. Scintilla splits the text into the style numbers
 * of the header's enum, and the methods here only answer queries about those numbers, so they hold
 * no state and need no call order. Styles without their own colour or font take those of
 * QsciLexer.
 */
#include "app/ui/vbscriptlexer.h"

#include <Qsci/qsciscintillabase.h>

#include <QColor>
#include <QFont>

TVbScriptLexer::TVbScriptLexer(QObject *parent)
    : QsciLexer(parent)
{
}

// QsciLexer builds the settings keys of readSettings and writeSettings from this name, so changing
// it would lose sight of styles stored under the old one.
const char *TVbScriptLexer::language() const
{
    return "VBScript";
}

// QScintilla falls back on this number because lexer(), which could name the lexer instead, is not
// overridden and returns null.
int TVbScriptLexer::lexerId() const
{
    return QsciScintillaBase::SCLEX_VBSCRIPT;
}

bool TVbScriptLexer::caseSensitive() const
{
    return false;
}

// QScintilla numbers the sets from 1, while Scintilla counts its lists from 0. Words of set 1 get
// the style Keyword and those of set 2 get Function. Each literal but the last of a set must end
// in a space, since adjacent literals are joined: without it "end " and "eqv" would become the one
// word "endeqv".
const char *TVbScriptLexer::keywords(int set) const
{
    // The lexer compares words in lower case.
    if (set == 1)
        return "and as byref byval call case class const dim do each else elseif empty end "
               "eqv erase error exit explicit false for function get goto if imp in is let "
               "loop me mod new next not nothing null on option or preserve private property "
               "public randomize redim rem resume select set step stop sub then to true until "
               "wend while with xor";
    if (set == 2)
        return "abs array asc atn cbool cbyte ccur cdate cdbl chr cint clng cos createobject "
               "csng cstr date dateadd datediff datepart dateserial datevalue day escape eval "
               "exp filter fix formatcurrency formatdatetime formatnumber formatpercent "
               "getlocale getobject getref hex hour inputbox instr instrrev int isarray isdate "
               "isempty isnull isnumeric isobject join lbound lcase left len loadpicture log "
               "ltrim mid minute month monthname msgbox now oct replace rgb right rnd round "
               "rtrim second setlocale sgn sin space split sqr strcomp string strreverse tan "
               "time timer timeserial timevalue trim typename ubound ucase unescape vartype "
               "weekday weekdayname year";
    // Null leaves a set without words, so the sets behind Keyword3 and Keyword4 stay empty.
    return nullptr;
}

// A non-empty name marks a style number as valid for QScintilla; the empty string for other
// numbers tells it that the style does not exist. A new style therefore needs a name here as well
// as a colour.
QString TVbScriptLexer::description(int style) const
{
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    case Number:
        return QStringLiteral("Number");
    case Keyword:
        return QStringLiteral("Keyword");
    case String:
        return QStringLiteral("String");
    case Preprocessor:
        return QStringLiteral("Preprocessor");
    case Operator:
        return QStringLiteral("Operator");
    case Identifier:
        return QStringLiteral("Identifier");
    case Date:
        return QStringLiteral("Date");
    case UnclosedString:
        return QStringLiteral("Unclosed string");
    case Function:
        return QStringLiteral("Function");
    case Keyword3:
        return QStringLiteral("Keyword set 3");
    case Keyword4:
        return QStringLiteral("Keyword set 4");
    default:
        return QString();
    }
}

QColor TVbScriptLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment:
        return QColor(0x00, 0x80, 0x00);
    case Number:
    case Date:
        return QColor(0x80, 0x00, 0x80);
    case Keyword:
        return QColor(0x00, 0x00, 0xFF);
    case String:
    // Shares the colour of String, so a literal does not change colour while its closing quote is
    // still missing.
    case UnclosedString:
        return QColor(0x80, 0x00, 0x00);
    case Preprocessor:
        return QColor(0x80, 0x80, 0x00);
    case Function:
        return QColor(0x00, 0x00, 0x80);
    default:
        return QsciLexer::defaultColor(style);
    }
}

QFont TVbScriptLexer::defaultFont(int style) const
{
    QFont f = QsciLexer::defaultFont(style);
    if (style == Keyword)
        f.setBold(true);
    else if (style == Comment)
        f.setItalic(true);
    return f;
}
