#include "goldenfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace testsupport {

namespace {

// Lines with their line ends, so "a" and "a\n" differ.
std::vector<QByteArray> splitKeepingEnds(const QByteArray &text)
{
    std::vector<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype eol = text.indexOf('\n', pos);
        eol = eol < 0 ? text.size() : eol + 1;
        lines.push_back(text.mid(pos, eol - pos));
        pos = eol;
    }
    return lines;
}

struct Op
{
    char kind; // ' ' same, '-' only in the expected text, '+' only in the actual one
    int a;     // line index in the expected text where the op stands
    int b;     // line index in the actual text
};

// Edits a[lo..) to b[lo..) up to the common tail, by Myers' greedy algorithm on the
// differing middle. The trace keeps, for each edit count d, the furthest x reached on
// each diagonal -d..d, so memory grows with the square of the number of edits; past
// maxEdits the middle is given as removed and added in whole, which is still a correct
// (if coarse) diff.
void diffMiddle(const std::vector<QByteArray> &a, const std::vector<QByteArray> &b, int lo,
                int aEnd, int bEnd, std::vector<Op> &ops)
{
    const int n = aEnd - lo;
    const int m = bEnd - lo;
    const auto same = [&](int x, int y) { return a[lo + x] == b[lo + y]; };
    const int maxEdits = 2500;
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= std::min(n + m, maxEdits) && found < 0; ++d) {
        const std::vector<int> *prev = d > 0 ? &trace.back() : nullptr;
        // Furthest x on diagonal k after d - 1 edits.
        const auto before = [&](int k) { return (*prev)[k + d - 1]; };
        std::vector<int> cur(2 * d + 1, 0);
        for (int k = -d; k <= d; k += 2) {
            int x;
            if (d == 0)
                x = 0;
            else if (k == -d || (k != d && before(k - 1) < before(k + 1)))
                x = before(k + 1);
            else
                x = before(k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            cur[k + d] = x;
            if (x >= n && y >= m)
                found = d;
        }
        trace.push_back(std::move(cur));
    }

    std::vector<Op> middle;
    if (found < 0) {
        for (int x = 0; x < n; ++x)
            middle.push_back({'-', lo + x, lo});
        for (int y = 0; y < m; ++y)
            middle.push_back({'+', lo + n, lo + y});
    } else {
        // Walk back from the end, collecting ops last to first.
        int x = n;
        int y = m;
        for (int d = found; d > 0; --d) {
            const std::vector<int> &prev = trace[d - 1];
            const auto before = [&](int k) { return prev[k + d - 1]; };
            const int k = x - y;
            const bool down = k == -d || (k != d && before(k - 1) < before(k + 1));
            const int prevK = down ? k + 1 : k - 1;
            const int prevX = before(prevK);
            const int prevY = prevX - prevK;
            const int snakeX = down ? prevX : prevX + 1;
            while (x > snakeX) {
                --x;
                --y;
                middle.push_back({' ', lo + x, lo + y});
            }
            if (down)
                middle.push_back({'+', lo + prevX, lo + prevY});
            else
                middle.push_back({'-', lo + prevX, lo + prevY});
            x = prevX;
            y = prevY;
        }
        while (x > 0) {
            --x;
            --y;
            middle.push_back({' ', lo + x, lo + y});
        }
        std::reverse(middle.begin(), middle.end());
    }
    ops.insert(ops.end(), middle.begin(), middle.end());
}

QByteArray hunkRange(int start, int count)
{
    if (count == 1)
        return QByteArray::number(start + 1);
    // An empty range names the line before it, as diff and patch expect.
    return QByteArray::number(count == 0 ? start : start + 1) + ',' + QByteArray::number(count);
}

void appendLine(QByteArray &out, char kind, const QByteArray &line)
{
    out += kind;
    out += line;
    if (!line.endsWith('\n'))
        out += "\n\\ No newline at end of file\n";
}

