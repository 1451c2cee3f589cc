// The text rules every authoring dialog shares: the attribute escaper, the element
// builder, the output options that make a PHP literal, and the indentation file.
#include "authoring/attributeescaper.h"
#include "authoring/elementbuilder.h"
#include "authoring/elementdialogtext.h"
#include "authoring/indentationfile.h"
#include "authoring/outputenclosure.h"
#include "authoring/specialcharacters.h"
#include "base/programfolders.h"

#include <QCollator>
#include <QSet>

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// One row of the escaper tables: what the user typed and the attribute text it must become. Both
// tests of the escaper share it, the first for ordinary pages and the second for Smarty templates.
struct AttributeEscapeCase
{
    // UTF-8 bytes; the loops convert them with fromUtf8, so a row such as "Zoë & Ünal" reaches the
    // escaper as real letters.
    const char *typed;
    const char *written;
};

// Creates the missing parent folders, then replaces the file's whole content. The truncating open
// matters to the body tag test, which writes each of its pages to one path.
void writeAuthoringFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // An ASSERT returns only from this helper, which is why it must return void. The calling test
    // is marked failed but still runs on, with no file written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // No Text flag is set on the open, so line ends such as "\r\n" reach the disk as given. The
    // file is closed when f leaves scope, so callers can read it straight after the call.
    f.write(bytes);
}
} // namespace

TEST(AttributeEscaper, EscapesMarkupButKeepsReferencesAndServerTags)
{
    // A complete server tag is copied whole, quotes included, and escaping resumes after it: in
    // <?= $a["k"] ?>&x only the last & changes. With no closing ?> the < becomes &lt; and each
    // quote &quot;, so the typed quotes can't end the attribute and start an onclick of their own.
    const AttributeEscapeCase cases[] = {
        {"plain text", "plain text"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"x.php?a=1&b=2", "x.php?a=1&amp;b=2"},
        // References already typed stay, so a URL is not escaped twice.
        {"x.php?a=1&amp;b=2", "x.php?a=1&amp;b=2"},
        {"&#169; &#xA9; &copy;", "&#169; &#xA9; &copy;"},
        // Without its semicolon it is no reference: browsers would read &copy as ©.
        {"?a=1&copy=2", "?a=1&amp;copy=2"},
        {"&", "&amp;"},
        {"&#;", "&amp;#;"},
        {"&#xZ;", "&amp;#xZ;"},
        // A complete PHP tag is the server's; one left open is text.
        {"<?php echo $url; ?>", "<?php echo $url; ?>"},
        {"<?= $a[\"k\"] ?>&x", "<?= $a[\"k\"] ?>&amp;x"},
        {"a<?b\" onclick=\"alert(1)", "a&lt;?b&quot; onclick=&quot;alert(1)"},
        // Smarty look-alikes are text outside a Smarty template.
        {"{a:\"x\"}", "{a:&quot;x&quot;}"},
        {"{$row.url|escape:\"url\"}", "{$row.url|escape:&quot;url&quot;}"},
        {"Zoë & Ünal", "Zoë &amp; Ünal"},
        {"", ""},
    };
    // The one-argument call takes its mode from the TTemplateTags switch. No switch is held here,
    // so these rows rely on the default being an ordinary page.
    for (const AttributeEscapeCase &c : cases)
        EXPECT_EQ(EscapeAttributeValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written))
            << c.typed;
}

