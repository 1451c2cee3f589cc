// The dialogs' texts checked by outside readers: Python's HTML parser reads every
// attribute back as typed, tidy finds nothing wrong with the HTML beyond the
// warnings listed below, xmllint reads the XHTML, and PHP prints each enclosed
// literal as the element itself.
#include "authoring/elementdialogtext.h"
#include "authoring/specialcharacters.h"

#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using ElementDialogText::TFormControl;

// Values with everything an attribute must survive.
const char *const kTricky = "a=\"1\" & b='2' <c> ü € {x}";
// An address as typed: a parser reads it back, though it is no valid URI.
const char *const kTypedUrl = "page.php?a=1&b=<2>&c=\"3\"#top";
// A valid one, for the checks that judge addresses.
const char *const kValidUrl = "page.php?a=1&b=%3C2%3E&c=%223%22#top";

// Where an element may stand in a page. page() chooses the markup around the text from this, so a
// wrong value here would make tidy or xmllint judge the wrapping and not the element.
enum class Context { Inline, Block, FormControl, Head };

// One test case: a way to build an element's text and what a parser should find in it. The readers
// below all walk the same list, so a case added to elements() is picked up by the HTML, XHTML and
// PHP tests alike.
struct OutputElement
{
    // Goes into the failure trace, since a loop over the elements would otherwise not tell which
    // of them failed.
    const char *what;
    Context context;
    // Builds the text on demand; the argument is true for XHTML syntax. Builders whose output
    // takes no such flag ignore it, so both calls then give the same text.
    std::function<QString(bool xhtml)> text;
    // The attributes a parser must read back, in order, for the first start tag.
    QList<QPair<QString, QString>> attributes;
};

// Fills a dialog's fields from literals. Keys are plain ASCII control names, but values go through
// fromUtf8 because kTricky holds characters outside ASCII.
TDialogFields outputFields(std::initializer_list<std::pair<const char *, const char *>> values)
{
    TDialogFields f;
    for (const auto &[name, value] : values)
        f.Values.insert(QLatin1String(name), QString::fromUtf8(value));
    return f;
}