bool updateRequested()
{
    return qgetenv("VELMORA_UPDATE_GOLDEN") == "1";
}

QString resolve(const QString &path)
{
    return QDir::isAbsolutePath(path) ? path : fixture(path);
}

} // namespace

QByteArray unifiedDiff(const QByteArray &expected, const QByteArray &actual,
                       const QByteArray &expectedName, const QByteArray &actualName, int context,
                       int maxLines)
{
    if (expected == actual)
        return {};
    const std::vector<QByteArray> a = splitKeepingEnds(expected);
    const std::vector<QByteArray> b = splitKeepingEnds(actual);
    const int n = int(a.size());
    const int m = int(b.size());

    // Common head and tail cost nothing to find and keep the search to the changed part.
    int head = 0;
    while (head < n && head < m && a[head] == b[head])
        ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail])
        ++tail;

    std::vector<Op> ops;
    for (int i = 0; i < head; ++i)
        ops.push_back({' ', i, i});
    diffMiddle(a, b, head, n - tail, m - tail, ops);
    for (int i = tail; i > 0; --i)
        ops.push_back({' ', n - i, m - i});

    QByteArray hunks;
    int hunkLines = 0;
    int leftOut = 0;
    const int count = int(ops.size());
    int i = 0;
    while (i < count) {
        while (i < count && ops[i].kind == ' ')
            ++i;
        if (i == count)
            break;
        // One hunk: from `context` lines before this change to `context` lines after the
        // last change that lies within 2 * context unchanged lines of the one before.
        int last = i;
        for (int j = i + 1; j < count && j - last - 1 <= 2 * context; ++j) {
            if (ops[j].kind != ' ')
                last = j;
        }
        const int from = std::max(0, i - context);
        const int to = std::min(count, last + context + 1);
        int aCount = 0;
        int bCount = 0;
        for (int j = from; j < to; ++j) {
            aCount += ops[j].kind != '+';
            bCount += ops[j].kind != '-';
        }
        QByteArray hunk = "@@ -" + hunkRange(ops[from].a, aCount) + " +" +
                          hunkRange(ops[from].b, bCount) + " @@\n";
        for (int j = from; j < to; ++j) {
            const Op &op = ops[j];
            appendLine(hunk, op.kind, op.kind == '+' ? b[op.b] : a[op.a]);
        }
        const int lines = int(hunk.count('\n'));
        if (hunkLines + lines > maxLines && hunkLines > 0)
            leftOut += lines;
        else
            hunks += hunk;
        hunkLines += lines;
        i = to;
    }
    QByteArray out = "--- " + expectedName + "\n+++ " + actualName + "\n" + hunks;
    if (leftOut > 0)
        out += "... " + QByteArray::number(leftOut) + " more lines of the diff left out\n";
    return out;
}

::testing::AssertionResult matchesGolden(const QString &path, const QByteArray &actual)
{
    const QString file = resolve(path);
    QFile in(file);
    const bool exists = in.open(QIODevice::ReadOnly);
    const QByteArray expected = exists ? in.readAll() : QByteArray();
    in.close();
    if (exists && expected == actual)
        return ::testing::AssertionSuccess();

    if (updateRequested()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size() ||
            !out.commit()) {
            return ::testing::AssertionFailure() << "cannot rewrite " << file.toStdString() << ": "
                                                 << out.errorString().toStdString();
        }
        fprintf(stderr, "golden file rewritten: %s\n", qPrintable(file));
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!exists)
        failure << "no golden file " << file.toStdString() << " (";
    else
        failure << "the text differs from " << file.toStdString() << " (";
    failure << "run with VELMORA_UPDATE_GOLDEN=1 to rewrite it):\n"
            << unifiedDiff(expected, actual, path.toUtf8(), "actual").toStdString();
    return failure;
}

::testing::AssertionResult matchesGolden(const QString &path, const QString &actual)
{
    return matchesGolden(path, actual.toUtf8());
}

} // namespace testsupport
