/*
 * Provides the content of the colour-scheme files and puts the absent ones on disk. WriteMissing
 * walks the table of Files, and for each file that does not exist it asks CurrentScheme for the
 * highlighter's colours and saves them. CurrentScheme tries three sources in a fixed order: the
 * live web highlighter, the attribute table of StockSchemes, and last the styles of a temporary
 * QScintilla lexer. An existing file is left untouched. AllMissing looks at the same paths, so it
 * can only recognise a first start when it is asked before WriteMissing has run.
 */
#include "app/ui/schemefiles.h"

#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorhighlighter.h"
#include "weblang/api/iwebhighlighters.h"

#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>

#include "app/ui/sqllexer.h"
#include "app/ui/stockschemes.h"
#include "app/ui/vbscriptlexer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace SchemeFiles {
using namespace DocumentHighlighters;

const QList<TFile> &Files()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. A highlighter added here gets its file from WriteMissing and counts in AllMissing
    // without further code.
    static const QList<TFile> files = {
        {"syntax_php2.dat", VmWebPHP},        {"syntax_csharp.dat", syntax_csharp},
        {"syntax_css2.dat", VmWebCSS},        {"syntax_html2.dat", VmWebHtml},
        {"syntax_java.dat", syntax_java},     {"syntax_perl.dat", syntax_perl},
        {"syntax_sql.dat", syntax_sql},       {"syntax_vb.dat", syntax_vb},
        {"syntax_js2.dat", VmWebJS},          {"syntax_xml.dat", syntax_xml},
        {"syntax_python.dat", syntax_python}, {"syntax_ruby.dat", syntax_ruby},
    };
    return files;
}

namespace {
// Drops the alpha byte that QColor::rgb() puts on top: opaque red is 0xFFFF0000 there and becomes
// 0xFF0000. An invalid colour becomes "no colour" instead of the black its rgb() would give.
THighlighterScheme::TColorValue colorOf(const QColor &c)
{
    if (!c.isValid())
        return std::nullopt;
    return c.rgb() & 0xFFFFFFu;
}

// Makes a fresh lexer without an editor or parent, so its colours are the lexer's own defaults and
// the caller alone owns it. Ids without a case, VmWebHtml and VmWebPHP among them, get the HTML
// lexer, which also has styles for embedded PHP.
std::unique_ptr<QsciLexer> stockLexer(THighlighterId id)
{
    switch (id) {
    case syntax_sql:
        return std::make_unique<TSqlLexer>();
    case syntax_xml:
        return std::make_unique<QsciLexerXML>();
    case syntax_java:
        return std::make_unique<QsciLexerJava>();
    case syntax_csharp:
        return std::make_unique<QsciLexerCSharp>();
    case syntax_perl:
        return std::make_unique<QsciLexerPerl>();
    case syntax_python:
        return std::make_unique<QsciLexerPython>();
    case syntax_ruby:
        return std::make_unique<QsciLexerRuby>();
    case syntax_vb:
        return std::make_unique<TVbScriptLexer>();
    case VmWebCSS:
        return std::make_unique<QsciLexerCSS>();
    case VmWebJS:
        return std::make_unique<QsciLexerJavaScript>();
    default:
        return std::make_unique<QsciLexerHTML>();
    }
}
} // namespace

THighlighterScheme CurrentScheme(THighlighterId id)
{
    THighlighterScheme scheme;
    const QString item = WebItem(id);
    IWebHighlighters *web = Web();
    // The whole "web && ..." test is the condition of the ?: operator, so web is never
    // dereferenced when it is null. With no web highlighters, no item name or no highlighter
    // behind it, h is null and the stock sources below are tried.
    if (IEditorHighlighter *h = web && !item.isEmpty() ? web->get(item) : nullptr) {
        for (int i = 0; i < h->attributeCount(); ++i) {
            const TEditorTextStyle s = h->attributeStyle(i);
            THighlighterScheme::TAttribute a;
            a.name = h->attributeName(i);
            a.foreground = colorOf(s.foreground);
            a.background = colorOf(s.background);
            a.style = (s.bold ? THighlighterScheme::Bold : 0) |
                      (s.italic ? THighlighterScheme::Italic : 0) |
                      (s.underline ? THighlighterScheme::Underline : 0);
            scheme.set(a);
        }
        return scheme;
    }
    // A stock highlighter with attributes of its own starts in their defaults.
    if (!StockSchemes::Attributes(id).isEmpty())
        return StockSchemes::Defaults(id);
    const std::unique_ptr<QsciLexer> lexer = stockLexer(id);
    // The editor component's colours of its rarer styles are made for white and
    // some fade into it: the file starts with shades that read.
    ColourContrast::MakeReadable(lexer.get(), Qt::white, 3.0);
    // Style numbers that a lexer does not use have an empty description and are skipped. The
    // scheme is looked up by name, so when two styles share a description the first one, with the
    // lower number, gives the colours.
    for (int style = 0; style < 128; ++style) {
        const QString name = lexer->description(style);
        if (name.isEmpty() || scheme.find(name))
            continue;
        const QFont f = lexer->font(style);
        THighlighterScheme::TAttribute a;
        a.name = name;
        // A lexer's default colours are the desktop palette's: the file says "the
        // editor's colour" there, so that the editor's own text and background show.
        const QColor ink = lexer->color(style);
        const QColor paper = lexer->paper(style);
        a.foreground =
            ink == lexer->defaultColor() ? THighlighterScheme::TColorValue() : colorOf(ink);
        a.background =
            paper == lexer->defaultPaper() ? THighlighterScheme::TColorValue() : colorOf(paper);
        a.style = (f.bold() ? THighlighterScheme::Bold : 0) |
                  (f.italic() ? THighlighterScheme::Italic : 0) |
                  (f.underline() ? THighlighterScheme::Underline : 0) |
                  (f.strikeOut() ? THighlighterScheme::StrikeOut : 0);
        scheme.set(a);
    }
    return scheme;
}

// One existing file is enough for false; a folder that does not exist gives true, as nothing is
// found in it.
bool AllMissing(const QString &settingsFolder)
{
    const QDir folder(QDir(settingsFolder).filePath(QStringLiteral("Syntax")));
    return std::none_of(Files().cbegin(), Files().cend(), [&folder](const TFile &file) {
        return QFileInfo::exists(folder.filePath(QLatin1String(file.name)));
    });
}

bool WriteMissing(const QString &settingsFolder, QString *error)
{
    const QString folder = QDir(settingsFolder).filePath(QStringLiteral("Syntax"));
    // mkpath also succeeds when the folder is already there, so false means that it really cannot
    // be made. The error text is then just the folder's path.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder;
        return false;
    }
    for (const TFile &file : Files()) {
        const QString path = QDir(folder).filePath(QLatin1String(file.name));
        // An existing file may hold colours the user has chosen, so it is neither read nor
        // compared here.
        if (QFileInfo::exists(path))
            continue;
        // The first failure ends the loop. Files written before it stay, and a later call goes on
        // with those still missing.
        if (!CurrentScheme(file.highlighter).save(path, error))
            return false;
    }
    return true;
}

} // namespace SchemeFiles
