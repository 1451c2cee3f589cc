#pragma once

#include <QString>

#include <functional>
#include <optional>

class EditorControl;
class IWebHighlighters;
class THighlighterScheme;

// The highlighters a document can show and how an editor gets one: the web
// highlighters (shared, from the web-language part) or a lexer of the editor's
// own for the other languages, each with its colour scheme from the settings
// folder's "Syntax" folder.
namespace DocumentHighlighters {

enum THighlighterId {
    VmWebHtml, // intelligent highlighting
    VmWebPHP,
    VmWebHtml2, // HTML
    VmWebCSS,
    VmWebJS,
    VmWebXmlSyn1,
    VmWebSmartySyn1,
    syntax_php, // plain PHP of the stock lexers
    syntax_xml,
    syntax_sql,
    syntax_perl,
    syntax_java,
    syntax_csharp,
    syntax_vb,
    syntax_python,
    syntax_ruby,
    syntax_blank,
    syntax_ini,
};

void SetWeb(IWebHighlighters *web);
IWebHighlighters *Web();

// The web highlighter's menu item of an id, empty for the stock ones.
QString WebItem(THighlighterId id);
// "syntax_php2.dat", ...; empty for a highlighter without a scheme file.
QString SchemeFileName(THighlighterId id);
// The settings folder's "Syntax/<file>" of an id; empty without a file or folder.
QString SchemePath(THighlighterId id);

// Sets the editor's highlighter; a stock lexer takes its scheme file.
void Apply(EditorControl *editor, THighlighterId id);
// The id the editor shows now (syntax_blank without a highlighter).
THighlighterId Current(const EditorControl *editor);
// Loads the scheme of id (when its file exists) into that highlighter: into the
// web highlighters, or into the editor's lexer when it shows that stock lexer.
void LoadScheme(EditorControl *editor, THighlighterId id);
// Loads every web highlighter's scheme file that exists into the web highlighters,
// as the program starts: the documents show the user's colours from the first.
void LoadWebSchemes();
// The stock highlighter whose scheme file is file ("syntax_sql.dat"); none for
// the web ones' files and unknown names.
std::optional<THighlighterId> StockByScheme(const QString &file);
// Shows the stock highlighter id in the editor in the colours of scheme rather
// than its file's (an unsaved scheme); the lexer stays when it shows id already.
void ShowScheme(EditorControl *editor, THighlighterId id, const THighlighterScheme &scheme);
// Work that must run before a scheme file is next read (the first start's files,
// written once the window has shown): LoadScheme runs it first, once.
void SetBeforeSchemeRead(std::function<void()> work);
// Runs that work now when it still waits.
void RunBeforeSchemeRead();

} // namespace DocumentHighlighters