// The address is a parameter because the readers differ: the parser, xmllint and PHP tests use the
// raw typed address, while tidy also judges whether an address is valid and gets kValidUrl. The
// lambdas copy only the pointer, so the string must outlive the returned list, as the constants
// above do.
QList<OutputElement> elements(const char *kUrl = kTypedUrl)
{
    using namespace ElementDialogText;
    const QString tricky = QString::fromUtf8(kTricky);
    const QString url = QString::fromUtf8(kUrl);
    TDialogFields table = outputFields({{"edt_summary", kTricky}, {"edt_id", "t1"}});
    table.Grid = {{"a", "b"}, {"c", "d"}};
    TDialogFields list =
        outputFields({{"cbType", "Numbers"}, {"edtPosition", "2"}, {"edt_title", "x"}});
    list.Grid = {{"one"}, {"two"}};
    list.Values.insert(QStringLiteral("edt_class"), tricky);
    TDialogFields select = outputFields({{"edt_size", "1"}, {"edt_title", kTricky}});
    // One option has an empty value and one the tricky value. The expected attributes cover only
    // the first start tag, so option values are not compared by the Python test; they still pass
    // through tidy, xmllint and PHP.
    select.Options = {{"One", ""}, {"Two", QString::fromUtf8(kTricky)}};
    // Adapts FormControl to the signature of OutputElement::text. The inner lambda holds its own
    // copies of the control kind and the fields, since it is called after this function has
    // returned.
    const auto control = [](TFormControl c, TDialogFields f) {
        return [c, f](bool x) { return FormControl(c, f, x); };
    };
    // Each entry gives the name, the context, the builder and the attributes expected. Everything
    // is captured by value, as the builders run long after the local fields here are gone.
    return {
        {"hyperlink",
         Context::Inline,
         [=](bool) {
             return Hyperlink(outputFields({{"edt_url", kUrl},
                                            {"edt_screentip", kTricky},
                                            {"cbLang", "de"},
                                            {"edt_description", "Link"}}));
         },
         {{"href", url}, {"title", tricky}, {"hreflang", "de"}}},
        {"image",
         Context::Inline,
         [=](bool x) {
             return Image(outputFields({{"edt_url", kUrl},
                                        {"edt_alternativetext", kTricky},
                                        {"edt_width", "10"},
                                        {"edt_height", "20"}}),
                          x);
         },
         {{"src", url}, {"alt", tricky}, {"width", "10"}, {"height", "20"}}},
        {"table",
         Context::Block,
         [=](bool) { return Table(table); },
         {{"summary", tricky}, {"id", "t1"}}},
        {"list",
         Context::Block,
         [=](bool) { return List(list); },
         {{"start", "2"}, {"class", tricky}}},
        {"form",
         Context::Block,
         [=](bool) {
             // The method put is chosen on purpose: tidy complains about it, and the test for tidy
             // lists that complaint as expected.
             return Form(outputFields({{"edt_action", kUrl},
                                       {"cb_method", "put"},
                                       {"cb_type", "multipart/form-data"},
                                       {"edt_title", kTricky}}));
         },
         {{"action", url},
          {"method", "put"},
          {"enctype", "multipart/form-data"},
          {"title", tricky}}},
        {"text field",
         Context::FormControl,
         control(TFormControl::Text, outputFields({{"edt_value", kTricky},
                                                   {"edt_size", "20"},
                                                   {"chk_readonly", "1"},
                                                   {"edt_placeholder", kTricky},
                                                   {"chkAutocomplete", "1"}})),
         {{"type", "text"},
          {"value", tricky},
          {"size", "20"},
          {"readonly", "readonly"},
          {"placeholder", tricky},
          {"autocomplete", "on"}}},
        {"password",
         Context::FormControl,
         control(TFormControl::Password, outputFields({{"edt_size", "8"}, {"edt_id", "pw"}})),
         {{"type", "password"}, {"size", "8"}, {"id", "pw"}}},
        {"text area",
         Context::FormControl,
         control(TFormControl::Textarea, outputFields({{"edt_cols", "30"},
                                                       {"edt_rows", "4"},
                                                       {"edt_title", kTricky},
                                                       {"memo_contents", "text"}})),
         {{"cols", "30"}, {"rows", "4"}, {"title", tricky}}},
        {"file",
         Context::FormControl,
         control(TFormControl::File,
                 outputFields({{"edt_accept", "text/html"}, {"edt_size", "20"}})),
         {{"type", "file"}, {"accept", "text/html"}, {"size", "20"}}},
        {"hidden",
         Context::FormControl,
         control(TFormControl::Hidden, outputFields({{"edt_value", kTricky}})),
         {{"type", "hidden"}, {"value", tricky}}},
        {"submit",
         Context::FormControl,
         control(TFormControl::Button, outputFields({{"chk_submit", "1"}, {"edt_value", kTricky}})),
         {{"type", "submit"}, {"value", tricky}}},
        {"image button",
         Context::FormControl,
         control(TFormControl::ImageButton,
                 outputFields({{"edt_url", kUrl}, {"edt_width", "25"}, {"edt_height", "25"}})),
         {{"type", "image"}, {"src", url}, {"width", "25"}, {"height", "25"}}},
        {"radio",
         Context::FormControl,
         control(TFormControl::Radio, outputFields({{"edt_value", kTricky}, {"chk_checked", "1"}})),
         {{"type", "radio"}, {"value", tricky}, {"checked", "checked"}}},
        {"checkbox",
         Context::FormControl,
         control(TFormControl::Checkbox, outputFields({{"edt_value", "on"}, {"rb_checked", "1"}})),
         {{"type", "checkbox"}, {"value", "on"}, {"checked", "checked"}}},
        {"drop-down",
         Context::FormControl,
         [=](bool) { return DropDown(select); },
         {{"size", "1"}, {"title", tricky}}},
        {"flash",
         Context::Block,
         [=](bool x) {
             return Flash(
                 outputFields({{"edt_url", kUrl}, {"edt_width", "400"}, {"edt_height", "300"}}), x);
         },
         {{"type", "application/x-shockwave-flash"}, {"width", "400"}, {"height", "300"}}},
        {"meta",
         Context::Head,
         [=](bool x) {
             // The only case for the head. Its content must survive the same escaping as the
             // attributes of visible elements.
             return Meta(outputFields({{"edt_metatype", "Refresh"}, {"Content", kTricky}}), x);
         },
         {{"http-equiv", "Refresh"}, {"content", tricky}}},
    };
}

// The page types to wrap an element in. There are three of them but only two syntaxes of element
// text, see page().
enum class Dialect { Html401, Html5, Xhtml };

