#include "app/ui/documenthighlighters.h"

#include "base/highlighterscheme.h"
#include "base/programfolders.h"
#include "weblang/api/iwebhighlighters.h"
#include "app/ui/sqllexer.h"
#include "app/ui/stockschemes.h"
#include "app/ui/vbscriptlexer.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexerxml.h>

#include <QApplication>
#include <QDir>
#include <QFont>

#include <utility>

namespace DocumentHighlighters {

namespace {

IWebHighlighters *g_web = nullptr;
std::function<void()> g_beforeSchemeRead;
const char kIdProperty[] = "HighlighterId";
// Set on a stock lexer: its styles' attribute names (a QStringList by style).
const char kAttributeNamesProperty[] = "AttributeNames";

struct Row
{
    THighlighterId id;
    const char *webItem; // nullptr: a stock lexer
    const char *scheme;  // nullptr: no scheme file
};
constexpr Row kRows[] = {
    {VmWebHtml, "Intelligent highlighting", nullptr},
    {VmWebPHP, "PHP", "syntax_php2.dat"},
    {VmWebHtml2, "HTML", "syntax_html2.dat"},
    {VmWebCSS, "CSS", "syntax_css2.dat"},
    {VmWebJS, "JavaScript", "syntax_js2.dat"},
    {VmWebXmlSyn1, "XML", nullptr},
    {VmWebSmartySyn1, "Smarty", nullptr},
    {syntax_php, nullptr, nullptr},
    {syntax_xml, nullptr, "syntax_xml.dat"},
    {syntax_sql, nullptr, "syntax_sql.dat"},
    {syntax_perl, nullptr, "syntax_perl.dat"},
    {syntax_java, nullptr, "syntax_java.dat"},
    {syntax_csharp, nullptr, "syntax_csharp.dat"},
    {syntax_vb, nullptr, "syntax_vb.dat"},
    {syntax_python, nullptr, "syntax_python.dat"},
    {syntax_ruby, nullptr, "syntax_ruby.dat"},
    {syntax_blank, nullptr, "syntax_uri.dat"},
    {syntax_ini, nullptr, nullptr},
};

const Row &row(THighlighterId id)
{
    return kRows[id];
}

// The editor's own lexer for an id; nullptr for plain text. The web ids stand in
// with QScintilla's lexers of the same language when no web highlighters exist.
QsciLexer *stockLexer(THighlighterId id, QObject *parent)
{
    switch (id) {
    case syntax_sql:
        return new TSqlLexer(parent);
    case syntax_xml:
    case VmWebXmlSyn1:
        return new QsciLexerXML(parent);
    case syntax_java:
        return new QsciLexerJava(parent);
    case syntax_csharp:
        return new QsciLexerCSharp(parent);
    case syntax_perl:
        return new QsciLexerPerl(parent);
    case syntax_python:
        return new QsciLexerPython(parent);
    case syntax_ruby:
        return new QsciLexerRuby(parent);
    case syntax_ini:
        return new QsciLexerProperties(parent);
    case syntax_vb:
        return new TVbScriptLexer(parent);
    case VmWebCSS:
        return new QsciLexerCSS(parent);
    case VmWebJS:
        return new QsciLexerJavaScript(parent);
    case VmWebHtml:
    case VmWebPHP:
    case VmWebHtml2:
    case VmWebSmartySyn1:
    case syntax_php:
        return new QsciLexerHTML(parent);
    case syntax_blank:
        return nullptr;
    }
    return nullptr;
}

QColor toColor(unsigned rgb)
{
    return QColor(QRgb(0xFF000000u | rgb));
}

// Styles of a stock lexer by the attributes of its table (in their defaults where
// the scheme leaves them out), or by the styles' descriptions where it has none.
void applyToLexer(THighlighterId id, QsciLexer *lexer, const THighlighterScheme &scheme,
                  const QColor &paper, const QColor &ink)
{
    const QStringList names = StockSchemes::NamesByStyle(id);
    THighlighterScheme merged = names.isEmpty() ? scheme : StockSchemes::Defaults(id);
    if (!names.isEmpty())
        for (const THighlighterScheme::TAttribute &a : scheme.attributes())
            if (const THighlighterScheme::TAttribute *known = merged.find(a.name))
                merged.set({a.name, a.foreground ? a.foreground : known->foreground,
                            a.background ? a.background : known->background,
                            a.style ? a.style : known->style});
    for (int style = 0; style < 128; ++style) {
        const QString name = names.isEmpty() ? lexer->description(style) : names.value(style);
        if (name.isEmpty())
            continue;
        const THighlighterScheme::TAttribute *a = merged.find(name);
        if (!a)
            continue;
        if (a->foreground)
            lexer->setColor(*a->foreground ? toColor(**a->foreground) : ink, style);
        if (a->background)
            lexer->setPaper(*a->background ? toColor(**a->background) : paper, style);
        if (a->style) {
            QFont f = lexer->font(style);
            f.setBold(*a->style & THighlighterScheme::Bold);
            f.setItalic(*a->style & THighlighterScheme::Italic);
            f.setUnderline(*a->style & THighlighterScheme::Underline);
            f.setStrikeOut(*a->style & THighlighterScheme::StrikeOut);
            lexer->setFont(f, style);
        }
    }
}

} // namespace

void SetWeb(IWebHighlighters *web)
{
    g_web = web;
}

IWebHighlighters *Web()
{
    return g_web;
}

QString WebItem(THighlighterId id)
{
    return row(id).webItem ? QLatin1String(row(id).webItem) : QString();
}

QString SchemeFileName(THighlighterId id)
{
    return row(id).scheme ? QLatin1String(row(id).scheme) : QString();
}

QString SchemePath(THighlighterId id)
{
    const QString file = SchemeFileName(id);
    if (file.isEmpty() || SettingsFolder.isEmpty())
        return QString();
    return QDir(SettingsFolder).filePath(QStringLiteral("Syntax/") + file);
}

THighlighterId Current(const EditorControl *editor)
{
    const QVariant v = editor->property(kIdProperty);
    return v.isValid() ? THighlighterId(v.toInt()) : syntax_blank;
}

void Apply(EditorControl *editor, THighlighterId id)
{
    QsciLexer *previous = editor->lexer();
    // Our highlighter's lexer goes with setHighlighter; a stock one is ours to free.
    const bool previousIsStock =
        previous && previous != static_cast<QsciLexer *>(editor->highlighterLexer());
    IEditorHighlighter *web = g_web && row(id).webItem ? g_web->get(WebItem(id)) : nullptr;
    if (web) {
        editor->setHighlighter(web);
    } else {
        editor->setHighlighter(nullptr);
        QsciLexer *stock = stockLexer(id, editor);
        // Which attribute of the scheme colours each style, for those who pick an
        // attribute by a token (the preferences' preview).
        const QStringList names = StockSchemes::NamesByStyle(id);
        if (stock && !names.isEmpty())
            stock->setProperty(kAttributeNamesProperty, names);
        editor->setStockLexer(stock);
    }
    if (previousIsStock && previous != editor->lexer())
        previous->deleteLater();
    editor->setProperty(kIdProperty, int(id));
    if (!web)
        LoadScheme(editor, id);
}

void LoadScheme(EditorControl *editor, THighlighterId id)
{
    RunBeforeSchemeRead();
    // Whether the scheme has anywhere to go before the file is read: the menu
    // asks for it before it switches the editor's lexer, too.
    const bool web = row(id).webItem;
    QsciLexer *lexer = editor->lexer();
    if (web ? !g_web : (Current(editor) != id || !lexer || lexer == editor->highlighterLexer()))
        return;
    // A stock highlighter with attributes of its own shows their defaults without a file.
    const bool ownDefaults = !web && !StockSchemes::Attributes(id).isEmpty();
    const QString path = SchemePath(id);
    THighlighterScheme scheme;
    if ((path.isEmpty() || !scheme.load(path)) && !ownDefaults)
        return;
    if (web) {
        bool changed = g_web->LoadScheme(WebItem(id), scheme);
        if (id == VmWebHtml2) // one scheme for both HTML highlighters
            changed = g_web->LoadScheme(WebItem(VmWebHtml), scheme) || changed;
        // The attributes are shared by every web highlighter: each editor showing
        // one takes the new colours (no restyling needed). Every open document
        // loads its scheme when the preferences change; only the first finds
        // anything to change.
        if (!changed)
            return;
        const QList<QWidget *> widgets = QApplication::allWidgets();
        for (QWidget *w : widgets)
            if (auto *e = qobject_cast<EditorControl *>(w); e && e->highlighterLexer())
                e->highlighterLexer()->refreshStyles();
        return;
    }
    applyToLexer(id, lexer, scheme, editor->backgroundColour(), editor->textColour());
}

void LoadWebSchemes()
{
    if (!g_web)
        return;
    // The web highlighters share one engine's attributes: the files are read in one
    // fixed order, and the preferences keep the shared attributes alike in all of them.
    for (const Row &r : kRows) {
        if (!r.webItem || !r.scheme)
            continue;
        const QString path = SchemePath(r.id);
        THighlighterScheme scheme;
        if (path.isEmpty() || !scheme.load(path))
            continue;
        g_web->LoadScheme(WebItem(r.id), scheme);
        if (r.id == VmWebHtml2) // one scheme for both HTML highlighters
            g_web->LoadScheme(WebItem(VmWebHtml), scheme);
    }
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *w : widgets)
        if (auto *e = qobject_cast<EditorControl *>(w); e && e->highlighterLexer())
            e->highlighterLexer()->refreshStyles();
}

void SetBeforeSchemeRead(std::function<void()> work)
{
    g_beforeSchemeRead = std::move(work);
}

void RunBeforeSchemeRead()
{
    if (const std::function<void()> work = std::exchange(g_beforeSchemeRead, nullptr))
        work();
}

std::optional<THighlighterId> StockByScheme(const QString &file)
{
    for (const Row &r : kRows)
        if (!r.webItem && r.scheme && file == QLatin1String(r.scheme))
            return r.id;
    return std::nullopt;
}

void ShowScheme(EditorControl *editor, THighlighterId id, const THighlighterScheme &scheme)
{
    const QsciLexer *lexer = editor->lexer();
    if (Current(editor) != id || !lexer || lexer == editor->highlighterLexer())
        Apply(editor, id);
    if (row(id).webItem || !editor->lexer() || editor->lexer() == editor->highlighterLexer())
        return;
    applyToLexer(id, editor->lexer(), scheme, editor->backgroundColour(), editor->textColour());
}

} // namespace DocumentHighlighters
