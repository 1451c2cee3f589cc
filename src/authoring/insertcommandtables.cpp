/*
 * Holds the editor's insert commands as data: rows that pair a menu path, caption and name with a
 * way of applying the command and the Open and Close text that goes with it. Accessor functions
 * each build one table on first call and hand out a reference to that same object from then on.
 * Row macros spell out the families that repeat, and single control characters inside the text
 * stand for parts that are filled in later. All() gathers seven of the tables into a list of
 * pointers, while FormatOptions() is reached only by calling it directly.
 */
#include "authoring/insertcommandtables.h"

// Markers spliced into the literals (adjacent literals join after their escapes
// are read, so a marker never swallows the hexadecimal digit after it).
#define NL "\n"
// The escape stays in a literal of its own because a \x escape takes in as many hexadecimal digits
// as follow it. The switch row has IND before "case :", and written as one literal the "ca" would
// be read as part of the character code. Adjacent literals are joined only after their escapes are
// read, so the marker stays one character with code 1.
#define IND "\x01"
// Stands where an element without content ends. The rows using it stop short of the closing
// bracket, as in "<br" followed by this marker, so the text is not complete markup until the
// marker has been replaced.
#define EMPTYEND "\x02"
// Sits where the timestamp text belongs. A table is built once and then kept, so a time written
// into a row would stay fixed; the marker lets the value be worked out whenever the command is
// used.
#define STAMP "\x03"
#define TODO "\x04"
#define BUG "\x05"

namespace {

// Rows with this way carry text in both Open and Close, which belong before and after the
// selection. These constants sit in an unnamed namespace, but that namespace is shared by sources
// compiled together as one batch, so their names still have to differ from those in the other
// sources of the batch.
constexpr TInsertWay kTableWrap = TInsertWay::Wrap;
// Rows with this way carry their whole text in Open and leave Close empty. SMARTYFN relies on the
// same split when it chooses between this way and Wrap.
constexpr TInsertWay kTableInsert = TInsertWay::Insert;
// Used for the horizontal line, the embed element and the PHP server variables. Close is empty
// here too, so only the way tells these rows from Insert rows.
constexpr TInsertWay kTableReplace = TInsertWay::Replace;
// Rows with this way are not described by their text alone. Many have empty Open and Close, such
// as "Trim", and there the name is what tells one command from another. Others pass text along as
// material for the command, such as the quote character of the PHP escape rows.
constexpr TInsertWay kTableRun = TInsertWay::Run;

// These four are pointers, not macros, so they cannot be joined with a neighbouring literal. A row
// that needs a deeper toolbar path has to write the whole string, as the documentation rows do
// with "ToolbarPHP|DocBlock and Tags".
const char *const kTableFormatBar = "ToolbarFormat";
const char *const kTableParagraphBar = "ToolbarParagraph";
const char *const kTableHtmlBar = "ToolbarHTML";
// The documentation rows repeat this text as the first part of their own toolbar path, so a change
// here has to be made in PHPDOCTAG and in the DocBlock row as well.
const char *const kTablePhpBar = "ToolbarPHP";

// A statement's body: a line break, the indentation text, a line break and "}".
#define BLOCK NL IND NL "}"

// Builds a doctype that has both a public and a system identifier, each in its own pair of quotes.
// The HTML 5, 3.2 and 2.0 rows are written out in full because they lack one or both of these. The
// root is passed in because XHTML is case-sensitive and needs "html", while the HTML 4.01 rows use
// "HTML". The arguments that form the text must be string literals, since they are joined with
// their neighbours by the compiler.
#define DOCTYPE(caption, name, root, pub, sys)                                                     \
    {                                                                                              \
        "Insert|Doctype", caption, name, kTableInsert,                                             \
            "<!DOCTYPE " root " PUBLIC \"" pub "\" \"" sys "\">", ""                               \
    }
// The value serves as both the caption and the content attribute, so the two cannot drift apart.
// ROBOTS("noindex", ...) gives <meta name="robots" content="noindex" followed by the EMPTYEND
// marker, which still has to supply the end of the tag.
#define ROBOTS(value, name)                                                                        \
    {                                                                                              \
        "Insert|Robots", value, name, kTableInsert,                                                \
            "<meta name=\"robots\" content=\"" value "\"" EMPTYEND, ""                             \
    }

} // namespace