TEST(AttributeEscaper, PassesCompleteSmartyTagsOnlyInTemplates)
{
    // A tag passes only if its closing brace is found outside quoted strings and on the same line.
    // In {$a|default:"x}" onclick="y the brace lies in the first string and the third quote opens
    // a string that never closes, so no end is found: the opening brace becomes {ldelim} and the
    // quotes are escaped. A closing brace left over as text stays a plain }.
    const AttributeEscapeCase cases[] = {
        // Smarty prints a PHP tag: in a template it is text like any.
        {"<?php echo $url; ?>", "&lt;?php echo $url; ?&gt;"},
        {"a<?b\" onclick=\"alert(1)", "a&lt;?b&quot; onclick=&quot;alert(1)"},
        {"{$row.url|escape:\"url\"}\"", "{$row.url|escape:\"url\"}&quot;"},
        {"{if $a > 1}big{/if}", "{if $a > 1}big{/if}"},
        {"{* a \"note\" *}", "{* a \"note\" *}"},
        {"{#title#}", "{#title#}"},
        // Braces in a tag's quoted string are the string's.
        {"{$a|replace:\"A\":\"}\"}", "{$a|replace:\"A\":\"}\"}"},
        // Any other brace is printed by the engine, not read as a tag's start.
        {"{$a|default:\"x}\" onclick=\"y", "{ldelim}$a|default:&quot;x}&quot; onclick=&quot;y"},
        {"{* open \"", "{ldelim}* open &quot;"},
        {"{ \"x\" }", "{ldelim} &quot;x&quot; }"},
        {"{\"x\"", "{ldelim}&quot;x&quot;"},
        {"{a:\"x\"}", "{ldelim}a:&quot;x&quot;}"},
        {"{/}", "{ldelim}/}"},
        {"{$a\n}", "{ldelim}$a\n}"},
        {"x{", "x{ldelim}"},
    };
    for (const AttributeEscapeCase &c : cases) {
        // Passing the mode as an argument needs no switch; the block below must give the same text
        // through the switch alone.
        EXPECT_EQ(EscapeAttributeValue(QString::fromUtf8(c.typed), true),
                  QString::fromUtf8(c.written))
            << c.typed;
        // The dialogs building text for a Smarty template hold the switch on; it ends with
        // the scope, also a nested one.
        {
            // Turns Smarty mode on for one-argument calls for as long as this object lives. It
            // needs a name: an unnamed temporary would be destroyed at the end of its own
            // statement, before the call it is meant for.
            const TTemplateTags smarty(true);
            EXPECT_EQ(EscapeAttributeValue(QString::fromUtf8(c.typed)),
                      QString::fromUtf8(c.written));
            {
                // The inner object overrides the outer one, so the one-argument call must now
                // match an explicit false.
                const TTemplateTags page(false);
                EXPECT_EQ(EscapeAttributeValue(QString::fromUtf8(c.typed)),
                          EscapeAttributeValue(QString::fromUtf8(c.typed), false));
            }
            // Leaving the inner scope must bring back the outer value, true, and not simply reset
            // the switch to off.
            EXPECT_TRUE(TTemplateTags::Smarty());
        }
        // Once the outer object is gone the default is back. A switch left on would change every
        // later one-argument call, such as those in the first escaper test.
        EXPECT_FALSE(TTemplateTags::Smarty());
    }
}

TEST(ElementBuilder, WritesOnlyFilledFieldsAndEndsByMode)
{
    // A null value drops its attribute, but three blanks count as a value and are written, so the
    // builder doesn't trim. A flag that is on repeats its name as its value, the form XHTML
    // requires; one that is off writes nothing.
    TElementBuilder img(QStringLiteral("img"));
    img.Attr(QStringLiteral("src"), QStringLiteral("a b.png"))
        .Attr(QStringLiteral("alt"), QString())
        .Attr(QStringLiteral("title"), QStringLiteral("   "))
        .Flag(QStringLiteral("ismap"), true)
        .Flag(QStringLiteral("hidden"), false);
    EXPECT_EQ(img.Empty(false), "<img src=\"a b.png\" title=\"   \" ismap=\"ismap\">");
    // The same builder is ended twice, so Empty must leave the collected attributes unchanged. The
    // modes differ only in the end, ">" against " />".
    EXPECT_EQ(img.Empty(true), "<img src=\"a b.png\" title=\"   \" ismap=\"ismap\" />");

    TElementBuilder input(QStringLiteral("input"));
    // Raw text goes in without escaping, quotes and all, and the builder supplies the space before
    // it. The Attr that follows still escapes its value, so "q" becomes &quot;q&quot;.
    input.Raw(QStringLiteral("type=\"text\""))
        .Attr(QStringLiteral("value"), QStringLiteral("\"q\""));
    EXPECT_EQ(input.Empty(true), "<input type=\"text\" value=\"&quot;q&quot;\" />");

    // Content stays as typed; only attribute values are escaped.
    TElementBuilder a(QStringLiteral("a"));
    a.Attr(QStringLiteral("href"), QStringLiteral("?x=1&y=<2>"));
    EXPECT_EQ(a.WithContent(QStringLiteral("<b>Tom & Jerry</b>")),
              "<a href=\"?x=1&amp;y=&lt;2&gt;\"><b>Tom & Jerry</b></a>");
    // No attributes: nothing stands between the name and the end.
    EXPECT_EQ(TElementBuilder(QStringLiteral("br")).Empty(true), "<br />");
    EXPECT_EQ(TElementBuilder(QStringLiteral("ul")).StartTag(), "<ul>");
}

