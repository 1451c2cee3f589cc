/*
 * Turns a cachegrind text profile into a table of functions linked by their calls. Load passes the
 * file's bytes to Parse, which inflates gzip data and then makes one pass over the lines. Name
 * lines select the current function or the target of a call, a calls line claims the next cost
 * line for that call, and the cost lines add to the selected entries. Functions refer to each
 * other by index, so entries are only appended during the pass. Once Parse has begun, a failure
 * leaves the object empty.
 */
#include "debugger/cachegrindprofile.h"

#include <QFile>

#include <charconv>
#include <climits>
#include <limits>

#include <zlib.h>

namespace {
// Larger profiles than this are refused rather than exhausting memory.
constexpr qint64 kMaxProfileBytes = qint64(4) * 1024 * 1024 * 1024;

// "(12) name", "(12)" or "name": the id (-1 without) and the name (empty when
// only an id is given).
void splitCompressed(const QByteArray &value, int *id, QByteArray *name)
{
    *id = -1;
    *name = value.trimmed();
    if (!name->startsWith('('))
        return;
    // For "(12) main" the closing parenthesis is at 3, so the id text is "12" and the name "main".
    // Text without a closing parenthesis, or with something other than a number inside, stays a
    // plain name with id -1.
    const qsizetype close = name->indexOf(')');
    if (close < 0)
        return;
    bool ok = false;
    const int n = name->mid(1, close - 1).toInt(&ok);
    if (!ok)
        return;
    *id = n;
    *name = name->mid(close + 1).trimmed();
}

// Sums saturate: a damaged file must not overflow them.
void addTo(qint64 &sum, qint64 value)
{
    // The builtin stores a wrapped sum on overflow, so it has to be replaced. Overflow needs both
    // operands of the same sign, which is why the sign of value alone picks the limit.
    if (__builtin_add_overflow(sum, value, &sum))
        sum = value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Succeeds only when the whole range is one number that fits: "0x1f" gives 31, while "12a", "+5"
// and an empty range fail. Callers must go by the result, since value may have been written before
// a failure.
bool parseNumber(const char *from, const char *to, qint64 *value)
{
    int base = 10;
    // from_chars does not take the "0x" prefix itself. A bare "0x" is too short for this branch
    // and fails as a decimal number.
    if (to - from > 2 && from[0] == '0' && from[1] == 'x') {
        from += 2;
        base = 16;
    }
    if (from == to)
        return false;
    const auto [end, status] = std::from_chars(from, to, *value, base);
    return status == std::errc() && end == to;
}

bool parseNumber(const QByteArray &text, qint64 *value)
{
    return parseNumber(text.constData(), text.constData() + text.size(), value);
}
} // namespace

bool TCachegrindProfile::IsGzip(const QByteArray &data)
{
    // Plain char may be signed, and 0x8b would then compare as -117; the casts prevent that.
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// Inflates in pieces of 64 KiB, so the limit is checked while the output grows and is exceeded by
// at most one piece before the data is dropped.
QByteArray TCachegrindProfile::Gunzip(const QByteArray &data, qint64 limit)
{
    z_stream stream{};
    // 15 is the largest window; adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    char buffer[1 << 16];
    int status = Z_OK;
    // Runs on while input remains or the last round filled the buffer, because inflate may then
    // still hold output. Each way out must call inflateEnd to release zlib's state.
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            return {};
        }
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (out.size() > limit) {
            inflateEnd(&stream);
            return {};
        }
    } while (status != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
    inflateEnd(&stream);
    // Input that stops before the end marker leaves another status, and the partial text is
    // discarded.
    return status == Z_STREAM_END ? out : QByteArray();
}

// When the file cannot be opened or is too large, the object keeps its earlier contents, because
// the reset happens in Parse.
bool TCachegrindProfile::Load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // This bounds the size on disk; Parse applies the same bound again to the inflated text.
    if (file.size() > kMaxProfileBytes) {
        if (error)
            *error = QStringLiteral("The profile is too large.");
        return false;
    }
    return Parse(file.readAll(), error);
}

