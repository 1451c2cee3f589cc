// HTML 5 pages of the corpus (the pages with "<!DOCTYPE html>" among the Debian web
// packages unpacked by scripts/deps/40-weblang-corpus.sh) as the window reads them with
// "HTML 5" chosen (HTML rules, CSS 3, JavaScript): every error token of the lexer lies on
// a line where html5lib (Debian python3-html5lib, run by the system Python) reports a
// parse error. Pages with inline SVG and MathML (the corpora's SVG pictures inlined, and
// a fixture) show no undefined name where html5lib reads an SVG or MathML element or one
// of its attributes.

#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

QStringList html5Pages()
{
    QStringList pages;
    // The corpus, and the lexer's own HTML 5 fixtures (Open Graph and RDFa attributes,
    // WAI-ARIA, embedded modules).
    for (const char *root : {VELMORA_SOURCE_DIR "/build/corpus/weblang",
                             VELMORA_SOURCE_DIR "/tests/fixtures/weblang/html5"}) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.html"), QStringLiteral("*.htm")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.read(300).toLower().contains("<!doctype html>"))
                pages << path;
        }
    }
    pages.sort();
    return pages;
}

// Per page (in the order given) the 1-based lines of html5lib's parse errors.
std::vector<std::set<int>> html5libErrorLines(const QStringList &pages, QString &error)
{
    static const char script[] = R"PY(
import sys, html5lib
for path in sys.stdin.read().splitlines():
    parser = html5lib.HTMLParser()
    with open(path, 'rb') as f:
        parser.parse(f.read())
    print(' '.join(str(pos[0]) for pos, code, data in parser.errors))
)PY";
    const auto result =
        testsupport::run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script)},
                         120000, pages.join(QLatin1Char('\n')).toUtf8() + "\n");
    std::vector<std::set<int>> out;
    if (!result.finished || result.exitCode != 0) {
        error = QString::fromUtf8(result.err);
        return out;
    }
    std::istringstream in(result.out.toStdString());
    std::string line;
    while (std::getline(in, line)) {
        std::set<int> lines;
        std::istringstream numbers(line);
        for (int n = 0; numbers >> n;)
            lines.insert(n);
        out.push_back(lines);
    }
    return out;
}


// Walks a page as the window reads it with "HTML 5" chosen; each token goes to seen with
// its 0-based line, kind, text and the line's text.
void html5Tokens(const QString &page,
                 const std::function<void(int, int, const std::string &, const QByteArray &)> &seen)
{
    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> hl = vmWebCreateAdapter("html5");
    hl->SetEngine(&engine);
    hl->Options()->SetHtml5XmlMode(false);
    hl->Options()->SetCssVersion(scvCss3);
    hl->Options()->SetCssEmbeded(true);
    hl->Options()->SetEsEmbeded(true);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
    const QList<QByteArray> lines = f.readAll().split('\n');
    hl->ResetRange();
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray text = lines[n];
        if (text.endsWith('\r'))
            text.chop(1);
        for (hl->SetLine(std::string_view(text.constData(), size_t(text.size())), n);
             !hl->GetEol(); hl->Next())
            seen(n, hl->GetTokenKind(), std::string(hl->GetToken()), text);
    }
}

// The corpora's SVG pictures, each inlined into an HTML 5 page written under folder (a
// picture found twice once), and the fixtures' pages with inline SVG or MathML.
QStringList foreignContentPages(const QString &folder)
{
    QStringList pages;
    QSet<QByteArray> seen;
    for (const char *root : {VELMORA_SOURCE_DIR "/build/corpus", VELMORA_SOURCE_DIR "/build/npm",
                             VELMORA_SOURCE_DIR "/build/webtrees"}) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.svg")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray svg = f.readAll();
            const qsizetype start = svg.indexOf("<svg");
            if (start < 0 || seen.contains(QCryptographicHash::hash(svg, QCryptographicHash::Md5)))
                continue;
            seen.insert(QCryptographicHash::hash(svg, QCryptographicHash::Md5));
            const QString page = folder + QStringLiteral("/%1.html").arg(pages.size());
            QFile out(page);
            if (!out.open(QIODevice::WriteOnly))
                continue;
            out.write("<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>picture</title></head>\n"
                      "<body>\n" + svg.mid(start) + "\n</body>\n</html>\n");
            pages << page;
        }
    }
    pages << QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/weblang/html5/svg-mathml.html");
    return pages;
}