TEST(OutputOptions, MakesValidPhpLiterals)
{
    using E = TOutputOptions::TEnclosure;
    using T = TOutputOptions::TTail;
    // One set of output options with the literal expected from it. The result column is escaped
    // for C++ as well, so \\\" there stands for the two characters \" in the output.
    struct Case
    {
        const char *text;
        bool escape;
        E enclosure;
        T tail;
        const char *result;
    };
    const Case cases[] = {
        {"<a href=\"x\">", false, E::None, T::None, "<a href=\"x\">"},
        // The tail needs an enclosure.
        {"<a href=\"x\">", false, E::None, T::NewLine, "<a href=\"x\">"},
        {"<a href=\"x\">", true, E::None, T::None, "<a href=\\\"x\\\">"},
        {"<a href=\"x\">", false, E::SingleQuotes, T::None, "'<a href=\"x\">'"},
        {"<a href=\"x\">", false, E::SingleQuotes, T::NewLine, "'<a href=\"x\">\\n'"},
        {"<a title='it'>", false, E::SingleQuotes, T::Tab, "'<a title=\\'it\\'>\\t'"},
        {"C:\\dir\\", false, E::SingleQuotes, T::None, "'C:\\\\dir\\\\'"},
        // The escape option's backslashes are kept in what single quotes print.
        {"<a href=\"x\">", true, E::SingleQuotes, T::None, "'<a href=\\\\\"x\\\\\">'"},
        {"<a href=\"x\">", false, E::DoubleQuotes, T::None, "\"<a href=\\\"x\\\">\""},
        // Escaped once, with or without the escape option.
        {"<a href=\"x\">", true, E::DoubleQuotes, T::CarriageReturn, "\"<a href=\\\"x\\\">\\r\""},
        {"<a href=\"{$u}\">\\", true, E::DoubleQuotes, T::None, "\"<a href=\\\"{\\$u}\\\">\\\\\""},
    };
    for (const Case &c : cases) {
        // A new object for each row, so no option carries over from the row before.
        TOutputOptions o;
        o.EscapeDoubleQuotes = c.escape;
        o.Enclosure = c.enclosure;
        o.Tail = c.tail;
        EXPECT_EQ(ApplyOutputOptions(QString::fromUtf8(c.text), o), QString::fromUtf8(c.result))
            << c.text;
    }
}

TEST(IndentationFileLookup, FindsTheFileBesideTheProgramOrUnderTheInstallPrefix)
{
    QTemporaryDir dir;
    // The trailing slash is needed: the copy beside the program is written further down to bin
    // with "Data/tab.dat" simply appended.
    const QString bin = dir.filePath(QStringLiteral("bin/"));
    QDir().mkpath(bin);
    // With neither file present Find gives an empty path, and ReadLines must turn that into an
    // empty list, so callers can chain the two without a check between them.
    EXPECT_TRUE(IndentationFile::Find(bin).isEmpty());
    EXPECT_TRUE(IndentationFile::ReadLines(IndentationFile::Find(bin)).isEmpty());

    // Mixed line ends on purpose. Only the line end is removed, since the blanks and the tab are
    // the data: "  \r\n\t\n" gives two blanks and one tab, and the last newline adds no empty
    // third line.
    writeAuthoringFile(dir.filePath(QStringLiteral("share/velmora/Data/tab.dat")), "  \r\n\t\n");
    EXPECT_EQ(IndentationFile::Find(bin),
              dir.filePath(QStringLiteral("share/velmora/Data/tab.dat")));
    EXPECT_EQ(IndentationFile::ReadLines(IndentationFile::Find(bin)),
              (QStringList{QStringLiteral("  "), QStringLiteral("\t")}));

    // A copy beside the program wins.
    writeAuthoringFile(bin + QStringLiteral("Data/tab.dat"), "\t");
    // Both files exist by now, so this result depends on the search order. The file also has no
    // newline at its end, and its last line must still be read.
    EXPECT_EQ(IndentationFile::ReadLines(IndentationFile::Find(bin)), QStringList{"\t"});

    // What the program ships.
    EXPECT_EQ(IndentationFile::ReadLines(QStringLiteral(VELMORA_SOURCE_DIR "/data/tab.dat")),
              QStringList{"\t"});
}

