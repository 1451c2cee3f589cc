// Tag pairs and unclosed tags against Python's expat on XHTML: a fixture written as
// XHTML and real pages turned into XHTML by tidy. Every element of a known, non-empty
// tag is matched from its start tag to its end tag and back; the text cut after a start
// tag leaves open exactly the elements expat has open there.

#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebmltables.h"
#include "weblang/vmwebtokenmatcher.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Prints "name start end depth" per element: the byte offsets of its start tag's and
// end tag's "<" (equal for an empty-element tag).
const char *const kExpat = R"(
import sys, xml.parsers.expat
data = open(sys.argv[1], 'rb').read()
p = xml.parsers.expat.ParserCreate()
stack = []
def start(name, attrs):
    stack.append((name, p.CurrentByteIndex))
def end(name):
    n, s = stack.pop()
    print(n, s, p.CurrentByteIndex, len(stack))
p.StartElementHandler = start
p.EndElementHandler = end
p.Parse(data, True)
)";

struct Element
{
    QByteArray name;
    int start;
    int end;
    int depth;
};

std::vector<Element> expatElements(const QString &file)
{
    const auto result = testsupport::run(QStringLiteral("python3"),
                                         {QStringLiteral("-c"), QLatin1String(kExpat), file});
    EXPECT_TRUE(result.finished && result.exitCode == 0) << file.toStdString() << " "
                                                         << result.err.toStdString();
    std::vector<Element> out;
    std::istringstream in(result.out.toStdString());
    std::string name;
    int start, end, depth;
    while (in >> name >> start >> end >> depth)
        out.push_back({QByteArray::fromStdString(name), start, end, depth});
    return out;
}

TVmWebPoint pointAtLf(const QByteArray &text, int offset)
{
    int lineStart = 0;
    int line = 0;
    for (int i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {offset - lineStart + 1, line + 1};
}

// A tag the XHTML dialect (5) defines and that is no empty element. HTML5's new
// elements (section, article, video, ...) are unknown to it: the matcher leaves them.
bool knownNonEmpty(const QByteArray &name)
{
    constexpr int kXhtmlDialect = 5;
    for (int i = 0; i < vmweb::MLTagCount; ++i)
        if (vmweb::MLTags[i].name == std::string_view(name.constData(), size_t(name.size())))
            return (vmweb::MLTags[i].mask & (1u << kXhtmlDialect)) &&
                   !(vmweb::MLTags[i].mask & vmweb::TagEmpty);
    return false;
}

// The pages: the XHTML fixture and the HTML fixtures as tidy writes them in XHTML.
QStringList pages(const QTemporaryDir &dir)
{
    QStringList out{QStringLiteral(VELMORA_FIXTURES "/tagoracle/nested.xhtml")};
    // (weblang/html/mixed.html ends inside a comment: tidy refuses it.)
    const QStringList html = {"weblang/html/embedded.html",
                              "weblang/html5/page.html", "codeinsight/parser/page.html"};
    for (const QString &page : html) {
        const QString target = dir.filePath(QString(page).replace('/', '_') + ".xhtml");
        const auto r = testsupport::run(
            QStringLiteral("tidy"),
            {"-q", "-asxhtml", "-utf8", "--tidy-mark", "no", "--numeric-entities", "yes",
             "--show-warnings", "no", "-o", target, QStringLiteral(VELMORA_FIXTURES "/") + page});
        if (r.finished && r.exitCode <= 1 && QFile::exists(target))
            out << target;
        else
            ADD_FAILURE() << "tidy: " << page.toStdString() << " " << r.err.toStdString();
    }
    return out;
}

} // namespace

TEST(TagOracle, PairsAndUnclosedTagsAgreeWithExpat)
{
    QTemporaryDir dir;
    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> xhtml = vmWebCreateAdapter("xhtml");
    xhtml->SetEngine(&engine);
    int pairs = 0;
    int cuts = 0;
    QStringList differences;
    for (const QString &file : pages(dir)) {
        const QByteArray text = testsupport::readFile(file);
        std::vector<Element> elements = expatElements(file);
        // An empty-element tag ("<br />") has no end tag: its end is its start.
        for (Element &e : elements)
            if (text.mid(e.end, 2) != "</")
                e.end = e.start;
        const TVmWebStringLines lines = TVmWebStringLines::FromText(text);
        const QString shortName = QFileInfo(file).fileName();
        for (const Element &e : elements) {
            if (e.start == e.end || !knownNonEmpty(e.name))
                continue;
            const TVmWebPoint open = pointAtLf(text, e.start + 1);
            const TVmWebPoint close = pointAtLf(text, e.end + 2);
            TVmWebTokenMatched m;
            const int forward = TVmWebTokenMatcher::FindMatchingTag(lines, *xhtml, open, m);
            TVmWebTokenMatched b;
            const int backward = TVmWebTokenMatcher::FindMatchingTag(lines, *xhtml, close, b);
            ++pairs;
            if (forward != 2 || m.ClosePos.X != close.X || m.ClosePos.Y != close.Y ||
                backward != -2 || b.OpenPos.X != open.X || b.OpenPos.Y != open.Y)
                differences << QStringLiteral("%1 <%2> %3:%4 -> %5:%6 (got %7, %8)")
                                   .arg(shortName, QString::fromUtf8(e.name))
                                   .arg(open.Y).arg(open.X).arg(close.Y).arg(close.X)
                                   .arg(forward).arg(backward);
        }
        // Cut after every start tag of a known element: the open elements, newest
        // of each name, latest first.
        for (const Element &cutAt : elements) {
            if (cutAt.start == cutAt.end)
                continue;
            const int cut = text.indexOf('>', cutAt.start) + 1;
            const QByteArray head = text.left(cut);
            std::vector<std::pair<int, QByteArray>> open; // start offset, name
            for (const Element &e : elements)
                if (e.start < cut && e.end >= cut && e.start != e.end)
                    open.push_back({e.start, e.name});
            std::sort(open.begin(), open.end(), std::greater<>());
            QByteArrayList expected;
            for (const auto &[start, name] : open)
                if (!expected.contains(name))
                    expected << name;
            const TVmWebStringLines headLines = TVmWebStringLines::FromText(head);
            const TVmWebPoint caret = pointAtLf(head, cut);
            QList<TVmWebUnmatchedTag> tags;
            TVmWebTokenMatcher::GetUnclosedTags(headLines, {caret.X + 1, caret.Y}, *xhtml, tags,
                                                false);
            QByteArrayList got;
            for (const TVmWebUnmatchedTag &t : tags)
                got << t.Name;
            ++cuts;
            if (got != expected)
                differences << QStringLiteral("%1 cut at %2: %3 (got %4)")
                                   .arg(shortName)
                                   .arg(cut)
                                   .arg(QString::fromUtf8(expected.join(' ')),
                                        QString::fromUtf8(got.join(' ')));
        }
    }
    EXPECT_GT(pairs, 50);
    EXPECT_GT(cuts, 50);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " of " << pairs + cuts << ":\n"
                                       << differences.mid(0, 25).join('\n').toStdString();
}