// Per page the lower-case names of the elements html5lib puts in the SVG or MathML
// namespace (other vocabularies' prefixed names, an editor's data, aside) and of their
// attributes, "xlink:href" written so.
std::vector<std::pair<std::set<std::string>, std::set<std::string>>>
html5libForeignNames(const QStringList &pages, QString &error)
{
    static const char script[] = R"PY(
import sys, html5lib
prefixes = {'http://www.w3.org/1999/xlink': 'xlink:',
            'http://www.w3.org/XML/1998/namespace': 'xml:',
            'http://www.w3.org/2000/xmlns/': 'xmlns:'}
foreign = ('{http://www.w3.org/2000/svg}', '{http://www.w3.org/1998/Math/MathML}')
for path in sys.stdin.read().splitlines():
    with open(path, 'rb') as f:
        root = html5lib.parse(f.read())
    names, attributes = set(), set()
    for element in root.iter():
        if not isinstance(element.tag, str) or not element.tag.startswith(foreign):
            continue
        name = element.tag.split('}', 1)[1]
        if ':' in name:
            continue
        names.add(name.lower())
        for key in element.attrib:
            if key.startswith('{'):
                space, local = key[1:].split('}', 1)
                key = 'xmlns' if local == 'xmlns' else prefixes.get(space, '') + local
            attributes.add(key.lower())
    print(' '.join(sorted(names)) + '\t' + ' '.join(sorted(attributes)))
)PY";
    const auto result = testsupport::run(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral("-c"), QLatin1String(script)}, 120000,
                                         pages.join(QLatin1Char('\n')).toUtf8() + "\n");
    std::vector<std::pair<std::set<std::string>, std::set<std::string>>> out;
    if (!result.finished || result.exitCode != 0) {
        error = QString::fromUtf8(result.err);
        return out;
    }
    const auto words = [](const std::string &text) {
        std::set<std::string> set;
        std::istringstream in(text);
        for (std::string w; in >> w;)
            set.insert(w);
        return set;
    };
    std::istringstream in(result.out.toStdString());
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        out.emplace_back(words(line.substr(0, tab)),
                         words(tab == std::string::npos ? std::string() : line.substr(tab + 1)));
    }
    return out;
}

} // namespace

TEST(Html5Oracle, ErrorTokensOnlyWhereHtml5libReportsAnError)
{
    const QStringList pages = html5Pages();
    ASSERT_GE(pages.size(), 4) << "corpus missing: run scripts/deps/40-weblang-corpus.sh";
    QString error;
    const std::vector<std::set<int>> theirs = html5libErrorLines(pages, error);
    ASSERT_EQ(theirs.size(), size_t(pages.size())) << error.toStdString();

    int errorTokens = 0;
    std::vector<std::string> unexplained;
    for (int p = 0; p < pages.size(); ++p) {
        html5Tokens(pages[p], [&](int line, int kind, const std::string &token,
                                  const QByteArray &text) {
            if (kind != MLError && kind != CssError && kind != EsError)
                return;
            ++errorTokens;
            if (!theirs[size_t(p)].count(line + 1))
                unexplained.push_back(pages[p].toStdString() + ":" + std::to_string(line + 1) +
                                      ": " + token + "\n  " + text.toStdString());
        });
    }
    std::cout << pages.size() << " pages, " << errorTokens << " error tokens, "
              << unexplained.size() << " on lines html5lib accepts\n";
    for (const std::string &u : unexplained)
        ADD_FAILURE() << u;
}

// Inline SVG and MathML: no undefined tag name where html5lib reads an element of theirs,
// no undefined key where it reads one of their attributes, and errors only where html5lib
// reports one.
TEST(Html5Oracle, InlineSvgAndMathMlAreKnown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList pages = foreignContentPages(folder.path());
    ASSERT_GE(pages.size(), 20) << "corpus missing: run scripts/install-deps";
    QString error;
    const auto names = html5libForeignNames(pages, error);
    ASSERT_EQ(names.size(), size_t(pages.size())) << error.toStdString();
    const std::vector<std::set<int>> errorLines = html5libErrorLines(pages, error);
    ASSERT_EQ(errorLines.size(), size_t(pages.size())) << error.toStdString();
    std::set<std::string> elements;
    std::set<std::string> attributes;
    int undefined = 0;
    for (int p = 0; p < pages.size(); ++p) {
        // Named references, not a structured binding: clang 14 cannot capture those.
        const auto &theirElements = names[size_t(p)].first;
        const auto &theirAttributes = names[size_t(p)].second;
        elements.insert(theirElements.begin(), theirElements.end());
        attributes.insert(theirAttributes.begin(), theirAttributes.end());
        html5Tokens(pages[p], [&](int line, int kind, const std::string &token,
                                  const QByteArray &text) {
            std::string lower = token;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            const bool falseUndefined =
                (kind == MLTagNameUndef && theirElements.count(lower))
                || (kind == MLTagKeyUndef && theirAttributes.count(lower));
            const bool falseError = (kind == MLError || kind == CssError || kind == EsError)
                                    && !errorLines[size_t(p)].count(line + 1);
            undefined += kind == MLTagNameUndef || kind == MLTagKeyUndef;
            if (falseUndefined || falseError)
                ADD_FAILURE() << pages[p].toStdString() << ":" << line + 1 << ": " << token
                              << "\n  " << text.toStdString();
        });
    }
    std::cout << pages.size() << " pages, " << elements.size() << " SVG and MathML elements, "
              << attributes.size() << " attributes, " << undefined
              << " undefined names outside them\n";
    // The fixture's MathML and the pictures' SVG were there to be read.
    for (const char *name : {"path", "lineargradient", "mrow", "mi", "mfrac"})
        EXPECT_TRUE(elements.count(name)) << name;
    for (const char *name : {"viewbox", "xlink:href", "stroke-width"})
        EXPECT_TRUE(attributes.count(name)) << name;
}