// Installed under a prefix, the program in bin/ finds the shipped indentation.
TEST(IndentationFileLookup, TheInstalledDataIsFound)
{
    QTemporaryDir prefix;
    // Installs only the data component from the build folder into a temporary prefix, so the
    // install rules and the lookup are checked against each other. The build tree must be
    // configured and cmake must be on the path.
    const auto r = testsupport::run(
        QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VELMORA_BINARY_DIR),
                                  QStringLiteral("--component"), QStringLiteral("data"),
                                  QStringLiteral("--prefix"), prefix.path()});
    // Without an installed file the checks below would say nothing useful, so the test stops here
    // and shows what cmake printed.
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The test makes no bin folder itself; the path is only the starting point from which share/
    // is looked up.
    const QString found = IndentationFile::Find(prefix.filePath(QStringLiteral("bin/")));
    EXPECT_EQ(found, prefix.filePath(QStringLiteral("share/velmora/Data/tab.dat")));
    EXPECT_EQ(IndentationFile::ReadLines(found), QStringList{"\t"});
}

namespace {
// Builds the fields of a dialog from name and value pairs. Names not listed are missing from
// Values, which is how the cases stand for controls left alone; Grid and Options are filled in by
// the caller afterwards. Names are read as Latin-1 and must be plain ASCII, values as UTF-8.
TDialogFields textFields(std::initializer_list<std::pair<const char *, const char *>> values)
{
    TDialogFields f;
    for (const auto &[name, value] : values)
        f.Values.insert(QLatin1String(name), QString::fromUtf8(value));
    return f;
}
} // namespace