// A minimal page of the dialect around the element's text of that dialect.
QString page(const OutputElement &e, Dialect dialect)
{
    // Only HTML 4.01 gets the plain HTML text. HTML5 pages carry the XHTML form, whose closing
    // slash on empty elements HTML5 permits, so that form is checked by tidy as well as by
    // xmllint.
    const QString text = e.text(dialect != Dialect::Html401);
    QString head;
    QString body;
    // Inline text needs a paragraph and controls need a form around them, or the reader could
    // complain about the surroundings. A head element leaves the body with a placeholder
    // paragraph, so that the page is not empty.
    switch (e.context) {
    case Context::Inline:
        body = QStringLiteral("<p>") + text + QStringLiteral("</p>");
        break;
    case Context::Block:
        body = text;
        break;
    case Context::FormControl:
        body = QStringLiteral("<form action=\"a.php\"><p>") + text + QStringLiteral("</p></form>");
        break;
    case Context::Head:
        head = text;
        body = QStringLiteral("<p>x</p>");
        break;
    }
    // Each dialect declares UTF-8 in its own way: a short meta here, the XML declaration for
    // XHTML, a Content-Type meta for HTML 4.01. The declaration must match the toUtf8() used when
    // the pages are written, as kTricky contains ü and €.
    if (dialect == Dialect::Html5)
        return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                              "<title>t</title>") +
               head + QStringLiteral("</head>\n<body>\n") + body +
               QStringLiteral("\n</body></html>\n");
    if (dialect == Dialect::Xhtml)
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                              "<title>t</title>") +
               head + QStringLiteral("</head>\n<body>\n") + body +
               QStringLiteral("\n</body></html>\n");
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html><head>"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=utf-8\"><title>t</title>") +
           head + QStringLiteral("</head>\n<body>\n") + body + QStringLiteral("\n</body></html>\n");
}
} // namespace

// Python's parser reads each start tag's attributes back with exactly the typed values.
TEST(DialogOutputReaders, HtmlParserReadsTheTypedValues)
{
    // Takes a JSON array of texts on standard input and prints, for each, the name and value pairs
    // of its first start tag. Self-closed tags go to the same handler, so the XHTML texts are
    // recorded like the HTML ones. A text without any start tag yields null, which reads as an
    // empty list below and fails each expected attribute.
    const char *script = R"(
import sys, json
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.first = None
    def handle_starttag(self, tag, attrs):
        if self.first is None:
            self.first = [[k, v] for k, v in attrs]
    handle_startendtag = handle_starttag
out = []
for text in json.load(sys.stdin):
    p = P(); p.feed(text); p.close(); out.append(p.first)
print(json.dumps(out))
)";
    const QList<OutputElement> all = elements();
    // Both dialects in one run: the HTML texts first, then the XHTML ones.
    QJsonArray texts;
    // The order matters for the lookup below. With 17 elements, texts 0 to 16 are HTML and 17 to
    // 33 XHTML, so text 20 is element 20 % 17 = 3, the list, in its XHTML form.
    for (bool xhtml : {false, true})
        for (const OutputElement &e : all)
            texts.append(e.text(xhtml));
    // The texts travel as JSON on standard input, so neither a shell nor the argument list can
    // alter their quotes and the comparison sees only the dialogs' own escaping.
    const auto r = testsupport::run(QStringLiteral("python3"),
                                    {QStringLiteral("-c"), QString::fromUtf8(script)}, 30000,
                                    QJsonDocument(texts).toJson());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray parsed = QJsonDocument::fromJson(r.out).array();
    // Results are matched to elements by index alone. Output that is not valid JSON gives an empty
    // array and stops here too.
    ASSERT_EQ(parsed.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const OutputElement &e = all[i % all.size()];
        SCOPED_TRACE(std::string(e.what) + (i >= all.size() ? " xhtml" : " html"));
        QList<QPair<QString, QString>> read;
        for (const QJsonValue &pair : parsed[i].toArray())
            read.append({pair[0].toString(), pair[1].toString()});
        // Looks for each expected pair among those read. Further attributes on the tag are
        // accepted, and position is not compared.
        for (const auto &expected : e.attributes)
            EXPECT_TRUE(read.contains(expected))
                << expected.first.toStdString() << "=" << expected.second.toStdString();
    }
}