namespace InsertCommandTables {

// The table is a local static: it is built on the first call, and the language guarantees that
// this happens once even if several threads arrive together. Later calls return the same object,
// so a reference or pointer to it stays good until static objects are destroyed at program exit.
const TInsertCommandTable &HtmlElements()
{
    // Fields are positional: menu path, caption, name, way, Open, Close, shortcut, toolbar, a flag
    // and a hint. Trailing fields may be left out, but a row that needs a late one must fill those
    // before it: the Paragraph row passes an empty shortcut and false to reach its hint "New
    // line". A bar in a path separates levels, so "Format|Headings" is a submenu of "Format". In
    // the list rows Open ends with <li> and Close begins with </li>, so a selection becomes the
    // text of a single item.
    static const TInsertCommandTable table = {
        {"Format", "Bold", "ItemBold", kTableWrap, "<strong>", "</strong>", "Ctrl+B",
         kTableFormatBar},
        {"Format", "Italic", "ItemItalic", kTableWrap, "<em>", "</em>", "Ctrl+I", kTableFormatBar},
        {"Format", "Underline", "ItemUnderline", kTableWrap, "<ins>", "</ins>", "Ctrl+U",
         kTableFormatBar},
        {"Format", "Bold <b>", "btn_item_strong", kTableWrap, "<b>", "</b>", "", kTableFormatBar,
         true},
        {"Format", "Italic <i>", "btn_item_emphasis", kTableWrap, "<i>", "</i>", "",
         kTableFormatBar, true},
        {"Format", "Underline <u>", "btn_item_insertion", kTableWrap, "<u>", "</u>", "",
         kTableFormatBar, true},
        {"Format", "Strike-through", "btn_item_strikeout", kTableWrap, "<strike>", "</strike>", "",
         kTableFormatBar, true},
        {"Format", "Teletype", "btn_item_teletype", kTableWrap, "<tt>", "</tt>", "",
         kTableFormatBar, true},
        {"Format", "Acronym", "btn_item_acronym", kTableWrap, "<acronym>", "</acronym>", "",
         kTableFormatBar, true},
        {"Format", "Text Direction", "btn_item_textdirection", kTableWrap, "<bdo>", "</bdo>", "",
         kTableFormatBar, true},
        {"Format", "Paragraph", "ItemParagraph", kTableWrap, "<p>", "</p>", "", kTableParagraphBar,
         false, "New line"},
        {"Format|Headings", "Heading 1", "btn_item_heading1", kTableWrap, "<h1>", "</h1>"},
        {"Format|Headings", "Heading 2", "btn_item_heading2", kTableWrap, "<h2>", "</h2>"},
        {"Format|Headings", "Heading 3", "btn_item_heading3", kTableWrap, "<h3>", "</h3>"},
        {"Format|Headings", "Heading 4", "btn_item_heading4", kTableWrap, "<h4>", "</h4>"},
        {"Format|Headings", "Heading 5", "btn_item_heading5", kTableWrap, "<h5>", "</h5>"},
        {"Format|Headings", "Heading 6", "btn_item_heading6", kTableWrap, "<h6>", "</h6>"},
        {"Format|Computer Output Tags", "Preformatted", "btn_item_preformatted", kTableWrap,
         "<pre>", "</pre>"},
        {"Format|Computer Output Tags", "Sample", "btn_item_sample", kTableWrap, "<samp>",
         "</samp>"},
        {"Format|Computer Output Tags", "Code", "btn_item_code", kTableWrap, "<code>", "</code>"},
        {"Format|Computer Output Tags", "Variable", "btn_item_variable", kTableWrap, "<var>",
         "</var>"},
        {"Format|Computer Output Tags", "Keyboard", "btn_item_keybord", kTableWrap, "<kbd>",
         "</kbd>"},
        {"Format|Citation-, Quotation-, and Definition Tags", "Address", "btn_item_address",
         kTableWrap, "<address>", "</address>"},
        {"Format|Citation-, Quotation-, and Definition Tags", "Long Quotation",
         "btn_item_longquotation", kTableWrap, "<blockquote>", "</blockquote>"},
        {"Format|Citation-, Quotation-, and Definition Tags", "Short Quotation",
         "btn_item_shortquotation", kTableWrap, "<q>", "</q>"},
        {"Format|Citation-, Quotation-, and Definition Tags", "Abbreviation",
         "btn_item_abbreviation", kTableWrap, "<abbr>", "</abbr>"},
        {"Format|Citation-, Quotation-, and Definition Tags", "Definition Term",
         "btn_item_definitionterm", kTableWrap, "<dfn>", "</dfn>"},
        {"Format|Citation-, Quotation-, and Definition Tags", "Citation", "btn_item_citation",
         kTableWrap, "<cite>", "</cite>"},
        {"Format", "SubScript", "btn_item_sub", kTableWrap, "<sub>", "</sub>"},
        {"Format", "SuperScript", "btn_item_sup", kTableWrap, "<sup>", "</sup>"},
        {"Format", "Colors...", "btn_item_morecolors", kTableRun, "", ""},
        {"Format", "Color Picker...", "btn_item_colorpicker", kTableRun, "", ""},

        {"Paragraph", "Left", "ItemLeft", kTableWrap, "<p align=\"left\">", "</p>", "",
         kTableParagraphBar, false, "Left alignment"},
        {"Paragraph", "Center", "ItemCenter", kTableWrap, "<p align=\"center\">", "</p>", "",
         kTableParagraphBar, false, "Center alignment"},
        {"Paragraph", "Right", "ItemRight", kTableWrap, "<p align=\"right\">", "</p>", "",
         kTableParagraphBar, false, "Right alignment"},
        {"Paragraph", "Justify", "ItemJustify", kTableWrap, "<p align=\"justify\">", "</p>", "",
         kTableParagraphBar},
        {"Paragraph|Line Spacing", "100%", "btn_item_letterspacing100", kTableWrap,
         "<p style=\"line-height: 100%\">", "</p>"},
        {"Paragraph|Line Spacing", "150%", "btn_item_letterspacing150", kTableWrap,
         "<p style=\"line-height: 150%\">", "</p>"},
        {"Paragraph|Line Spacing", "200%", "btn_item_letterspacing200", kTableWrap,
         "<p style=\"line-height: 200%\">", "</p>"},
        {"Paragraph", "List Item", "btnListItem", kTableWrap, "<li>", "</li>", "",
         kTableParagraphBar},
        {"Paragraph", "Numbered List", "btnListNumbered", kTableWrap, "<ol>" NL IND "<li>",
         "</li>" NL "</ol>", "", kTableParagraphBar, true},
        {"Paragraph", "Bulleted List", "btnListBulleted", kTableWrap, "<ul>" NL IND "<li>",
         "</li>" NL "</ul>", "", kTableParagraphBar, true},

        {"Insert|Structure", "Block-level Container", "SpTBXItem420", kTableWrap, "<div>", "</div>",
         "", kTableHtmlBar},
        {"Insert|Structure", "Inline Container", "SpTBXItem419", kTableWrap, "<span>", "</span>",
         "", kTableHtmlBar},
        {"Insert|Structure", "Footer", "SpTBXItem425", kTableWrap, "<footer>", "</footer>"},
        {"Insert|Structure", "Header", "SpTBXItem424", kTableWrap, "<header>", "</header>"},
        {"Insert|Structure", "Navigation", "SpTBXItem423", kTableWrap, "<nav>", "</nav>"},
        {"Insert|Structure", "Aside", "SpTBXItem422", kTableWrap, "<aside>", "</aside>"},
        {"Insert", "Article", "SpTBXItem428", kTableWrap, "<article>", "</article>"},
        {"Insert", "Figure", "SpTBXItem427", kTableWrap, "<figure>", "</figure>"},
        {"Insert", "Figure Caption", "SpTBXItem426", kTableWrap, "<figcaption>", "</figcaption>"},
        {"Insert", "Canvas", "SpTBXItem421", kTableWrap, "<canvas>", "</canvas>"},
        {"Insert", "Video", "SpTBXItem418", kTableWrap, "<video>", "</video>"},
        {"Insert", "Audio", "SpTBXItem414", kTableWrap, "<audio>", "</audio>"},
        {"Insert", "Break", "ItemBR", kTableInsert, "<br" EMPTYEND, "", "Shift+Return",
         kTableHtmlBar},
        {"Insert", "Non-Breaking Space", "btn_item_nonbreakingspace", kTableInsert, "&nbsp;", "",
         "", kTableHtmlBar},
        {"Insert", "Horizontal Line", "btn_item_horizontalline", kTableReplace, "<hr" EMPTYEND, "",
         "", kTableHtmlBar},
        {"Insert", "Embed", "SpTBXItem325", kTableReplace, "<embed" EMPTYEND, ""},
        {"Insert", "Comment", "btn_item_HtmlComment", kTableRun, "<!-- ", " -->", "",
         kTableHtmlBar},
        ROBOTS("index", "btnRobotsIndex"),
        ROBOTS("noindex", "btnRobotsNoindex"),
        ROBOTS("none", "btnRobotsNone"),
        ROBOTS("follow", "btnRobotsFollow"),
        ROBOTS("nofollow", "btnRobotsNofollow"),
        ROBOTS("noarchive", "btnRobotsNoArchive"),
        ROBOTS("nocache", "btnRobotsNocache"),
        ROBOTS("nosnippet", "btnRobotsNosnippet"),
        ROBOTS("noodp", "btnRobotsNoodp"),
        ROBOTS("noydir", "btnRobotsNoydir"),
        {"Insert|Doctype", "HTML 5", "SpTBXItem429", kTableInsert, "<!DOCTYPE HTML>", ""},
        DOCTYPE("HTML 4.01 Strict", "btn_doctype_html_strict", "HTML", "-//W3C//DTD HTML 4.01//EN",
                "http://www.w3.org/TR/html4/strict.dtd"),
        DOCTYPE("HTML 4.01 Transitional", "btn_doctype_html_transitional", "HTML",
                "-//W3C//DTD HTML 4.01 Transitional//EN", "http://www.w3.org/TR/html4/loose.dtd"),
        DOCTYPE("HTML 4.01 Frameset", "btn_doctype_html_frameset", "HTML",
                "-//W3C//DTD HTML 4.01 Frameset//EN", "http://www.w3.org/TR/html4/frameset.dtd"),
        DOCTYPE("XHTML 2.0", "btn_doctype_xhtml2", "html", "-//W3C//DTD XHTML 2.0//EN",
                "http://www.w3.org/MarkUp/DTD/xhtml2.dtd"),
        DOCTYPE("XHTML 1.1", "btn_doctype_xhtml1", "html", "-//W3C//DTD XHTML 1.1//EN",
                "http://www.w3.org/MarkUp/DTD/xhtml11.dtd"),
        DOCTYPE("XHTML 1.0 Strict", "btn_doctype_xhtml_strict", "html",
                "-//W3C//DTD XHTML 1.0 Strict//EN",
                "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"),
        DOCTYPE("XHTML 1.0 Transitional", "btn_doctype_xhtml_transitional", "html",
                "-//W3C//DTD XHTML 1.0 Transitional//EN",
                "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd"),
        DOCTYPE("XHTML 1.0 Frameset", "btn_doctype_xhtml_frameset", "html",
                "-//W3C//DTD XHTML 1.0 Frameset//EN",
                "http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd"),
        {"Insert|Doctype", "HTML 3.2", "btn_doctype_html3", kTableInsert,
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">", ""},
        {"Insert|Doctype", "HTML 2.0", "btn_doctype_html2", kTableInsert,
         "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">", ""},

        // The colour commands of the Format toolbar.
        {"", "Colors", "bColorButton", kTableRun, "", "", "", kTableFormatBar},
        {"", "Color", "bColorButtonX", kTableRun, "", "", "", kTableFormatBar, true},
        {"", "Default", "ClrDefault", kTableRun, "", ""},
        {"", "Custom...", "btnColorsCustom", kTableRun, "", ""},
        {"", "DeskColor 2", "TBXItem93", kTableRun, "", "", "", kTableFormatBar, true},
        {"", "DeskColor 1", "TBXItem94", kTableRun, "", "", "", kTableFormatBar, true},
    };
    return table;
}

// A separate set of paragraph formats whose rows have an empty menu path and no toolbar. Many of
// the tags also occur in HtmlElements(), but under other names, so a change to the markup of a
// shared format, such as the numbered list, has to be made in both tables. All() does not include
// this table, and code that walks that list will not meet these rows.
const TInsertCommandTable &FormatOptions()
{
    // The list rows need an outer element as well as the item. For "Defined Term", Open is <dl>, a
    // line break, the indentation marker and <dt>, and Close is </dt>, a line break and </dl>.
    // Around the word "Qt" this gives three lines, with <dt>Qt</dt> indented on the middle one.
    // The Directory and Menu rows add only the outer tag and no item.
    static const TInsertCommandTable table = {
        {"", "Paragraph", "FormatOptions1", kTableWrap, "<p>", "</p>"},
        {"", "Formatted", "FormatOptions2", kTableWrap, "<pre>", "</pre>"},
        {"", "Address", "FormatOptions3", kTableWrap, "<address>", "</address>"},
        {"", "Heading 1", "FormatOptions4", kTableWrap, "<h1>", "</h1>"},
        {"", "Heading 2", "FormatOptions5", kTableWrap, "<h2>", "</h2>"},
        {"", "Heading 3", "FormatOptions6", kTableWrap, "<h3>", "</h3>"},
        {"", "Heading 4", "FormatOptions7", kTableWrap, "<h4>", "</h4>"},
        {"", "Heading 5", "FormatOptions8", kTableWrap, "<h5>", "</h5>"},
        {"", "Heading 6", "FormatOptions9", kTableWrap, "<h6>", "</h6>"},
        {"", "List Item", "FormatOptions10", kTableWrap, "<li>", "</li>"},
        {"", "Numbered List", "FormatOptions11", kTableWrap, "<ol>" NL IND "<li>",
         "</li>" NL "</ol>"},
        {"", "Bulleted List", "FormatOptions12", kTableWrap, "<ul>" NL IND "<li>",
         "</li>" NL "</ul>"},
        {"", "Directory List", "FormatOptions13", kTableWrap, "<dir>", "</dir>"},
        {"", "Menu List", "FormatOptions14", kTableWrap, "<menu>", "</menu>"},
        {"", "Defined Term", "FormatOptions15", kTableWrap, "<dl>" NL IND "<dt>",
         "</dt>" NL "</dl>"},
        {"", "Definition", "FormatOptions16", kTableWrap, "<dl>" NL IND "<dd>", "</dd>" NL "</dl>"},
    };
    return table;
}

// The number becomes part of the name through #n, which takes the argument exactly as written, so
// it has to be a plain number and not another macro. SERVERVAR(9, "REQUEST_TIME", ...) yields the
// name btn_item_php_servervariables9 and the text $_SERVER["REQUEST_TIME"]. The three empty
// strings and false fill Close, shortcut, toolbar and flag, so that the hint lands in the tenth
// field. Like the other row macros it ignores namespaces and needs its #undef at the end.
#define SERVERVAR(n, name, hint)                                                                   \
    {                                                                                              \
        "PHP|Server Variables", name, "btn_item_php_servervariables" #n, kTableReplace,            \
            "$_SERVER[\"" name "\"]", "", "", "", false, hint                                      \
    }
// Fixes the submenu and the Run way for the conversions to PHP strings. The command gets both ends
// of the statement as text, so Open and Close have to fit together: the quote that ends Open must
// be the one that Close puts before its terminator.
#define CONVERT(caption, name, open, close)                                                        \
    {                                                                                              \
        "PHP|Convert", caption, name, kTableRun, open, close                                       \
    }

// Covers the PHP menu except for its Smarty submenu, which Smarty() fills, and the documentation
// tags, which Documentation() holds. The table is built once on the first call, as in
// HtmlElements().
const TInsertCommandTable &PhpCode()
{
    // Where a selection ends up depends on where Open stops. "if" stops after the bracket, so
    // selecting $a > 0 makes it the condition, with an empty indented body below; "do..while"
    // stops inside the braces, so the selection becomes the body. In the conversion rows "\\n" is
    // a backslash and an n in the PHP source, not a line break. In the escape rows Open is the
    // quote to escape, and Close repeats it only for the two commands that also put quotes around
    // the text.
    static const TInsertCommandTable table = {
        {"PHP|PHP", "<?php ... ?>", "ItemPHPInsertPHP", kTableWrap, "<?php" NL IND, NL "?>", "",
         kTablePhpBar},
        {"PHP|PHP", "<? ... ?>", "ItemPHPInsertQ", kTableWrap, "<?" NL IND, NL "?>"},
        {"PHP|PHP", "<?= ... ?>", "btn_item_php_tags3", kTableWrap, "<?=" NL IND, NL "?>"},
        {"PHP|PHP", "<% ... %>", "ItemPHPInsertP", kTableWrap, "<%" NL IND, NL "%>", "",
         kTablePhpBar, true},
        {"PHP|PHP", "<%= ... %>", "btn_item_php_tags5", kTableWrap, "<%=" NL IND, NL "%>", "",
         kTablePhpBar, true},
        {"PHP|PHP", "<script language=\"php\">...</script>", "ItemPHPInsertScript", kTableWrap,
         "<script language=\"php\">" NL IND, NL "</script>", "", kTablePhpBar, true},

        {"PHP|Statements", "if", "itemPHPCS_1", kTableWrap, "if (", ") {" BLOCK},
        {"PHP|Statements", "if...else", "itemPHPCS_2", kTableWrap, "if (",
         ") {" NL NL IND "} else {" NL NL "}"},
        {"PHP|Statements", "elseif", "itemPHPCS_4", kTableWrap, "if (",
         ") {" NL NL IND "} elseif () {" NL NL IND "} else {" NL NL "}"},
        {"PHP|Statements", "while", "itemPHPCS_5", kTableWrap, "while (", ") {" BLOCK},
        {"PHP|Statements", "do..while", "itemPHPCS_6", kTableWrap, "do {" NL IND, NL "} while ();"},
        {"PHP|Statements", "for", "itemPHPCS_7", kTableWrap, "for (", ") {" BLOCK},
        {"PHP|Statements", "foreach", "itemPHPCS_8", kTableWrap, "foreach (", ") {" BLOCK},
        {"PHP|Statements", "break", "itemPHPCS_9", kTableInsert, "break;", ""},
        {"PHP|Statements", "continue", "itemPHPCS_10", kTableInsert, "continue;", ""},
        {"PHP|Statements", "switch", "itemPHPCS_11", kTableWrap, "switch (",
         "){ " NL IND "case :" NL IND "break;" NL NL IND "case :" NL IND "break;" NL NL IND
         "case :" NL IND "break;" NL NL IND "default :" NL "}"},
        {"PHP|Statements", "declare full", "itemPHPCS_12", kTableWrap, "declare (", ") {" BLOCK},
        {"PHP|Statements", "declare single", "itemPHPCS_12B", kTableWrap, "declare (", ");"},
        {"PHP|Statements", "return", "itemPHPCS_13", kTableInsert, "return();", ""},
        {"PHP|Link to File", "Include", "btn_item_php_includefile", kTableWrap, "include ('", "');",
         "", kTablePhpBar},
        {"PHP|Link to File", "Include Once", "btn_item_php_includefileonce", kTableWrap,
         "include_once ('", "');"},
        {"PHP|Link to File", "Require", "btn_item_php_requirefile", kTableWrap, "require ('",
         "');"},
        {"PHP|Link to File", "Require Once", "btn_item_php_requirefileonce", kTableWrap,
         "require_once ('", "');"},

        {"PHP", "Class", "ItemPHPClass", kTableWrap, "class ", "{" NL IND NL "}", "", kTablePhpBar},
        {"PHP", "Function", "ItemPHPFunction", kTableWrap, "function ", "(){" NL IND NL "}", "",
         kTablePhpBar},
        {"PHP", "Variable", "btn_item_php_variable", kTableWrap, "$", ";", "", kTablePhpBar},

        SERVERVAR(1, "PHP_SELF",
                  "The filename of the currently executing script, relative to the document "
                  "root"),
        SERVERVAR(2, "ARGV", "Array of arguments passed to the script"),
        SERVERVAR(3, "ARGC", "The number of command line parameters passed to the script"),
        SERVERVAR(4, "GATEWAY_INTERFACE",
                  "What revision of the CGI specification the server "
                  "is using"),
        SERVERVAR(5, "SERVER_NAME",
                  "The name of the server host under which the current script "
                  "is executing"),
        SERVERVAR(6, "SERVER_SOFTWARE", "Server identification string"),
        SERVERVAR(7, "SERVER_PROTOCOL",
                  "Name and revision of the information protocol via "
                  "which the page was requested"),
        SERVERVAR(8, "REQUEST_METHOD", "Which request method was used to access the page"),
        SERVERVAR(9, "REQUEST_TIME", "The timestamp of the start of the request"),
        SERVERVAR(10, "QUERY_STRING",
                  "The query string, if any, via which the page was "
                  "accessed"),
        SERVERVAR(11, "DOCUMENT_ROOT",
                  "The document root directory under which the current "
                  "script is executing"),
        SERVERVAR(12, "HTTP_ACCEPT", "Contents of the Accept: header from the current request"),
        SERVERVAR(13, "HTTP_ACCEPT_CHARSET",
                  "Contents of the Accept-Charset: header from the "
                  "current request"),
        SERVERVAR(14, "HTTP_ACCEPT_ENCODING",
                  "Contents of the Accept-Encoding: header from the "
                  "current request"),
        SERVERVAR(15, "HTTP_ACCEPT_LANGUAGE",
                  "Contents of the Accept-Language: header from the "
                  "current request"),
        SERVERVAR(16, "HTTP_CONNECTION",
                  "Contents of the Connection: header from the current "
                  "request"),
        SERVERVAR(17, "HTTP_HOST", "Contents of the Host: header from the current request"),
        SERVERVAR(18, "HTTP_REFERER",
                  "The address of the page which referred the user agent "
                  "to the current page"),
        SERVERVAR(19, "HTTP_USER_AGENT",
                  "Contents of the User-Agent: header from the current "
                  "request"),
        SERVERVAR(20, "HTTPS",
                  "Set to a non-empty value if the script was queried through "
                  "HTTPS"),
        SERVERVAR(21, "REMOTE_ADDR",
                  "The IP address from which the user is viewing the current "
                  "page"),
        SERVERVAR(22, "REMOTE_HOST",
                  "The host name from which the user is viewing the current "
                  "page"),
        SERVERVAR(23, "REMOTE_PORT",
                  "The port being used on the user's machine to communicate "
                  "with the web server"),
        SERVERVAR(24, "SCRIPT_FILENAME",
                  "The absolute pathname of the currently executing "
                  "script"),
        SERVERVAR(25, "SERVER_ADMIN",
                  "The value given to the SERVER_ADMIN directive in the web "
                  "server configuration"),
        SERVERVAR(26, "SERVER_PORT",
                  "The port on the server machine being used by the web "
                  "server for communication"),
        SERVERVAR(27, "SERVER_SIGNATURE",
                  "String containing the server version and virtual "
                  "host name"),
        SERVERVAR(28, "PATH_TRANSLATED", "Filesystem-based path to the current script"),
        SERVERVAR(29, "SCRIPT_NAME", "Contains the current script's path"),
        SERVERVAR(30, "REQUEST_URI", "The URI which was given in order to access this page"),
        SERVERVAR(31, "PHP_AUTH_DIGEST",
                  "The Authorization header sent by the client for "
                  "HTTP Digest authentication"),
        SERVERVAR(32, "PHP_AUTH_USER",
                  "The username provided by the user for HTTP "
                  "authentication"),
        SERVERVAR(33, "PHP_AUTH_PW",
                  "The password provided by the user for HTTP "
                  "authentication"),
        SERVERVAR(34, "AUTH_TYPE", "The authentication type of HTTP authentication"),

        {"PHP", "Comment with /** */", "btn_item_php_blockcomment", kTableRun, "/**", " */", "",
         kTablePhpBar},
        {"PHP", "Comment with #", "btn_item_php_linecomment2", kTableRun, "#", "", "",
         kTablePhpBar},
        {"PHP", "Comment with //", "btn_item_php_linecomment", kTableRun, "//", "", "Ctrl+L",
         kTablePhpBar},
        {"PHP", "Uncomment", "btn_item_php_lineuncomment", kTableRun, "", "", "Ctrl+Shift+L"},
        {"PHP", "Remove comment", "btn_item_php_linecommentremove", kTableRun, "", ""},
        {"", "Remove Comment //", "btn_php_uncomment", kTableRun, "", "", "", kTablePhpBar},

        // Open is the prefix and the quote, Close the line escape, the quote and the
        // terminator: what an empty selection receives.
        CONVERT("Print \"...\";", "btnConvertToPHP1", "print \"", "\";"),
        CONVERT("Print '...';", "btnConvertToPHP2", "print '", "';"),
        CONVERT("Echo \"...\";", "btnConvertToPHP3", "echo \"", "\";"),
        CONVERT("Echo '...' ;", "btnConvertToPHP4", "echo '", "';"),
        CONVERT("Double Quotes \"...\"", "btnConvertToPHP5", "\"", "\""),
        CONVERT("Single Quotes '...'", "btnConvertToPHP6", "'", "'"),
        CONVERT("Double Quotes and Linefeed \"...\\n\";", "btnConvertToPHP7", "\"", "\\n\";"),
        CONVERT("Single Quotes and Linefeed '...\\n';", "btnConvertToPHP8", "'", "\\n';"),
        CONVERT("Double Quotes and Carriage Return \"...\\r\";", "btnConvertToPHP9", "\"",
                "\\r\";"),
        CONVERT("Single Quotes and Carriage Return '...\\r';", "btnConvertToPHP10", "'", "\\r';"),
        CONVERT("Double Quotes and Horizontal Tab \"...\\t\";", "btnConvertToPHP11", "\"",
                "\\t\";"),
        CONVERT("Single Quotes and Horizontal Tab '...\\t';", "btnConvertToPHP12", "'", "\\t';"),

        {"PHP|Escape", "Double Quotes", "btnEscapeDoubleQuotes", kTableRun, "\"", ""},
        {"PHP|Escape", "Single Quotes", "btnEscapeSingleQuotes", kTableRun, "'", ""},
        {"PHP|Escape", "Double Quotes and put Quotes around", "btnEscapeDoubleQuotesExtended",
         kTableRun, "\"", "\""},
        {"PHP|Escape", "Single Quotes and put Quotes around", "btnEscapeSingleQuotesExtended",
         kTableRun, "'", "'"},
    };
    return table;
}

// Derives caption, name and inserted text from one word: PHPDOCTAG("param") gives the caption
// "@param", the name btn_phpdoc_param and the text "@param" with no space after it. The menu path
// is empty, so the toolbar path alone gives these rows a place. The word must be a string literal,
// since it is joined with its neighbours.
#define PHPDOCTAG(tag)                                                                             \
    {                                                                                              \
        "", "@" tag, "btn_phpdoc_" tag, kTableInsert, "@" tag, "", "",                             \
            "ToolbarPHP|DocBlock and Tags", true                                                   \
    }

// The rows for PHP documentation comments: one for the comment block itself and one for each tag
// that can be put into it. None of them has a menu path, which sets them apart from the bulk of
// PhpCode().
const TInsertCommandTable &Documentation()
{
    // The DocBlock row is a Run command, although it has text on both sides. Open and Close with
    // nothing between them make four lines: the start of the comment, two lines with a star, and
    // the end. Its hint uses plain line breaks and no markers, so it can be shown as it stands.
    static const TInsertCommandTable table = {
        {"", "DocBlock", "TBXItem178", kTableRun, "/**" NL "*", NL "*" NL "*/", "",
         "ToolbarPHP|DocBlock and Tags", true, "/**\n* \n*/"},
        PHPDOCTAG("abstract"),
        PHPDOCTAG("access"),
        PHPDOCTAG("author"),
        PHPDOCTAG("category"),
        PHPDOCTAG("copyright"),
        PHPDOCTAG("deprecated"),
        PHPDOCTAG("example"),
        PHPDOCTAG("final"),
        PHPDOCTAG("filesource"),
        PHPDOCTAG("global"),
        PHPDOCTAG("ignore"),
        PHPDOCTAG("internal"),
        PHPDOCTAG("license"),
        PHPDOCTAG("link"),
        PHPDOCTAG("name"),
        PHPDOCTAG("package"),
        PHPDOCTAG("param"),
        PHPDOCTAG("return"),
        PHPDOCTAG("see"),
        PHPDOCTAG("since"),
        PHPDOCTAG("static"),
        PHPDOCTAG("staticvar"),
        PHPDOCTAG("subpackage"),
        PHPDOCTAG("todo"),
        PHPDOCTAG("tutorial"),
        PHPDOCTAG("uses"),
        PHPDOCTAG("var"),
        PHPDOCTAG("version"),
    };
    return table;
}

// Picks the way from the Close text. The argument is pasted in as a literal, so close[0] reads its
// first character, and for an empty literal that is the terminating zero. "{if}" with "{/if}"
// therefore becomes a Wrap row, while "{else}" with "" becomes an Insert row. Passing a null
// pointer in place of "" would break this test. The number only forms the name, as in
// btn_smarty_built_in_func_5.
#define SMARTYFN(n, caption, open, close)                                                          \
    {                                                                                              \
        "PHP|Smarty|Built-in Functions", caption, "btn_smarty_built_in_func_" #n,                  \
            close[0] ? kTableWrap : kTableInsert, open, close                                      \
    }
// Wrap is fixed here because each of these tags is split inside its first attribute: Open ends
// just after the opening quote and Close starts with the closing one. Selecting logo.png for
// "{html_image}" gives file="logo.png", with the remaining attributes left empty behind it. A new
// tag has to be split the same way for the quotes to pair up.
#define SMARTYCUSTOM(n, caption, open, close)                                                      \
    {                                                                                              \
        "PHP|Smarty|Custom Functions", caption, "btn_smarty_custom_func_" #n, kTableWrap, open,    \
            close                                                                                  \
    }
// Caption and inserted text are the same string, so the dollar sign has to be part of the
// argument. Nothing is added around it, neither an object nor an arrow.
#define SMARTYVAR(n, name)                                                                         \
    {                                                                                              \
        "PHP|Smarty|Class Variables", name, "btn_smarty_class_var_" #n, kTableInsert, name, ""     \
    }
// Adds the brackets itself, so the argument is the bare method name. SMARTYMETHOD(3, "assign")
// shows "assign()" and places a selection between the brackets as the arguments.
#define SMARTYMETHOD(n, name)                                                                      \
    {                                                                                              \
        "PHP|Smarty|Class Methods", name "()", "btn_smarty_class_met_" #n, kTableWrap, name "(",   \
            ")"                                                                                    \
    }

// All rows lie below "PHP|Smarty", a branch of the menu that PhpCode() begins. In All() this table
// comes after PhpCode(), so a walk in list order meets the PHP rows first.
const TInsertCommandTable &Smarty()
{
    // Numbering starts again at 1 for each family, and the prefix in each macro keeps the names
    // apart: 1 occurs as a built-in function, a custom function, a class variable and a class
    // method. The two config_load rows differ in where a selection goes. Item 2 stops inside the
    // file attribute, so selecting site.conf gives file="site.conf"; item 14 holds the complete
    // tag in Open and has an empty Close. The tags are written with Smarty's default braces as
    // delimiters.
    static const TInsertCommandTable table = {
        {"PHP|Smarty", "Comment", "btnSmartyComment", kTableWrap, "{* ", " *}"},
        {"PHP|Smarty", "Variable", "btnSmartyVariable", kTableWrap, "{$", "}"},
        SMARTYFN(1, "{capture}", "{capture name=\"\" assign=\"\"}", "{/capture}"),
        SMARTYFN(2, "{config_load}", "{config_load file=\"",
                 "\" section=\"\" scope=\"\" global=\"\"}"),
        SMARTYFN(3, "{foreach}", "{foreach from=\"\" item=\"\" key=\"\" name=\"\"}", "{/foreach}"),
        SMARTYFN(4, "{foreachelse}", "{foreachelse}", ""),
        SMARTYFN(5, "{if}", "{if}", "{/if}"),
        SMARTYFN(6, "{elseif}", "{elseif}", ""),
        SMARTYFN(7, "{else}", "{else}", ""),
        SMARTYFN(8, "{include}", "{include file=\"\" assign=\"\"}", ""),
        SMARTYFN(9, "{include_php}", "{include_php file=\"\" once=\"\" assign=\"\"}", ""),
        SMARTYFN(10, "{insert}", "{insert name=\"\" assign=\"\" script=\"\"}", ""),
        SMARTYFN(11, "{ldelim}{rdelim}", "{ldelim}", "{rdelim}"),
        SMARTYFN(12, "{literal}", "{literal}", "{/literal}"),
        SMARTYFN(13, "{php}", "{php}", "{/php}"),
        // The complete tag; a selection stays after it. Named apart from the first item,
        // since one menu holds both.
        SMARTYFN(14, "{config_load} (all attributes)",
                 "{config_load file=\"\" section=\"\" scope=\"\" global=\"\"}", ""),
        SMARTYFN(15, "{section}",
                 "{section name=\"\" loop=\"\" start=\"\" step=\"\" max=\"\" show=\"\"}",
                 "{/section}"),
        SMARTYFN(16, "{strip}", "{strip}", "{/strip}"),
        SMARTYCUSTOM(1, "{assign}", "{assign var=\"", "\" value=\"\"}"),
        SMARTYCUSTOM(2, "{counter}", "{counter name=\"",
                     "\" start=\"\" skip=\"\" direction=\"\" print=\"\" assign=\"\"}"),
        SMARTYCUSTOM(3, "{cycle}", "{cycle name=\"",
                     "\" values=\"\" print=\"\" advance=\"\" delimiter=\"\" assign=\"\" "
                     "reset=\"\"}"),
        SMARTYCUSTOM(4, "{debug}", "{debug output=\"", "\"}"),
        SMARTYCUSTOM(5, "{eval}", "{eval var=\"", "\" assign=\"\"}"),
        SMARTYCUSTOM(6, "{fetch}", "{fetch file=\"", "\" assign=\"\"}"),
        SMARTYCUSTOM(7, "{html_checkboxes}", "{html_checkboxes name=\"",
                     "\" values=\"\" output=\"\" selected=\"\" options=\"\" separator=\"\" "
                     "labels=\"\"}"),
        SMARTYCUSTOM(8, "{html_image}", "{html_image file=\"",
                     "\" height=\"\" width=\"\" basedir=\"\" alt=\"\" href=\"\" "
                     "path_prefix=\"\"}"),
        SMARTYCUSTOM(19, "{html_options}", "{html_options values=\"",
                     "\" output=\"\" selected=\"\" options=\"\" name=\"\"}"),
        SMARTYCUSTOM(10, "{html_radios}", "{html_radios name=\"",
                     "\" values=\"\" output=\"\" selected=\"\" options=\"\" separator=\"\"}"),
        SMARTYCUSTOM(11, "{html_select_date}", "{html_select_date prefix=\"", "\" time=\"\"}"),
        SMARTYCUSTOM(12, "{html_select_time}", "{html_select_time prefix=\"", "\" time=\"\"}"),
        SMARTYCUSTOM(13, "{html_table}", "{html_table loop=\"",
                     "\" cols=\"\" rows=\"\" inner=\"\" table_attr=\"\" tr_attr=\"\" "
                     "td_attr=\"\" trailpad=\"\" hdir=\"\" vdir=\"\"}"),
        SMARTYCUSTOM(14, "{mailto}", "{mailto address=\"",
                     "\" text=\"\" encode=\"\" cc=\"\" bcc=\"\" subject=\"\" newsgroups=\"\" "
                     "followupto=\"\" extra=\"\"}"),
        SMARTYCUSTOM(15, "{math}", "{math equation=\"", "\" format=\"\" var=\"\"}"),
        SMARTYCUSTOM(16, "{popup_init}", "{popup_init src=\"", "\"}"),
        SMARTYCUSTOM(17, "{popup}", "{popup text=\"", "\"}"),
        SMARTYCUSTOM(18, "{textformat}", "{textformat style=\"",
                     "\" indent=\"\" indent_first=\"\" indent_char=\"\" wrap=\"\" "
                     "wrap_char=\"\" wrap_cut=\"\" assign=\"\" value=\"\"}"),
        SMARTYVAR(1, "$template_dir"),
        SMARTYVAR(2, "$compile_dir"),
        SMARTYVAR(3, "$config_dir"),
        SMARTYVAR(4, "$plugins_dir"),
        SMARTYVAR(5, "$debugging"),
        SMARTYVAR(6, "$debug_tpl"),
        SMARTYVAR(7, "$debugging_ctrl"),
        SMARTYVAR(8, "$autoload_filters"),
        SMARTYVAR(9, "$compile_check"),
        SMARTYVAR(10, "$force_compile"),
        SMARTYVAR(11, "$caching"),
        SMARTYVAR(12, "$cache_dir"),
        SMARTYVAR(13, "$cache_lifetime"),
        SMARTYVAR(14, "$cache_handler_func"),
        SMARTYVAR(15, "$cache_modified_check"),
        SMARTYVAR(16, "$config_overwrite"),
        SMARTYVAR(17, "$config_booleanize"),
        SMARTYVAR(18, "$config_read_hidden"),
        SMARTYVAR(19, "$config_fix_newlines"),
        SMARTYVAR(20, "$default_template_handler_func"),
        SMARTYVAR(21, "$php_template_handler_func"),
        SMARTYVAR(22, "$php_handling"),
        SMARTYVAR(23, "$security"),
        SMARTYVAR(24, "$security_dir"),
        SMARTYVAR(25, "$security_settings"),
        SMARTYVAR(26, "$trusted_dir"),
        SMARTYVAR(27, "$left_delimiter"),
        SMARTYVAR(28, "$right_delimiter"),
        SMARTYVAR(29, "$compiler_class"),
        SMARTYVAR(30, "$request_vars_order"),
        SMARTYVAR(31, "$request_use_auto_globals"),
        SMARTYVAR(32, "$error_reporting"),
        SMARTYVAR(33, "$compile_id"),
        SMARTYVAR(34, "$use_sub_dirs"),
        SMARTYVAR(35, "$default_modifiers"),
        SMARTYVAR(36, "$default_resource_type"),
        SMARTYMETHOD(1, "append"),
        SMARTYMETHOD(2, "append_by_ref"),
        SMARTYMETHOD(3, "assign"),
        SMARTYMETHOD(4, "assign_by_ref"),
        SMARTYMETHOD(5, "clear_all_assign"),
        SMARTYMETHOD(6, "clear_all_cache"),
        SMARTYMETHOD(7, "clear_assign"),
        SMARTYMETHOD(8, "clear_cache"),
        SMARTYMETHOD(9, "clear_compiled_tpl"),
        SMARTYMETHOD(10, "clear_config"),
        SMARTYMETHOD(11, "config_load"),
        SMARTYMETHOD(12, "display"),
        SMARTYMETHOD(13, "fetch"),
        SMARTYMETHOD(14, "get_config_vars"),
        SMARTYMETHOD(15, "get_registered_object"),
        SMARTYMETHOD(16, "get_template_vars"),
        SMARTYMETHOD(17, "is_cached"),
        SMARTYMETHOD(18, "load_filter"),
        SMARTYMETHOD(19, "register_block"),
        SMARTYMETHOD(20, "register_compiler_function"),
        SMARTYMETHOD(21, "register_function"),
        SMARTYMETHOD(22, "register_modifier"),
        SMARTYMETHOD(23, "register_object"),
        SMARTYMETHOD(24, "register_outputfilter"),
        SMARTYMETHOD(25, "register_postfilter"),
        SMARTYMETHOD(26, "register_prefilter"),
        SMARTYMETHOD(27, "register_resource"),
        SMARTYMETHOD(28, "trigger_error"),
        SMARTYMETHOD(29, "template_exists"),
        SMARTYMETHOD(30, "unregister_compiler_function"),
        SMARTYMETHOD(31, "unregister_function"),
        SMARTYMETHOD(32, "unregister_modifier"),
        SMARTYMETHOD(33, "unregister_object"),
        SMARTYMETHOD(34, "unregister_outputfilter"),
        SMARTYMETHOD(35, "unregister_postfilter"),
        SMARTYMETHOD(36, "unregister_prefilter"),
        SMARTYMETHOD(37, "unregister_resource"),
    };
    return table;
}

// Only the scheme and host, without a slash at the end, because each path joined to it starts with
// one. It has to be a macro: the compiler joins neighbouring literals but cannot join a literal
// with a constant. The paths used with it name a release, for example 1.9.1 for jQuery, so moving
// to another release means editing the row.
#define CDN "https://ajax.googleapis.com"
// Used by a single row, whose path names no release, unlike the paths joined to CDN.
#define JQUERY_HOST "https://code.jquery.com"
// Shared by UICOMPONENT and two jQuery UI rows that are written out, so a change of host here
// reaches them together. The plain "Link to jQuery UI" row uses CDN instead and is not affected.
#define JQUERY_UI_HOST "https://jquery-ui.googlecode.com"
// Produces the start tag alone. A script element needs an explicit end tag even when it has no
// content, so each use has to supply one: LIBRARY puts it in Close, and the Ext JS row that does
// not use LIBRARY appends it to Open.
#define SCRIPT_SRC(address) "<script type=\"text/javascript\" src=\"" address "\">"
// The menu argument is joined directly to "JavaScript|Frameworks", so it must be empty or begin
// with a bar. "|Dojo" gives the submenu "JavaScript|Frameworks|Dojo", and "" places the entry
// straight under Frameworks. Leaving out the bar would rename the Frameworks level itself. The way
// is Wrap, with the end tag in Close, so a selection would come to lie inside the script element.
#define LIBRARY(menu, caption, name, address)                                                      \
    {                                                                                              \
        "JavaScript|Frameworks" menu, caption, name, kTableWrap, SCRIPT_SRC(address), "</script>"  \
    }
// Goes through LIBRARY, so the rows keep the same shape as the other script links. #n turns 395
// into "395", which joins to the name SpTBXItem395, and the file name is added to the common
// folder. The number is therefore part of the command's name and not a position, and changing it
// renames the command.
#define UICOMPONENT(n, caption, file)                                                              \
    LIBRARY("|jQuery|jQuery UI", caption, "SpTBXItem" #n,                                          \
            JQUERY_UI_HOST "/svn/tags/latest/ui/" file)
// Caption and text are passed separately because the caption also spells the operator out in
// words. The text goes in bare, with no spaces around it, so "==" adds exactly two characters.
#define OPERATOR(caption, name, text)                                                              \
    {                                                                                              \
        "JavaScript|Operators", caption, name, kTableInsert, text, ""                              \
    }

// Mixes short pieces of script with links to libraries. The link rows hold only addresses as text,
// and building the table loads nothing.
const TInsertCommandTable &JavaScript()
{
    // The wrapping rows leave the selection inside a string or a call. "Prompt" around Name gives
    // prompt("Name", ""), with the second argument left empty. "Document.Write()" uses single
    // quotes, so selected HTML with double-quoted attributes fits without escapes. "Script" puts
    // an HTML comment between the tags and the code, and both of its ends carry their own line
    // breaks, which keeps the comment's closing line apart from the last line of the selection.
    // Macro arguments may contain commas here because these stand inside literals.
    static const TInsertCommandTable table = {
        {"JavaScript", "Script", "btnJavaScript", kTableWrap,
         "<script type=\"text/javascript\">" NL "<!--" NL IND, NL "-->" NL "</script>"},
        {"JavaScript", "Function", "btnJavaScriptFunction", kTableWrap, "function ",
         "(){" NL NL "}"},
        {"JavaScript", "Comment", "SpTBXItem345", kTableInsert, "//", ""},
        {"JavaScript", "Multiline Comment", "SpTBXItem335", kTableRun, "/*", " */"},
        {"JavaScript", "Variable", "SpTBXItem327", kTableInsert, "var ", ""},
        {"JavaScript", "Alert", "btnJavaScriptMsgAlert", kTableWrap, "alert(\"", "\")"},
        {"JavaScript", "Confirm", "btnJavaScriptMsgConfirm", kTableWrap, "confirm(\"", "\")"},
        {"JavaScript", "Prompt", "btnJavaScriptMsgPrompt", kTableWrap, "prompt(\"", "\", \"\")"},
        {"JavaScript", "Document.Write()", "btnJavaScriptDocumentWrite", kTableWrap,
         "document.write('", "')"},
        {"JavaScript", "Noscript", "SpTBXItem319", kTableWrap, "<noscript>", "</noscript>"},
        {"JavaScript", "Link to File", "SpTBXItem321", kTableWrap, "include('", "');"},
        OPERATOR("Less than <", "SpTBXItem342", "<"),
        OPERATOR("Greather than >", "SpTBXItem341", ">"),
        OPERATOR("Equal to ==", "SpTBXItem343", "=="),
        OPERATOR("Less than or equal to <=", "SpTBXItem340", "<="),
        OPERATOR("Greather than or equal to >=", "SpTBXItem339", ">="),
        OPERATOR("Not equal to !=", "SpTBXItem338", "!="),
        OPERATOR("Not less than !<", "SpTBXItem337", "!<"),
        OPERATOR("Not greather than !>", "SpTBXItem344", "!>"),
        {"JavaScript|History", "History.back()", "SpTBXItem334", kTableInsert, "history.back(-1);",
         ""},
        {"JavaScript|History", "History.forward()", "SpTBXItem333", kTableInsert,
         "history.forward();", ""},
        {"JavaScript|History", "History.go()", "SpTBXItem336", kTableRun, "history.go('", "');"},

        LIBRARY("|jQuery", "Link to jQuery", "btnjQueryConnect",
                CDN "/ajax/libs/jquery/1.9.1/jquery.js"),
        LIBRARY("|jQuery", "Link to jQuery (latest)", "SpTBXItem375",
                JQUERY_HOST "/jquery-latest.js"),
        LIBRARY("|jQuery", "Link to jQuery (minified)", "SpTBXItem376",
                CDN "/ajax/libs/jquery/1.5/jquery.min.js"),
        LIBRARY("|jQuery|jQuery UI", "Link to jQuery UI", "btnjQueryUIConnect",
                CDN "/ajax/libs/jqueryui/1.10.1/jquery-ui.js"),
        LIBRARY("|jQuery|jQuery UI", "Link to jQuery UI (latest)", "SpTBXItem408",
                JQUERY_UI_HOST "/svn/tags/latest/ui/jquery-ui.js"),
        LIBRARY("|jQuery|jQuery UI", "Link to jQuery UI (latest, minified)", "SpTBXItem409",
                JQUERY_UI_HOST "/svn/tags/latest/ui/minified/jquery-ui.min.js"),
        UICOMPONENT(377, "jQuery UI Effects Blind", "jquery.effects.blind.js"),
        UICOMPONENT(378, "jQuery UI Effects Bounce", "jquery.effects.bounce.js"),
        UICOMPONENT(379, "jQuery UI Effects Clip", "jquery.effects.clip.js"),
        UICOMPONENT(380, "jQuery UI Effects", "jquery.effects.core.js"),
        UICOMPONENT(381, "jQuery UI Effects Drop", "jquery.effects.drop.js"),
        UICOMPONENT(382, "jQuery UI Effects Explode", "jquery.effects.explode.js"),
        UICOMPONENT(383, "jQuery UI Effects Fade", "jquery.effects.fade.js"),
        UICOMPONENT(384, "jQuery UI Effects Fold", "jquery.effects.fold.js"),
        UICOMPONENT(385, "jQuery UI Effects Highlight", "jquery.effects.highlight.js"),
        UICOMPONENT(386, "jQuery UI Effects Pulsate", "jquery.effects.pulsate.js"),
        UICOMPONENT(387, "jQuery UI Effects Scale", "jquery.effects.scale.js"),
        UICOMPONENT(388, "jQuery UI Effects Shake", "jquery.effects.shake.js"),
        UICOMPONENT(389, "jQuery UI Effects Slide", "jquery.effects.slide.js"),
        UICOMPONENT(390, "jQuery UI Effects Transfer", "jquery.effects.transfer.js"),
        UICOMPONENT(391, "jQuery UI Accordion", "jquery.ui.accordion.js"),
        UICOMPONENT(392, "jQuery UI Autocomplete", "jquery.ui.autocomplete.js"),
        UICOMPONENT(393, "jQuery UI Button", "jquery.ui.button.js"),
        UICOMPONENT(394, "jQuery UI Core", "jquery.ui.core.js"),
        UICOMPONENT(395, "jQuery UI Datepicker", "jquery.ui.datepicker.js"),
        UICOMPONENT(396, "jQuery UI Dialog", "jquery.ui.dialog.js"),
        UICOMPONENT(397, "jQuery UI Draggable", "jquery.ui.draggable.js"),
        UICOMPONENT(398, "jQuery UI Droppable", "jquery.ui.droppable.js"),
        UICOMPONENT(399, "jQuery UI Mouse", "jquery.ui.mouse.js"),
        UICOMPONENT(400, "jQuery UI Position", "jquery.ui.position.js"),
        UICOMPONENT(401, "jQuery UI Progressbar", "jquery.ui.progressbar.js"),
        UICOMPONENT(402, "jQuery UI Resizable", "jquery.ui.resizable.js"),
        UICOMPONENT(403, "jQuery UI Selectable", "jquery.ui.selectable.js"),
        UICOMPONENT(404, "jQuery UI Slider", "jquery.ui.slider.js"),
        UICOMPONENT(405, "jQuery UI Sortable", "jquery.ui.sortable.js"),
        UICOMPONENT(406, "jQuery UI Tabs", "jquery.ui.tabs.js"),
        UICOMPONENT(407, "jQuery UI Widget", "jquery.ui.widget.js"),
        {"JavaScript|Frameworks|Ext JS", "Link to Ext JS", "btnExtJSConnect", kTableInsert,
         SCRIPT_SRC(CDN "/ajax/libs/ext-core/3.1.0/ext-core-debug.js") "</script>", ""},
        LIBRARY("|Ext JS", "Link to Ext JS (minified)", "SpTBXItem44",
                CDN "/ajax/libs/ext-core/3.1.0/ext-core.js"),
        LIBRARY("|Yahoo! User Interface Library (YUI)", "Link to Yahoo! User Interface Library YUI",
                "btnYUIConnect", CDN "/ajax/libs/yui/3.3.0/build/yui/yui.js"),
        LIBRARY("|Yahoo! User Interface Library (YUI)",
                "Link to Yahoo! User Interface Library YUI (minified)", "SpTBXItem410",
                CDN "/ajax/libs/yui/3.3.0/build/yui/yui-min.js"),
        LIBRARY("|Dojo", "Link to Dojo", "btnDojoConnect",
                CDN "/ajax/libs/dojo/1.8.3/dojo/dojo.js.uncompressed.js"),
        LIBRARY("|Dojo", "Link to Dojo (minified)", "SpTBXItem411",
                CDN "/ajax/libs/dojo/1.8.3/dojo/dojo.js"),
        LIBRARY("|MooTools", "Link to MooTools", "btnMooToolsConnect",
                CDN "/ajax/libs/mootools/1.4.5/mootools.js"),
        LIBRARY("|MooTools", "Link to MooTools (minified)", "SpTBXItem412",
                CDN "/ajax/libs/mootools/1.4.5/mootools-yui-compressed.js"),
        LIBRARY("|Prototype", "Link to Prototype", "btnPrototypeConnect",
                CDN "/ajax/libs/prototype/1.7.1.0/prototype.js"),
        LIBRARY("", "AngularJS", "SpTBXItem238", CDN "/ajax/libs/angularjs/1.0.4/angular.min.js"),
        LIBRARY("", "Chrome Frame", "SpTBXItem237",
                CDN "/ajax/libs/chrome-frame/1.0.3/CFInstall.min.js"),
        LIBRARY("", "Script_aculo_us", "SpTBXItem239",
                CDN "/ajax/libs/scriptaculous/1.9.0/scriptaculous.js"),
        LIBRARY("", "SWFObject", "SpTBXItem240", CDN "/ajax/libs/swfobject/2.2/swfobject.js"),
        LIBRARY("", "WebFont Loader", "SpTBXItem241", CDN "/ajax/libs/webfont/1.1.2/webfont.js"),
    };
    return table;
}

const TInsertCommandTable &TextTransforms()
{
    // Captions repeat here: "Selected Text" occurs three times and "Uppercase HTML" twice, so only
    // the menu path or the name identifies a row. Timestamps 1 and 2 hold the stamp inside a
    // single comment and are inserted whole. Timestamps 3 and 4 end Open with the stamp, so stamp
    // and selection both lie between an opening and a closing comment. The PHP notes run to the
    // end of the line and need no Close, while the HTML notes must be closed and are therefore
    // Wrap rows.
    static const TInsertCommandTable table = {
        {"Tools|Convert Case|Selected Text", "Uppercase HTML", "btn_case_sel_html_uppercase",
         kTableRun, "", ""},
        {"Tools|Convert Case|Selected Text", "Lowercase HTML", "btn_case_sel_html_lowercase",
         kTableRun, "", ""},
        {"Tools|Convert Case", "Uppercase HTML", "btn_case_all_html_uppercase", kTableRun, "", ""},
        {"Tools|Convert Case", "Lowercase HTML", "btn_case_all_html_lowercase", kTableRun, "", ""},
        {"Tools|Special Characters to HTML", "Selected Text", "btnSpecialCharToCodeSel", kTableRun,
         "", ""},
        {"Tools|Special Characters to HTML", "File", "btnSpecialCharToCodeAll", kTableRun, "", ""},
        {"Tools|HTML to Special Characters", "Selected Text", "btnCodeToSpecialCharSel", kTableRun,
         "", ""},
        {"Tools|HTML to Special Characters", "File", "btnCodeToSpecialCharAll", kTableRun, "", ""},
        {"Tools|Remove Tags", "Selected Text", "btnHtmlRemoveTagsSel", kTableRun, "", ""},
        {"Tools|Remove Tags", "File", "btnHtmlRemoveTagsAll", kTableRun, "", ""},
        {"Tools|Timestamp", "Timestamp 1 [php hidden timestamp]", "btnTimestampMode1", kTableInsert,
         "// <!-- Velmora :: Timestamp [" STAMP "] -->", ""},
        {"Tools|Timestamp", "Timestamp 2 [hidden timestamp]", "btnTimestampMode2", kTableInsert,
         "<!-- Velmora :: Timestamp [" STAMP "] -->", ""},
        {"Tools|Timestamp", "Timestamp 3 [php timestamp]", "btnTimestampMode3", kTableWrap,
         "// <!-- Velmora :: Timestamp -->" STAMP, "<!-- /Timestamp -->"},
        {"Tools|Timestamp", "Timestamp 4 [timestamp]", "btnTimestampMode4", kTableWrap,
         "<!-- Velmora :: Timestamp -->" STAMP, "<!-- /Timestamp -->"},
        {"Edit", "Trim", "btn_trim_default", kTableRun, "", ""},
        {"Edit", "Trim Left", "btn_trim_left", kTableRun, "", ""},
        {"Edit", "Trim Right", "btn_trim_right", kTableRun, "", ""},
        {"Menu_Search", "Marker", "btnMarker", kTableRun, "", ""},
        {"Tools|Inline Todo and Bug", "Todo (PHP)", "aInlineTodoPHP", kTableInsert, "// " TODO " ",
         ""},
        {"Tools|Inline Todo and Bug", "Todo (HTML)", "aInlineTodoHTML", kTableWrap,
         "<!-- " TODO " ", " -->"},
        {"Tools|Inline Todo and Bug", "Bug (PHP)", "aInlineBugPHP", kTableInsert, "// " BUG " ",
         ""},
        {"Tools|Inline Todo and Bug", "Bug (HTML)", "aInlineBugHTML", kTableWrap, "<!-- " BUG " ",
         " -->"},
    };
    return table;
}

// The caption and the stack are separate arguments because they may differ: one entry shows MS
// Sans Serif without quotes, while the text it inserts has them around the name. The macro adds
// the property name and the semicolon, so the stack must contain neither. The menu argument
// follows the rule of LIBRARY: "|Serif" makes a submenu, and "" stays directly under
// "CSS|Font-family".
#define FONTSTACK(menu, caption, name, stack)                                                      \
    {                                                                                              \
        "CSS|Font-family" menu, caption, name, kTableInsert, "font-family: " stack ";", ""         \
    }

// Style sheet commands: a few wrapping pieces first, then ready-made font declarations that are
// inserted as complete lines of CSS, such as font-family: Courier, monospace; for the shortest
// monospace entry.
const TInsertCommandTable &Css()
{
    // "Style" is the one row here that produces HTML: it sets a style element with an HTML comment
    // around the selection, which starts on an indented line of its own. "@import" adds no quotes,
    // so a selected address stands bare inside url( ). "@font-face" passes two empty strings for
    // shortcut and toolbar only to reach the flag in the ninth field. Long font lists are split
    // over several literals, which join without a space, so each piece has to end with the space
    // it needs.
    static const TInsertCommandTable table = {
        {"CSS", "Style", "btnCss", kTableWrap, "<style type=\"text/css\">" NL "<!--" NL IND,
         NL "-->" NL "</style>"},
        {"CSS", "@import", "SpTBXItem331", kTableWrap, "@import url(", ");"},
        {"CSS", "Comment /* */", "SpTBXItem328", kTableWrap, "/*", "*/"},
        {"CSS", "@font-face", "btnCSSFontFace", kTableWrap, "@font-face ", "{" NL NL "}", "", "",
         true},
        FONTSTACK("|Sans Serif", "Arial, Helvetica, sans-serif", "SpTBXItem370",
                  "Arial, Helvetica, sans-serif"),
        FONTSTACK("|Sans Serif", "Verdana, Arial, Helvetica, Sans-serif", "SpTBXItem320",
                  "Verdana, Arial, Helvetica, Sans-serif"),
        FONTSTACK("|Sans Serif",
                  "Verdana, Arial, Helvetica, \"Trebuchet MS\", Tahoma, Geneva, "
                  "\"Lucida Sans Unicode\", \"Lucida Grande\", sans-serif",
                  "SpTBXItem431",
                  "Verdana, Arial, Helvetica, \"Trebuchet MS\", Tahoma, Geneva, "
                  "\"Lucida Sans Unicode\", \"Lucida Grande\", sans-serif"),
        FONTSTACK("|Sans Serif", "\"Trebuchet MS\", Verdana, Arial, Helvetica, sans-serif",
                  "SpTBXItem432", "\"Trebuchet MS\", Verdana, Arial, Helvetica, sans-serif"),
        FONTSTACK("|Serif", "\"Times New Roman\", Georgia, serif", "SpTBXItem435",
                  "\"Times New Roman\", Georgia, serif"),
        FONTSTACK("|Serif",
                  "\"Times New Roman\", Georgia, Garamond, \"Palatino Linotype\", Palatino, "
                  "\"Book Antiqua\", \"New York\", serif",
                  "SpTBXItem434",
                  "\"Times New Roman\", Georgia, Garamond, \"Palatino Linotype\", Palatino, "
                  "\"Book Antiqua\", \"New York\", serif"),
        FONTSTACK("|Serif", "Garamond, Georgia, Times, \"Times New Roman\", serif", "SpTBXItem433",
                  "Garamond, Georgia, Times, \"Times New Roman\", serif"),
        FONTSTACK("|Monospace", "Courier, monospace", "SpTBXItem436", "Courier, monospace"),
        FONTSTACK("|Monospace", "\"Lucida Console\", Monaco, Courier, \"Courier New\", monospace",
                  "SpTBXItem437",
                  "\"Lucida Console\", Monaco, Courier, \"Courier New\", monospace"),
        FONTSTACK("|Monospace", "Courier, \"Courier New\", monospace", "SpTBXItem438",
                  "Courier, \"Courier New\", monospace"),
        FONTSTACK("", "Geneva, Arial, Helvetica, Sans-serif", "SpTBXItem318",
                  "Geneva, Arial, Helvetica, Sans-serif"),
        FONTSTACK("", "MS Sans Serif, Geneva, Sans-serif", "SpTBXItem316",
                  "\"MS Sans Serif\", Geneva, Sans-serif"),
        FONTSTACK("", "Geneva, MS Sans Serif, Sans-serif", "SpTBXItem315",
                  "Geneva, \"MS Sans Serif\", Sans-serif"),
        FONTSTACK("", "System, Sans-serif", "SpTBXItem314", "System, Sans-serif"),
        FONTSTACK("", "Georgia, Times New Roman, Times, Serif", "SpTBXItem322",
                  "Georgia, \"Times New Roman\", Times, Serif"),
    };
    return table;
}

// Gives callers one place to walk through the command tables. The list is created anew on each
// call, but the pointers in it are the same each time and point to the static tables, so the
// caller must not delete them. The first call also builds those tables that have not been used
// yet.
QList<const TInsertCommandTable *> All()
{
    // A new table becomes part of the walk only when its address is added here. FormatOptions() is
    // not in the list, so the captions it shares with HtmlElements(), such as "Heading 1", turn up
    // once and not twice. Taking the address is possible because the accessors return references
    // to lasting objects; with a return by value this line would not compile.
    return {&HtmlElements(),   &PhpCode(), &Documentation(), &Smarty(), &JavaScript(),
            &TextTransforms(), &Css()};
}

} // namespace InsertCommandTables

// Sources are compiled in batches: the markers end with this file.
#undef NL
#undef IND
#undef EMPTYEND
#undef STAMP
#undef TODO
#undef BUG
#undef BLOCK
#undef DOCTYPE
#undef ROBOTS
#undef SERVERVAR
#undef CONVERT
#undef PHPDOCTAG
#undef SMARTYFN
#undef SMARTYCUSTOM
#undef SMARTYVAR
#undef SMARTYMETHOD
#undef CDN
#undef JQUERY_HOST
#undef JQUERY_UI_HOST
#undef SCRIPT_SRC
#undef LIBRARY
#undef UICOMPONENT
#undef OPERATOR
#undef FONTSTACK