// Each dialog's text for its fields, in HTML 4.01 and in XHTML mode.
TEST(ElementDialogText, BuildsEachElementFromItsFields)
{
    using namespace ElementDialogText;
    using C = TFormControl;
    // One dialog state and its expected text in both modes. The build member is a std::function so
    // that plain functions and the capturing lambdas below fit the same column.
    struct Case
    {
        const char *what;
        std::function<QString(const TDialogFields &, bool)> build;
        TDialogFields fields;
        const char *html;
        const char *xhtml; // null: as html
    };
    // Binds the kind of control, turning the three-argument FormControl into the two-argument form
    // the table needs.
    const auto control = [](C c) {
        return [c](const TDialogFields &f, bool x) { return FormControl(c, f, x); };
    };
    // Adapts builders that take no XHTML flag by dropping it. Their rows have a null xhtml column,
    // since elements with an end tag read the same in both modes. The pointer is captured by
    // value, so the returned lambda outlives this call.
    const auto noMode = [](QString (*f)(const TDialogFields &)) {
        return [f](const TDialogFields &fields, bool) { return f(fields); };
    };
    TDialogFields table = textFields({});
    table.Grid = {{""}};
    // The summary goes through the attribute escaper and gives S&amp;P, while the cell <b>b</b>
    // must come out as typed. The empty cell still gets its <td></td>, which keeps the rows
    // equally long.
    TDialogFields table2 = textFields({{"edt_summary", "S&P"}, {"edt_title", "t"}});
    table2.Grid = {{"a", "<b>b</b>"}, {"c", ""}};
    // Holds a start position that a bulleted list must ignore; the numbered list below has the
    // same "3" and writes start="3".
    TDialogFields bullets = textFields({{"cbType", "Bullets"}, {"edtPosition", "3"}});
    bullets.Grid = {{"one"}, {"two & three"}};
    TDialogFields numbers =
        textFields({{"cbType", "Numbers"}, {"edtPosition", "3"}, {"edt_id", "n"}});
    numbers.Grid = {{"x"}};
    // An empty position leaves the start attribute out, instead of writing start="".
    TDialogFields numbersNoStart = textFields({{"cbType", "Numbers"}, {"edtPosition", ""}});
    numbersNoStart.Grid = {{""}};
    // Each option is a label and a value. An empty value writes no value attribute, as for "One";
    // otherwise the value is escaped, 2"x to 2&quot;x, while the label "Two & more" stays as
    // typed.
    TDialogFields select = textFields({{"edt_size", "1"}, {"chk_disabled", "1"}, {"edt_id", "s"}});
    select.Options = {{"One", ""}, {"Two & more", "2\"x"}};
    TDialogFields emptySelect = textFields({{"edt_size", ""}});

    // Strings are compared exactly, so attribute order and spacing are part of the check, down to
    // the double space where the flash param has no value. Most empty fields write nothing, but an
    // image keeps src="" and a meta tag both of its attributes. In the escaped meta row the inner
    // quotes have become &quot; before the output options run, so only the quotes around the
    // values get a backslash.
    const Case cases[] = {
        {"every link field empty", noMode(Hyperlink), textFields({}), "<a></a>", nullptr},
        {"a type needs an address", noMode(Hyperlink), textFields({{"cbType", "text/html"}}),
         "<a></a>", nullptr},
        {"prefix and address joined", noMode(Hyperlink),
         textFields({{"cb_url", "mailto:"},
                     {"edt_url", "a@b.c"},
                     {"cbType", "text/plain"},
                     {"edt_description", "Mail <me>"}}),
         "<a href=\"mailto:a@b.c\" type=\"text/plain\">Mail <me></a>", nullptr},
        {"link attributes in order", noMode(Hyperlink),
         textFields({{"edt_url", "x.php?a=1&b=\"2\""},
                     {"cb_target", "_blank"},
                     {"cbLang", "de"},
                     {"edt_screentip", "T"},
                     {"edt_id", "i"},
                     {"edt_style", "color:red"},
                     {"edt_class", "c"},
                     {"edt_accesskey", "k"},
                     {"edt_tab", "2"},
                     {"edt_description", "go"}}),
         "<a href=\"x.php?a=1&amp;b=&quot;2&quot;\" target=\"_blank\" hreflang=\"de\" "
         "title=\"T\" id=\"i\" style=\"color:red\" class=\"c\" accesskey=\"k\" tabindex=\"2\">"
         "go</a>",
         nullptr},
        {"image defaults", Image, textFields({{"edt_width", "0"}, {"edt_height", "0"}}),
         "<img src=\"\" width=\"0\" height=\"0\">", "<img src=\"\" width=\"0\" height=\"0\" />"},
        {"image fields", Image,
         textFields({{"edt_url", "p.png"}, {"edt_alternativetext", "A \"B\""}, {"edt_tab", "1"}}),
         "<img src=\"p.png\" alt=\"A &quot;B&quot;\" tabindex=\"1\">",
         "<img src=\"p.png\" alt=\"A &quot;B&quot;\" tabindex=\"1\" />"},
        {"one empty cell", noMode(Table), table, "<table>\n<tr>\n\t<td></td>\n</tr>\n</table>",
         nullptr},
        {"cells as typed", noMode(Table), table2,
         "<table summary=\"S&amp;P\" title=\"t\">\n<tr>\n\t<td>a</td>\n\t<td><b>b</b></td>\n"
         "</tr>\n<tr>\n\t<td>c</td>\n\t<td></td>\n</tr>\n</table>",
         nullptr},
        {"bullets ignore the start", noMode(List), bullets,
         "<ul>\n\t<li>one</li>\n\t<li>two & three</li>\n</ul>", nullptr},
        {"numbers start", noMode(List), numbers, "<ol start=\"3\" id=\"n\">\n\t<li>x</li>\n</ol>",
         nullptr},
        {"numbers without a start", noMode(List), numbersNoStart, "<ol>\n\t<li></li>\n</ol>",
         nullptr},
        {"form defaults", noMode(Form), textFields({{"cb_type", "text/plain"}}),
         "<form enctype=\"text/plain\">\n\n</form>", nullptr},
        {"form fields", noMode(Form),
         textFields({{"edt_action", "a.php"},
                     {"cb_method", "post"},
                     {"cb_target", "_top"},
                     {"chkAutocomplete", "1"},
                     {"edt_tab", "3"},
                     {"edt_title", "T"},
                     {"edt_accesskey", "f"}}),
         "<form action=\"a.php\" method=\"post\" target=\"_top\" autocomplete=\"on\" "
         "tabindex=\"3\" title=\"T\" accesskey=\"f\">\n\n</form>",
         nullptr},
        {"text emptied", control(C::Text), textFields({}), "<input type=\"text\">",
         "<input type=\"text\" />"},
        {"text fields", control(C::Text),
         textFields({{"edt_value", "v"},
                     {"edt_placeholder", "p"},
                     {"edt_size", "100"},
                     {"chk_readonly", "1"},
                     {"chkAutocomplete", "1"},
                     {"edt_style", "s"},
                     {"edt_class", "c"},
                     {"edt_id", "i"},
                     {"edt_tab", "1"},
                     {"edt_title", "t"},
                     {"edt_accesskey", "a"}}),
         "<input type=\"text\" value=\"v\" placeholder=\"p\" size=\"100\" readonly=\"readonly\" "
         "autocomplete=\"on\" style=\"s\" class=\"c\" id=\"i\" tabindex=\"1\" title=\"t\" "
         "accesskey=\"a\">",
         "<input type=\"text\" value=\"v\" placeholder=\"p\" size=\"100\" readonly=\"readonly\" "
         "autocomplete=\"on\" style=\"s\" class=\"c\" id=\"i\" tabindex=\"1\" title=\"t\" "
         "accesskey=\"a\" />"},
        {"password", control(C::Password), textFields({{"edt_size", "8"}}),
         "<input type=\"password\" size=\"8\">", "<input type=\"password\" size=\"8\" />"},
        {"text area", control(C::Textarea),
         textFields({{"edt_cols", "30"},
                     {"edt_rows", "3"},
                     {"cb_wrap", "virtual"},
                     {"edt_length", "100"},
                     {"chk_disabled", "1"},
                     {"edt_id", "t"},
                     {"memo_contents", "a < b &\nc"}}),
         "<textarea cols=\"30\" rows=\"3\" wrap=\"virtual\" maxlength=\"100\" "
         "disabled=\"disabled\" id=\"t\">a < b &\nc</textarea>",
         nullptr},
        {"file", control(C::File), textFields({{"edt_accept", "text/html"}, {"edt_size", "20"}}),
         "<input type=\"file\" accept=\"text/html\" size=\"20\">",
         "<input type=\"file\" accept=\"text/html\" size=\"20\" />"},
        {"hidden", control(C::Hidden), textFields({{"edt_value", "<?= $id ?>"}}),
         "<input type=\"hidden\" value=\"<?= $id ?>\">",
         "<input type=\"hidden\" value=\"<?= $id ?>\" />"},
        {"reset button", control(C::Button),
         textFields({{"chk_reset", "1"}, {"edt_value", "Clear"}, {"edt_url", "r.png"}}),
         "<input type=\"reset\" value=\"Clear\" src=\"r.png\">",
         "<input type=\"reset\" value=\"Clear\" src=\"r.png\" />"},
        {"image button", control(C::ImageButton),
         textFields({{"edt_url", "go.png"}, {"edt_width", "25"}, {"edt_height", "25"}}),
         "<input type=\"image\" src=\"go.png\" width=\"25\" height=\"25\">",
         "<input type=\"image\" src=\"go.png\" width=\"25\" height=\"25\" />"},
        {"radio checked then style", control(C::Radio),
         textFields({{"chk_checked", "1"}, {"edt_style", "x"}}),
         "<input type=\"radio\" checked=\"checked\" style=\"x\">",
         "<input type=\"radio\" checked=\"checked\" style=\"x\" />"},
        {"checkbox", control(C::Checkbox), textFields({{"edt_value", "y"}, {"rb_checked", "1"}}),
         "<input type=\"checkbox\" value=\"y\" checked=\"checked\">",
         "<input type=\"checkbox\" value=\"y\" checked=\"checked\" />"},
        {"drop-down", noMode(DropDown), select,
         "<select size=\"1\" disabled=\"disabled\" id=\"s\">\n\t<option>One</option>\n"
         "\t<option value=\"2&quot;x\">Two & more</option>\n</select>",
         nullptr},
        {"drop-down without rows", noMode(DropDown), emptySelect, "<select>\n</select>", nullptr},
        {"flash without address", Flash, textFields({{"edt_width", "400"}, {"edt_height", "400"}}),
         "<object type=\"application/x-shockwave-flash\" width=\"400\" height=\"400\">\n"
         "\t<param name=\"movie\" >\n\t<embed width=\"400\" height=\"400\" >\n</object>",
         "<object type=\"application/x-shockwave-flash\" width=\"400\" height=\"400\">\n"
         "\t<param name=\"movie\"  />\n\t<embed width=\"400\" height=\"400\" />\n</object>"},
        {"flash", Flash, textFields({{"edt_url", "m.swf?a&b"}}),
         "<object type=\"application/x-shockwave-flash\">\n"
         "\t<param name=\"movie\" value=\"m.swf?a&amp;b\">\n\t<embed src=\"m.swf?a&amp;b\" >\n"
         "</object>",
         "<object type=\"application/x-shockwave-flash\">\n"
         "\t<param name=\"movie\" value=\"m.swf?a&amp;b\" />\n\t<embed src=\"m.swf?a&amp;b\" />\n"
         "</object>"},
        {"meta empty", Meta, textFields({}), "<meta http-equiv=\"\" content=\"\">",
         "<meta http-equiv=\"\" content=\"\" />"},
        {"meta escaped", Meta,
         textFields(
             {{"edt_metatype", "Refresh"}, {"Content", "5; url=\"a\""}, {"chk_escape", "1"}}),
         "<meta http-equiv=\\\"Refresh\\\" content=\\\"5; url=&quot;a&quot;\\\">",
         "<meta http-equiv=\\\"Refresh\\\" content=\\\"5; url=&quot;a&quot;\\\" />"},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, as both checks below report the same line for every
        // case.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.build(c.fields, false), QString::fromUtf8(c.html));
        // A null xhtml column falls back to html, so rows without one prove that the mode changes
        // nothing.
        EXPECT_EQ(c.build(c.fields, true), QString::fromUtf8(c.xhtml ? c.xhtml : c.html));
    }
}