bool TCachegrindProfile::Parse(const QByteArray &raw, QString *error)
{
    auto fail = [this, error](const QString &why) {
        *this = TCachegrindProfile();
        if (error)
            *error = why;
        return false;
    };
    *this = TCachegrindProfile();
    QByteArray inflated;
    if (IsGzip(raw)) {
        inflated = Gunzip(raw, kMaxProfileBytes);
        // An empty array is how Gunzip reports failure, so a stream that inflates to nothing is
        // refused too. That lets the next step tell plain from inflated data by emptiness alone.
        if (inflated.isEmpty())
            return fail(QStringLiteral("The compressed profile is damaged."));
    }
    const QByteArray &data = inflated.isEmpty() ? raw : inflated;

    QHash<int, QString> files;
    QHash<int, QString> names;
    QHash<QString, int> index; // file + '\n' + name
    // The same by the file's and the name's ids, when the file gives both
    // (the profiler always does): no strings are built for the bulk of lines.
    QHash<quint64, int> byIds;
    // Returns the index of the function, appending it on first sight. The id pair is tried first,
    // then the text key, and a pair that was new is remembered for the following lines.
    auto functionOf = [this, &index, &byIds](const QString &file, int fileId, const QString &name,
                                             int nameId) {
        const bool ids = fileId >= 0 && nameId >= 0;
        // The file id fills the upper half and the name id the lower: 2 and 5 give 8589934597.
        // Going through quint32 keeps a negative id from spreading its sign over the upper half.
        const quint64 idKey = (quint64(quint32(fileId)) << 32) | quint32(nameId);
        if (ids) {
            const auto known = byIds.constFind(idKey);
            if (known != byIds.constEnd())
                return *known;
        }
        // The input is split at newlines, so neither part can contain one and the joined key is
        // unambiguous.
        const QString key = file + QLatin1Char('\n') + name;
        auto it = index.constFind(key);
        int found = -1;
        if (it != index.constEnd()) {
            found = *it;
        } else {
            TFunction f;
            f.Name = name;
            f.File = file;
            // One slot per event. The cost loops index these vectors without a bounds check, which
            // holds because Events cannot change once a function may exist.
            f.Self.resize(size_t(Events.size()), 0);
            f.Inclusive.resize(size_t(Events.size()), 0);
            Functions << f;
            found = int(Functions.size() - 1);
            index.insert(key, found);
        }
        if (ids)
            byIds.insert(idKey, found);
        return found;
    };
    // fl=, fi=, fe=, cfl=, cfi=, cfn=, fn= values by their compression.
    // A redefined id forgets what was known by it.
    auto nameOf = [&byIds](QHash<int, QString> &table, const QByteArray &value, QString *out,
                           int *outId) {
        int id = -1;
        QByteArray name;
        splitCompressed(value, &id, &name);
        *outId = id;
        // A plain name is used as it stands and never enters the table.
        if (id < 0) {
            *out = QString::fromUtf8(name);
            return !name.isEmpty();
        }
        if (!name.isEmpty()) {
            const QString text = QString::fromUtf8(name);
            // If "(3) a" later becomes "(3) b", pairs holding id 3 would still lead to the
            // function named a. The whole cache is dropped, as index can refill it.
            const auto old = table.constFind(id);
            if (old != table.constEnd() && *old != text)
                byIds.clear();
            table.insert(id, text);
            *out = QString::fromUtf8(name);
            return true;
        }
        const auto it = table.constFind(id);
        // An id used before it was given a name makes the caller reject the profile.
        if (it == table.constEnd())
            return false;
        *out = *it;
        return true;
    };

    // Turns false at the first key=value line; from then on the events are fixed.
    bool header = true;
    bool sawEvents = false;
    QString file;
    QString callFile;
    QString callName;
    int fileId = -1;
    int callFileId = -1;
    int callNameId = -1;
    bool callFileSet = false;
    int current = -1;
    qint64 pendingCalls = -1; // the next cost line is a call's inclusive cost
    int pendingTarget = -1;
    // Base for relative positions. It carries over from one function to the next and is also moved
    // by the cost lines of calls.
    qint64 lastLine = 0;
    const qsizetype size = data.size();
    qsizetype pos = 0;
    int lineNumber = 0;
    std::vector<qint64> costs;
    while (pos < size) {
        qsizetype end = data.indexOf('\n', pos);
        // The last line may lack its newline.
        if (end < 0)
            end = size;
        const char *from = data.constData() + pos;
        const char *to = data.constData() + end;
        pos = end + 1;
        ++lineNumber;
        if (to > from && to[-1] == '\r')
            --to;
        if (from == to || *from == '#')
            continue;
        const char first = *from;
        const bool costLine =
            (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '*';
        if (costLine) {
            // The bulk of a profile: read in place, without copies.
            if (!sawEvents || current < 0)
                return fail(QStringLiteral("Line %1: a cost before its function.").arg(lineNumber));
            // field() moves this cursor past blanks and then past one word, leaving the word
            // between start and p. Both the position and the costs are read this way.
            const char *p = from;
            auto field = [&p, to](const char **start) {
                while (p < to && (*p == ' ' || *p == '\t'))
                    ++p;
                *start = p;
                while (p < to && *p != ' ' && *p != '\t')
                    ++p;
                return p > *start;
            };
            const char *start = nullptr;
            field(&start);
            qint64 position = 0;
            // "*" repeats the last position and a sign makes it relative: after 40, "+3" gives 43
            // and a following "-2" gives 41.
            if (*start == '*' && p - start == 1) {
                position = lastLine;
            } else if (*start == '+' || *start == '-') {
                qint64 delta = 0;
                if (!parseNumber(start + 1, p, &delta))
                    return fail(QStringLiteral("Line %1: a bad position.").arg(lineNumber));
                position = lastLine;
                addTo(position, *start == '+' ? delta : -delta);
            } else if (!parseNumber(start, p, &position)) {
                return fail(QStringLiteral("Line %1: a bad position.").arg(lineNumber));
            }
            lastLine = position;
            // Costs left out at the end of a line count as 0, and fields beyond the events are
            // ignored. With two events, "12 5" gives 5 and 0.
            costs.assign(Events.size(), 0);
            for (size_t i = 0; i < costs.size() && field(&start); ++i) {
                if (!parseNumber(start, p, &costs[i]))
                    return fail(QStringLiteral("Line %1: a bad cost.").arg(lineNumber));
            }
            TFunction &f = Functions[current];
            // A count of 0 is valid, so -1 is what marks that no call is pending.
            if (pendingCalls >= 0) {
                // Both references stay valid because nothing is appended to Functions in this
                // branch. In a recursive call they are the same entry.
                TFunction &target = Functions[pendingTarget];
                addTo(target.Calls, pendingCalls);
                // The cost of a call goes to the caller's inclusive cost and not to its own: 10 of
                // its own and a call costing 30 give Self 10 and Inclusive 40. The target's costs
                // come from its own lines.
                for (size_t i = 0; i < costs.size(); ++i)
                    addTo(f.Inclusive[i], costs[i]);
                // Keeps one entry per partner function, so repeated calls between the same two add
                // up instead of lengthening the list.
                auto add = [&costs](QList<TCall> &calls, int other, qint64 count) {
                    for (TCall &c : calls) {
                        if (c.Function == other) {
                            addTo(c.Count, count);
                            for (size_t i = 0; i < costs.size(); ++i)
                                addTo(c.Cost[i], costs[i]);
                            return;
                        }
                    }
                    calls << TCall{other, count, costs};
                };
                // The call is recorded at both ends with the same count and cost; the two lists
                // must stay mirrored.
                add(f.Callees, pendingTarget, pendingCalls);
                add(target.Callers, current, pendingCalls);
                pendingCalls = -1;
                continue;
            }
            // Cost lines of calls never get here, so a call site does not become the function's
            // line.
            if (f.Line == 0 && position > 0 && position < INT_MAX)
                f.Line = int(position);
            for (size_t i = 0; i < costs.size(); ++i) {
                addTo(f.Self[i], costs[i]);
                addTo(f.Inclusive[i], costs[i]);
            }
            continue;
        }
        const QByteArray line(from, to - from);
        const qsizetype colon = line.indexOf(':');
        const qsizetype equals = line.indexOf('=');
        // The separator that comes first decides: "fn=A::b" is a key=value line, while "cmd: x=1"
        // is a header line.
        if (equals > 0 && (colon < 0 || equals < colon)) {
            const QByteArray key = line.left(equals);
            const QByteArray value = line.mid(equals + 1);
            header = false;
            // Functions size their cost vectors from Events, so the events must be known before
            // any name line.
            if (!sawEvents)
                return fail(
                    QStringLiteral("Line %1: no events line before the costs.").arg(lineNumber));
            if (key == "fl" || key == "fi" || key == "fe") {
                if (!nameOf(files, value, &file, &fileId))
                    return fail(QStringLiteral("Line %1: an unknown file.").arg(lineNumber));
            } else if (key == "fn") {
                QString name;
                int nameId = -1;
                if (!nameOf(names, value, &name, &nameId))
                    return fail(QStringLiteral("Line %1: an unknown function.").arg(lineNumber));
                current = functionOf(file, fileId, name, nameId);
                // A callee file holds for one call only; a new function or a finished calls line
                // forgets it.
                callFileSet = false;
            } else if (key == "cfl" || key == "cfi") {
                if (!nameOf(files, value, &callFile, &callFileId))
                    return fail(QStringLiteral("Line %1: an unknown file.").arg(lineNumber));
                callFileSet = true;
            } else if (key == "cfn") {
                if (!nameOf(names, value, &callName, &callNameId))
                    return fail(QStringLiteral("Line %1: an unknown function.").arg(lineNumber));
            } else if (key == "calls") {
                if (current < 0 || callName.isEmpty())
                    return fail(
                        QStringLiteral("Line %1: a call without its function.").arg(lineNumber));
                // In "calls=2 15" only the 2 is used. An empty value still splits into one empty
                // field, so first() is valid and the number check rejects it.
                const QList<QByteArray> fields = value.simplified().split(' ');
                qint64 count = 0;
                if (!parseNumber(fields.first(), &count) || count < 0)
                    return fail(QStringLiteral("Line %1: a bad call count.").arg(lineNumber));
                // Without a cfl= or cfi= line the callee lies in the current file. A callee whose
                // own block comes later is created here with zero costs.
                pendingTarget = callFileSet ? functionOf(callFile, callFileId, callName, callNameId)
                                            : functionOf(file, fileId, callName, callNameId);
                pendingCalls = count;
                callFileSet = false;
            }
            // Other keys (ob=, cob=, jump=, ...) carry nothing shown here.
            continue;
        }
        if (colon > 0) {
            const QByteArray key = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key == "events") {
                // A second events line is accepted only before the first key=value line, when no
                // vector has been sized yet.
                if (sawEvents && !header)
                    return fail(QStringLiteral("Line %1: events given twice.").arg(lineNumber));
                Events.clear();
                for (const QByteArray &e : value.simplified().split(' '))
                    if (!e.isEmpty())
                        Events << QString::fromUtf8(e);
                if (Events.isEmpty() || Events.size() > 64)
                    return fail(QStringLiteral("Line %1: bad events.").arg(lineNumber));
                sawEvents = true;
            } else if (key == "cmd") {
                Command = QString::fromUtf8(value);
            } else if (key == "creator") {
                Creator = QString::fromUtf8(value);
            } else if (key == "summary" || key == "totals") {
                Summary.assign(Events.size(), 0);
                const QList<QByteArray> fields = value.simplified().split(' ');
                // The totals are optional extras: a field that does not parse does not fail the
                // profile, and surplus fields are dropped.
                for (qsizetype i = 0; i < fields.size() && i < qsizetype(Summary.size()); ++i)
                    parseNumber(fields[i], &Summary[size_t(i)]);
            }
            // Other "key: value" lines are skipped without an error.
            continue;
        }
        return fail(QStringLiteral("Line %1: not a profile line.").arg(lineNumber));
    }
    if (!sawEvents)
        return fail(QStringLiteral("This is no profile: it names no events."));
    return true;
}

QString TCachegrindProfile::QualifiedName(const TFunction &function)
{
    return function.File + QLatin1Char(':') + function.Name;
}

int TCachegrindProfile::IndexOf(const QString &file, const QString &name) const
{
    // A linear search with exact, case-sensitive comparison; Parse creates at most one entry per
    // file and name.
    for (int i = 0; i < Functions.size(); ++i)
        if (Functions[i].File == file && Functions[i].Name == name)
            return i;
    return -1;
}
