#pragma once

#include "app/ui/documenthighlighters.h"
#include "base/highlighterscheme.h"

#include <QList>
#include <QString>

// The colour attributes of the stock highlighters (SQL, VBScript, Perl, Java, C#,
// Python, Ruby), as their scheme files and the preferences name them: "Comment",
// "Reserved Word", ... Each attribute colours the lexer styles that show its kind of
// token; an attribute of a kind the lexer does not tell apart ("Table Name") is kept
// in the file and colours nothing. The XML highlighter has no table: its file is
// named by the lexer's own style descriptions.
namespace StockSchemes {

struct TAttribute
{
    QString name;
    // As the scheme files hold colours (0x00BBGGRR; 536870911 none of its own).
    qint64 foreground;
    qint64 background;
    int style; // THighlighterScheme::StyleFlag bits
    QList<int> lexerStyles;
};

// The attributes of a highlighter, in its order; empty for one without a table.
const QList<TAttribute> &Attributes(DocumentHighlighters::THighlighterId id);
// Its default scheme: every attribute in its default colours.
THighlighterScheme Defaults(DocumentHighlighters::THighlighterId id);
// The attribute's name of each lexer style (empty where none colours it), by style.
QStringList NamesByStyle(DocumentHighlighters::THighlighterId id);

} // namespace StockSchemes