// The "Output" page's options reach the text: a link as a PHP literal.
TEST(ElementDialogText, OutputPageMakesALiteral)
{
    // The apostrophe needs no escape between double quotes, and the quotes around the address get
    // one backslash although chk_escape is on as well. The trim line field adds \n before the
    // closing quote.
    TDialogFields f = textFields({{"edt_url", "a.html"},
                                  {"edt_description", "it's"},
                                  {"chk_escape", "1"},
                                  {"rb_output_double_quotes", "1"},
                                  {"rb_output_trim_line", "1"}});
    EXPECT_EQ(ElementDialogText::Hyperlink(f), "\"<a href=\\\"a.html\\\">it's</a>\\n\"");
    // The two quote styles are separate fields and no dialog is here to keep them exclusive, so
    // the old one is cleared by hand before the other is set.
    f.SetChecked(QStringLiteral("rb_output_double_quotes"), false);
    f.SetChecked(QStringLiteral("rb_output_single_quotes"), true);
    f.SetChecked(QStringLiteral("chk_escape"), false);
    // Now the roles swap: the attribute's quotes stay bare and the apostrophe becomes \'. The tail
    // was not touched and is still written.
    EXPECT_EQ(ElementDialogText::Hyperlink(f), "'<a href=\"a.html\">it\\'s</a>\\n'");
}