// Tidy's complaints about the HTML 4.01 pages, less those we write on purpose.
TEST(DialogOutputReaders, TidyAcceptsTheHtml)
{
    // Why each is expected: the form dialog offers the methods put and delete, which
    // HTML forms do not know (scripts and frameworks read them).
    const QRegularExpression methods(QStringLiteral("<form> attribute \"method\" has invalid "
                                                    "value \"(put|delete)\""));
    // Complaints are allowed per dialect, so one that is expected for HTML5 still fails the test
    // if it turns up for HTML 4.01.
    const struct
    {
        Dialect dialect;
        QList<QRegularExpression> expected;
    } dialects[] = {
        {Dialect::Html401, {methods}},
        // HTML5 made the table summary obsolete; the table dialog still offers it.
        {Dialect::Html5,
         {methods, QRegularExpression(QStringLiteral("The summary attribute on the <table> "
                                                     "element is obsolete in HTML5"))}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    for (const auto &d : dialects) {
        // A separate tidy run for each element, so that a complaint can be traced to a single one.
        for (const OutputElement &e : elements(kValidUrl)) {
            SCOPED_TRACE(std::string(e.what) + (d.dialect == Dialect::Html5 ? " html5" : ""));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(page(e, d.dialect).toUtf8());
            // Closing flushes the text to disk; tidy opens the same path next and would otherwise
            // see an empty or partial page.
            f.close();
            // With -e tidy reports only its findings, on standard error. The exit code is not
            // compared, because tidy also returns nonzero for mere warnings, some of which are
            // expected here.
            const auto r = testsupport::run(
                QStringLiteral("tidy"),
                {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-utf8"), path});
            ASSERT_TRUE(r.finished);
            for (const QString &line : QString::fromUtf8(r.err).split(u'\n', Qt::SkipEmptyParts)) {
                if (!line.contains(QLatin1String(" - ")))
                    continue;
                // One matching pattern is enough. The page is printed with an unknown complaint,
                // since the file is overwritten by the next element.
                bool known = false;
                for (const QRegularExpression &re : d.expected)
                    known = known || re.match(line).hasMatch();
                EXPECT_TRUE(known) << line.toStdString() << "\n"
                                   << page(e, d.dialect).toStdString();
            }
        }
    }
}

// The XHTML pages are well-formed XML.
TEST(DialogOutputReaders, XmllintReadsTheXhtml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.xhtml"));
    for (const OutputElement &e : elements()) {
        SCOPED_TRACE(e.what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(page(e, Dialect::Xhtml).toUtf8());
        f.close();
        // Without a validation option xmllint checks well-formedness only, so the document type is
        // not enforced. The option --nonet keeps it from fetching the DTD named in the page, which
        // lets the test run offline.
        const auto r =
            testsupport::run(QStringLiteral("xmllint"),
                             {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
}

// Enclosed in either kind of quotes, each element is a PHP literal that prints the
// element itself, backslashes, dollars and quotes included.
TEST(DialogOutputReaders, PhpPrintsEachEnclosedElement)
{
    // HTML texts only, as the enclosing works on finished text whatever its syntax. The extra link
    // below adds a trailing backslash, dollars and quotes that the shared cases lack.
    QStringList elementTexts;
    for (const OutputElement &e : elements())
        elementTexts << e.text(false);
    // Text PHP would read as escapes or variables.
    elementTexts << ElementDialogText::Hyperlink(
        outputFields({{"edt_url", "C:\\dir\\"}, {"edt_description", "it's $x {$y} \\n \\' \\\\"}}));
    QString code;
    QStringList expected;
    for (const QString &text : elementTexts) {
        for (const char *enclosure : {"rb_output_single_quotes", "rb_output_double_quotes"}) {
            // Fresh fields for each pass, so exactly one kind of quotes is checked at a time.
            TDialogFields f;
            f.SetChecked(QLatin1String(enclosure), true);
            // Each literal is echoed with a NUL after it: the C++ source yields \0 within double
            // quotes, which PHP turns into the byte. A newline would not do as separator, since an
            // element's text may contain line breaks itself.
            code += QStringLiteral("echo ") + ElementDialogText::WithOutputOptions(text, f) +
                    QStringLiteral(", \"\\0\";\n");
            expected << text;
        }
    }
    const auto r = testsupport::run(QStringLiteral("php"), {QStringLiteral("-r"), code});
    // Both streams are shown because the command-line PHP may report a parse error on standard
    // output.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    QStringList printed = QString::fromUtf8(r.out).split(QChar(u'\0'));
    // Every literal ends in a NUL, so splitting leaves one empty piece at the end: 18 texts in two
    // kinds of quotes give 36 literals and 37 pieces. Anything PHP prints after the last literal
    // lands in that piece and fails here.
    ASSERT_EQ(printed.takeLast(), QString());
    ASSERT_EQ(printed.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(printed[i], expected[i]);
}

// The special characters are the named references Python knows, with its characters.
TEST(DialogOutputReaders, SpecialCharactersAgreeWithHtmlEntities)
{
    QJsonArray names;
    for (const TSpecialCharacter &c : SpecialCharacters::All())
        names.append(QLatin1String(c.Name));
    // A name Python does not know becomes -1, which equals no code point, so an unknown name fails
    // its own comparison and the rest are still checked. For example, euro gives 8364.
    const char *script = "import sys, json\n"
                         "from html.entities import name2codepoint as n\n"
                         "print(json.dumps([n.get(x, -1) for x in json.load(sys.stdin)]))\n";
    const auto r =
        testsupport::run(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script)},
                         30000, QJsonDocument(names).toJson());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray codes = QJsonDocument::fromJson(r.out).array();
    // The codes come back in the order the names were sent, so equal sizes make the index below
    // valid for both lists.
    ASSERT_EQ(codes.size(), SpecialCharacters::All().size());
    for (int i = 0; i < codes.size(); ++i) {
        const TSpecialCharacter &c = SpecialCharacters::All()[i];
        EXPECT_EQ(codes[i].toInt(), int(c.CodePoint)) << c.Name;
    }
}
