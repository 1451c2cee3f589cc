// HTML 5 pages of the corpus (the pages with "<!DOCTYPE html>" among the Debian web
// packages unpacked by scripts/deps/40-weblang-corpus.sh) as the window reads them with
// "HTML 5" chosen (HTML rules, CSS 3, JavaScript): every error token of the lexer lies on
// a line where html5lib (Debian python3-html5lib, run by the system Python) reports a
// parse error.

#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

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

} // namespace

TEST(Html5Oracle, ErrorTokensOnlyWhereHtml5libReportsAnError)
{
    const QStringList pages = html5Pages();
    ASSERT_GE(pages.size(), 4) << "corpus missing: run scripts/deps/40-weblang-corpus.sh";
    QString error;
    const std::vector<std::set<int>> theirs = html5libErrorLines(pages, error);
    ASSERT_EQ(theirs.size(), size_t(pages.size())) << error.toStdString();

    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> hl = vmWebCreateAdapter("html5");
    hl->SetEngine(&engine);
    hl->Options()->SetHtml5XmlMode(false);
    hl->Options()->SetCssVersion(scvCss3);
    hl->Options()->SetCssEmbeded(true);
    hl->Options()->SetEsEmbeded(true);

    int errorTokens = 0;
    std::vector<std::string> unexplained;
    for (int p = 0; p < pages.size(); ++p) {
        QFile f(pages[p]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        hl->ResetRange();
        for (int n = 0; n < lines.size(); ++n) {
            QByteArray text = lines[n];
            if (text.endsWith('\r'))
                text.chop(1);
            for (hl->SetLine(std::string_view(text.constData(), size_t(text.size())), n);
                 !hl->GetEol(); hl->Next()) {
                const int kind = hl->GetTokenKind();
                if (kind != MLError && kind != CssError && kind != EsError)
                    continue;
                ++errorTokens;
                if (!theirs[size_t(p)].count(n + 1))
                    unexplained.push_back(pages[p].toStdString() + ":" + std::to_string(n + 1) +
                                          ": " + std::string(hl->GetToken()) + "\n  " +
                                          text.toStdString());
            }
        }
    }
    std::cout << pages.size() << " pages, " << errorTokens << " error tokens, "
              << unexplained.size() << " on lines html5lib accepts\n";
    for (const std::string &u : unexplained)
        ADD_FAILURE() << u;
}