TEST(ElementDialogText, BrowsedAddresses)
{
    using ElementDialogText::FileAddress;
    // With true the result is a full file URL, whatever the document's place. The blank is encoded
    // as %20 but the slashes stay as separators.
    EXPECT_EQ(FileAddress("/srv/www/img/a b.png", "/srv/www/page.html", true),
              "file:///srv/www/img/a%20b.png");
    // The path is relative to the folder holding the document, /srv/www, not to the document's own
    // name.
    EXPECT_EQ(FileAddress("/srv/www/img/a.png", "/srv/www/page.html", false), "img/a.png");
    // The document lies in /srv/www/sub, so two steps up reach /srv, the common folder. The
    // backslash is part of the file name here and is encoded as %5C, not turned into a separator.
    EXPECT_EQ(FileAddress("/srv/img/x\\y.png", "/srv/www/sub/page.html", false),
              "../../img/x%5Cy.png");
    // Relative addresses are encoded as absolute ones are.
    EXPECT_EQ(FileAddress("/srv/www/my pic#1.png", "/srv/www/page.html", false),
              "my%20pic%231.png");
    // Each é is two UTF-8 bytes and so becomes %C3%A9. The question mark must be encoded too, or a
    // browser would take the rest as a query; the # above would start a fragment in the same way.
    EXPECT_EQ(FileAddress("/srv/www/img/\xc3\xa9t\xc3\xa9?.png", "/srv/www/page.html", false),
              "img/%C3%A9t%C3%A9%3F.png");
    // Without the leading ./ the part before the colon would be read as a URL scheme, "a".
    EXPECT_EQ(FileAddress("/srv/www/a:b.png", "/srv/www/page.html", false), "./a:b.png");
    // A document without a file has nothing to be relative to.
    EXPECT_EQ(FileAddress("/srv/img/a.png", QString(), false), "file:///srv/img/a.png");
}

