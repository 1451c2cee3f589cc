/*
 * Runs the web language adapters over single lines or whole files and turns the result into text
 * or token records that tests can compare, and fetches reference output from node scripts.
 * Scanning is the same everywhere: set the adapter's range word, hand it a line, then step token
 * by token to the end of the line. The range word is what carries state from one line to the next,
 * so lines must be scanned in order or started from a stored word. Node results are cached on disk
 * by content hash.
 */
#include "cssjstestsupport.h"

#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace cssjstest {

std::string tokens(std::string_view adapter, std::string_view line, int cssVersion,
                   uint32_t startRange, uint32_t *endRange)
{
    // Declared before the adapter, so it is destroyed after the adapter that holds a pointer to
    // it.
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter(adapter);
    a->SetEngine(&engine);
    if (cssVersion >= 0)
        a->Options()->SetCssVersion(TVmWebCssVersion(cssVersion));
    a->ResetRange();
    // 0xFFFFFFFF stands for "no start given" and leaves the reset state in place; any other word
    // replaces it, before the line is set.
    if (startRange != 0xFFFFFFFF)
        a->SetRange(startRange);
    a->SetLine(line, 0);
    std::string out;
    // Bounds the loop should the adapter stop advancing: a 10-byte line gets at most 56 steps,
    // after which the tokens found so far are returned.
    int guard = int(line.size()) * 4 + 16;
    while (!a->GetEol() && guard-- > 0) {
        const int kind = a->GetTokenKind();
        if (kind != CssWhitespace && kind != EsWhitespace && kind != MLWhitespace) {
            if (!out.empty())
                out += ' ';
            out += vmWebTokenKindName(kind);
            out += ':';
            out += line.substr(size_t(a->GetTokenPos()), size_t(a->GetTokenLen()));
        }
        a->Next();
    }
    if (endRange)
        *endRange = a->GetRange();
    return out;
}

// Works on the finished listing, cutting it at each blank. Token text that contains blanks is
// therefore cut too, and joined again with the same blanks.
std::string shortTokens(std::string_view adapter, std::string_view prefix, std::string_view line,
                        int cssVersion, uint32_t startRange, uint32_t *endRange)
{
    const std::string s = tokens(adapter, line, cssVersion, startRange, endRange);
    std::string out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t next = s.find(' ', pos);
        if (next == std::string::npos)
            next = s.size();
        std::string_view t(s.data() + pos, next - pos);
        if (t.substr(0, prefix.size()) == prefix)
            t.remove_prefix(prefix.size());
        if (!out.empty())
            out += ' ';
        out += t;
        pos = next + 1;
    }
    return out;
}

QString npmDir()
{
    // A variable that is set but empty counts as unset.
    const QByteArray env = qgetenv("VELMORA_NPM_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");
}

QString npmFile(const QString &relative)
{
    return QDir(npmDir()).filePath(QStringLiteral("node_modules/") + relative);
}