TEST(SpecialCharacterTable, EightySevenEntitiesSortedByCharacter)
{
    const QList<TSpecialCharacter> &all = SpecialCharacters::All();
    // An ASSERT, because first(), last() and the index below are not valid on a list that is too
    // short.
    ASSERT_EQ(all.size(), 87);
    EXPECT_EQ(all.first().Entity(), "&reg;");
    EXPECT_EQ(all[1].Character(), QStringLiteral("©"));
    EXPECT_EQ(all.last().Entity(), "&iquest;");
    // A set drops repeats, so 87 names left from 87 rows means that no entity is listed twice.
    QSet<QString> names;
    for (const TSpecialCharacter &c : all)
        names.insert(QLatin1String(c.Name));
    EXPECT_EQ(names.size(), 87);

    const QList<TSpecialCharacter> sorted = SpecialCharacters::Sorted(QLocale(QLocale::English));
    ASSERT_EQ(sorted.size(), 87);
    // Built for the same locale that was passed to Sorted; another locale may order the letters
    // differently.
    QCollator collator{QLocale(QLocale::English)};
    // Comparing neighbours is enough to prove the whole order. Equal results are allowed, since a
    // collator may rank two characters the same.
    for (int i = 1; i < sorted.size(); ++i)
        EXPECT_LE(collator.compare(sorted[i - 1].Character(), sorted[i].Character()), 0) << i;
    // Accented letters sort beside their base letters, not by code point.
    const auto at = [&sorted](const char *name) {
        for (int i = 0; i < sorted.size(); ++i)
            if (qstrcmp(sorted[i].Name, name) == 0)
                return i;
        return -1;
    };
    EXPECT_LT(at("aacute"), at("ccedil"));
    EXPECT_LT(at("Eacute"), at("ntilde"));
}

// The body tag of another page: comments and scripts hide a body tag; the tag may
// span lines and hold ">" in a quoted value.
TEST(BodyTagImport, FindsTheRealBodyTag)
{
    // A page and the tag expected from it; an empty tag means that none must be found.
    struct Case
    {
        const char *page;
        const char *tag;
    };
    // A line break inside the tag becomes one space, whether or not a blank follows it, while the
    // case of the letters is kept. Comment and script content is passed over, with <SCRIPT>
    // matched in any case, and a comment that never closes hides the rest of the page. The name
    // must end after "body", so <bodyguard> doesn't count.
    const Case cases[] = {
        {"<html><body>", "<body>"},
        {"<HTML>\n<Body class=\"x\"\n onload=\"go()\"\n id=\"b\">text",
         "<Body class=\"x\" onload=\"go()\" id=\"b\">"},
        {"<!-- <body class=\"old\"> -->\n<body class=\"new\">", "<body class=\"new\">"},
        {"<script>document.write('<body>');</script><body id=\"r\">", "<body id=\"r\">"},
        {"<SCRIPT type=x>var s = \"<body>\";</SCRIPT>\n<body\nonload=\"a>b\">",
         "<body onload=\"a>b\">"},
        {"<bodyguard><body>", "<body>"},
        {"<p>no body here</p>", ""},
        {"<!-- <body> never closed", ""},
    };
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    for (const Case &c : cases) {
        // Every case reuses this path. The file is replaced in full, so a shorter page leaves
        // nothing behind from a longer one before it.
        writeAuthoringFile(page, c.page);
        EXPECT_EQ(GetHtmlBodyTag(page), QString::fromUtf8(c.tag)) << c.page;
    }
}