QStringList oracleOutput(const QString &script, const QString &file)
{
    const QString path = QStringLiteral(VELMORA_SOURCE_DIR "/tests/weblang/oracle/") + script;
    const auto r = testsupport::run(QStringLiteral("node"), {path, npmDir(), file}, 120000);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void; the check below does the early return.
    EXPECT_TRUE(r.finished && r.exitCode == 0)
        << script.toStdString() << " " << file.toStdString() << ": " << r.err.toStdString();
    if (!r.finished || r.exitCode != 0)
        return {};
    return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Splits the files into cache hits, answered at once, and misses, which go to node in a single run
// whose output is then cut up per file and stored.
QHash<QString, QStringList> oracleOutputs(const QString &script, const QString &function,
                                          const QStringList &files)
{
    const QString oracleDir = QStringLiteral(VELMORA_SOURCE_DIR "/tests/weblang/oracle/");
    const QString path = oracleDir + script;
    auto contentOf = [](const QString &file) {
        QFile f(file);
        // A file that can't be opened hashes as empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // What every output of this function depends on besides the file itself.
    QCryptographicHash common(QCryptographicHash::Sha256);
    common.addData(contentOf(path));
    common.addData(contentOf(oracleDir + QStringLiteral("each.cjs")));
    common.addData(contentOf(QDir(npmDir()).filePath(QStringLiteral("package-lock.json"))));
    // Functions of one script share a cache folder, so the name must be part of the key to keep
    // their entries apart.
    common.addData(function.toUtf8());
    const QByteArray commonKey = common.result();
    const QDir cache(QStringLiteral(VELMORA_BINARY_DIR "/oracle-cache/") + script);
    cache.mkpath(QStringLiteral("."));

    QHash<QString, QStringList> out;
    QHash<QString, QString> keyOf; // the files still to run, with their cache entries
    for (const QString &file : files) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(commonKey);
        h.addData(contentOf(file));
        // Files with equal content share one entry, whatever their paths.
        const QString entry = cache.filePath(QString::fromLatin1(h.result().toHex()));
        QFile kept(entry);
        // The entry's existence makes the hit, so an output without lines is also remembered and
        // gives an empty list.
        if (kept.open(QIODevice::ReadOnly))
            out.insert(
                file,
                QString::fromUtf8(kept.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        else
            keyOf.insert(file, entry);
    }
    if (keyOf.isEmpty())
        return out;

    // QHash has no fixed key order; sorting gives node the same list for the same set of files.
    QStringList todo = keyOf.keys();
    todo.sort();
    const auto r = testsupport::run(
        QStringLiteral("node"), {oracleDir + QStringLiteral("each.cjs"), npmDir(), path, function},
        600000, todo.join(QLatin1Char('\n')).toUtf8() + '\n');
    EXPECT_TRUE(r.finished && r.exitCode == 0)
        << script.toStdString() << ": " << r.err.toStdString();
    // Returns the cache hits alone. Nothing has been written yet, so output of a failed run never
    // enters the cache.
    if (!r.finished || r.exitCode != 0)
        return out;
    // "@@ <file>" and the lines of that file's output, file after file.
    QString current;
    QByteArray text;
    // Closes the block collected so far: stores its text and adds its lines to the result. Before
    // the first header there is no current file, and nothing is kept.
    auto keep = [&] {
        if (current.isEmpty())
            return;
        QFile f(keyOf.value(current));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        out.insert(current, QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    };
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.startsWith("@@ ")) {
            keep();
            current = QString::fromUtf8(line.mid(3));
            text.clear();
        } else if (!line.isEmpty()) {
            text += line + '\n';
        }
    }
    // No header follows the last block, so it has to be closed here.
    keep();
    return out;
}

std::vector<std::string> editorLines(const QString &path)
{
    QFile f(path);
    std::vector<std::string> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString l = lines[i];
        // A final newline leaves an empty last part that is no line: "a\nb\n" gives two lines, and
        // an empty file none.
        if (i == lines.size() - 1 && l.isEmpty())
            break;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        std::string s(size_t(l.size()), 'a');
        for (qsizetype k = 0; k < l.size(); ++k) {
            const ushort u = l[k].unicode();
            if (u < 0x80)
                s[size_t(k)] = char(u);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Appends the tokens of one line, with zero-based line number and exclusive end. The caller must
// have put the adapter in the right range state first.
static void scanLine(TVmWebBase &a, const std::string &line, int n, std::vector<Tok> &out)
{
    a.SetLine(line, n);
    int guard = int(line.size()) * 4 + 16;
    while (!a.GetEol() && guard-- > 0) {
        out.push_back({n, a.GetTokenPos(), a.GetTokenPos() + a.GetTokenLen(), a.GetTokenKind(),
                       a.GetEsSymbolId()});
        a.Next();
    }
}

std::vector<Tok> scanAll(TVmWebBase &a, const std::vector<std::string> &lines,
                         std::vector<uint32_t> *ranges)
{
    std::vector<Tok> out;
    // Reset just once: each later line starts from the state the line before left in the adapter.
    a.ResetRange();
    for (size_t i = 0; i < lines.size(); ++i) {
        scanLine(a, lines[i], int(i), out);
        // Entry i is the word after line i, provided the caller passes an empty vector, since it
        // is only appended to.
        if (ranges)
            ranges->push_back(a.GetRange());
    }
    return out;
}

std::string checkRescan(TVmWebBase &a, const std::vector<std::string> &lines)
{
    std::vector<uint32_t> ranges;
    const std::vector<Tok> whole = scanAll(a, lines, &ranges);
    std::vector<size_t> first(lines.size() + 1, 0); // index of each line's first token
    // Counts go one slot up, so the running sum turns them into start indexes: lines with 2, 0 and
    // 3 tokens give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (const Tok &t : whole)
        ++first[size_t(t.line) + 1];
    for (size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        a.ResetRange();
        // The first line has no predecessor and starts from the reset state, as in the whole pass.
        if (i > 0)
            a.SetRange(ranges[size_t(i) - 1]);
        std::vector<Tok> one;
        scanLine(a, lines[size_t(i)], i, one);
        size_t k = first[size_t(i)];
        for (const Tok &t : one) {
            // The bound and line checks catch a rescan that yields more tokens than the whole pass
            // did. Symbol ids are not compared.
            if (k >= whole.size() || whole[k].line != i || whole[k].start != t.start ||
                whole[k].end != t.end || whole[k].kind != t.kind) {
                // The line is reported from one, the column from zero.
                return "line " + std::to_string(i + 1) + " column " + std::to_string(t.start) +
                       ": " + vmWebTokenKindName(t.kind) + " when rescanned";
            }
            ++k;
        }
        // A token of this line is left over, so the rescan ended early.
        if (k < whole.size() && whole[k].line == i)
            return "line " + std::to_string(i + 1) + ": fewer tokens when rescanned";
        if (a.GetRange() != ranges[size_t(i)])
            return "line " + std::to_string(i + 1) + ": another range word when rescanned";
    }
    return {};
}

} // namespace cssjstest
