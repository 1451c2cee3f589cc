// The classes, interfaces, methods with their parameters and the class constants that the
// parser finds in PHP files equal what PHP's own Reflection reports after including each file.
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeparser.h"
#include "testsupport.h"
#include "weblang/vmwebtokenizer.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

namespace {

// One class as both sides describe it: methods with "name&?" per parameter, constants.
struct ClassShape
{
    // Stays false unless a side says otherwise, so a plain class needs no entry of its own.
    bool interface = false;
    // Keyed by the lower-case method name, because PHP ignores case there; the list keeps the
    // parameters in declaration order.
    std::map<QString, QStringList> methods;
    // Constant names keep their case, since PHP tells FOO from foo.
    std::set<QString> constants;
};
using FileShape = std::map<QString, ClassShape>; // lower-case qualified name -> shape

// Both sides spell their parameters through this, so one string comparison covers name,
// by-reference and optionality: an optional by-reference "a" becomes "&a?". Types and default
// values are not part of it and so are not compared.
QString paramText(const QString &name, bool byRef, bool optional)
{
    return (byRef ? QStringLiteral("&") : QString()) + name
           + (optional ? QStringLiteral("?") : QString());
}

// Joins namespace and name without a leading backslash, as in "App\Foo"; a class in the global
// namespace is its bare name. The keys of the reflected side must have the same form for the
// lookup to succeed.
QString qualified(const TCodeItem *item)
{
    return (item->Namespace.isEmpty() ? QString()
                                      : QString::fromUtf8(item->Namespace) + QLatin1Char('\\'))
           + QString::fromUtf8(item->Name);
}

// Flattens the parser's item lists into the form that reflectedShape builds from JSON, so that
// compare can treat both alike. Declarations with the same lower-case name share one entry: a
// repeated method replaces the earlier parameters, while constants add up.
FileShape ourShape(TCodeFileContainer &file)
{
    FileShape shape;
    // Without a PHP part the shape is empty, and compare then reports each class PHP loaded as
    // missing.
    if (!file.Php)
        return shape;
    for (int list : {int(cplInterfaces), int(cplClasses)}) {
        for (TCodeItem *first : file.Php->Items(list)) {
            for (TCodeItem *c = first; c; c = c->Next) {
                ClassShape &s = shape[qualified(c).toLower()];
                // The kind of the item decides, not the list it was found in, so an item filed in
                // the wrong list shows up as a difference.
                s.interface = c->Kind == cikInterface;
                const TCodeContainerBase *members = c->Class.Members;
                for (TCodeItem *m : members->Items(cplFunctions)) {
                    if (m->Flags & cifImplicit)
                        continue; // PHP's own, not declared in the file
                    QStringList params;
                    // Parameters hang on a linked list; a method without any still gets an entry
                    // with an empty list, which is how compare tells it from a missing method.
                    for (TCodeItem *p = m->Function.FirstParam; p; p = p->Next)
                        params << paramText(QString::fromUtf8(p->Name), p->Param.ByRef,
                                            p->Param.Optional);
                    s.methods[QString::fromUtf8(m->Name).toLower()] = params;
                }
                // A listed constant can lead to further ones through Next, so the whole chain is
                // entered; the set absorbs a name met twice.
                for (TCodeItem *k : members->Items(cplConstants))
                    for (TCodeItem *kk = k; kk; kk = kk->Next)
                        s.constants.insert(QString::fromUtf8(kk->Name));
                if (list == cplClasses)
                    break; // classes stand one by one; Next is not a same-name chain
            }
        }
    }
    return shape;
}

// Expects class names as keys and reads each parameter as an array of name, by-reference and
// optional: "Add": [["a", true, false]] gives methods["add"] = {"&a"}. An absent field reads as
// false or empty rather than as an error.
FileShape reflectedShape(const QJsonObject &classes)
{
    FileShape shape;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        ClassShape &s = shape[it.key().toLower()];
        s.interface = c.value("interface").toBool();
        const QJsonObject methods = c.value("methods").toObject();
        for (auto m = methods.begin(); m != methods.end(); ++m) {
            QStringList params;
            for (const QJsonValue &p : m.value().toArray()) {
                const QJsonArray a = p.toArray();
                params << paramText(a.at(0).toString(), a.at(1).toBool(), a.at(2).toBool());
            }
            s.methods[m.key().toLower()] = params;
        }
        for (const QJsonValue &k : c.value("constants").toArray())
            s.constants.insert(k.toString());
    }
    return shape;
}

// Checks in both directions and returns one line per difference, empty when the shapes agree. The
// wording matters: runOracle cuts the class name out of these lines, as the last word before the
// first colon, so a new message must keep to that form.
QStringList compare(const FileShape &ours, const FileShape &theirs, const QStringList &conditional)
{
    QStringList out;
    for (const auto &[name, c] : theirs) {
        auto o = ours.find(name);
        if (o == ours.end()) {
            // A missing class gives a single line; its methods and constants are not listed one by
            // one.
            out << "missing class " + name;
            continue;
        }
        if (o->second.interface != c.interface)
            out << name + ": class or interface differs";
        for (const auto &[m, params] : c.methods) {
            auto om = o->second.methods.find(m);
            if (om == o->second.methods.end())
                out << name + ": missing method " + m;
            else if (om->second != params)
                out << name + "::" + m + "(" + om->second.join(", ") + ") but PHP says ("
                           + params.join(", ") + ")";
        }
        // The loop above can't see methods that the parser alone found, so this one looks from the
        // other side.
        for (const auto &[m, params] : o->second.methods) {
            if (!c.methods.count(m))
                out << name + ": method " + m + " not reported by PHP";
        }
        // Sets are ordered, so declaration order does not count and the message lists the names
        // the same way on each run.
        if (o->second.constants != c.constants) {
            QStringList a(o->second.constants.begin(), o->second.constants.end());
            QStringList b(c.constants.begin(), c.constants.end());
            out << name + ": constants " + a.join(',') + " but PHP says " + b.join(',');
        }
    }
    for (const auto &[name, c] : ours) {
        if (theirs.count(name))
            continue;
        // A class on the conditional list may be absent from PHP's answer without counting as a
        // difference. If PHP did report it, the loop above has compared it like the others.
        bool isConditional = false;
        for (const QString &k : conditional)
            isConditional |= k.toLower() == name;
        if (!isConditional)
            out << "class " + name + " not reported by PHP";
    }
    return out;
}

// Gives at most cap files, spread evenly over the sorted paths, so that one large directory at the
// front does not fill the sample.
QStringList corpusSample(const QString &root, int cap)
{
    QStringList all;
    QDirIterator it(root, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    // Directory iteration has no fixed order; sorting makes the same tree give the same sample
    // each time.
    all.sort();
    if (all.size() <= cap)
        return all;
    QStringList sample;
    // The stride is fractional and above 1 here, so no file is picked twice. With 600 files and a
    // cap of 250 it is 2.4, which picks 0, 2, 4, 7, 9 and so on up to 597.
    const double stride = double(all.size()) / cap;
    for (int i = 0; i < cap; ++i)
        sample << all.at(int(i * stride));
    return sample;
}

struct OracleRun
{
    int compared = 0;
    int classes = 0; // the classes PHP loaded from the compared files
    // Counts a class once per file, however many differences it has.
    int classesDiffering = 0;
    QStringList skipped;
    QStringList mismatches;
};

// Hands PHP the file list on standard input and reads back one JSON object per line, then parses
// each reported file and compares the two shapes.
OracleRun runOracle(const QStringList &files, const QString &root)
{
    OracleRun run;
    const QString script =
        QStringLiteral(VELMORA_SOURCE_DIR "/tests/codeinsight/oracle/php-reflect.php");
    // This machine's PHP with the pinned extensions only: what else it has installed or
    // enabled (a debugger in develop mode slows every include) changes nothing.
    const testsupport::ProcessResult r =
        testsupport::run(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/php-pinned"),
                         {script, QStringLiteral("--root"), root}, 600000,
                         files.join(QLatin1Char('\n')).toUtf8() + "\n");
    // An ASSERT can't be used in a function that returns a value, so after a failure the loop
    // still handles whatever output arrived.
    EXPECT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString path = o.value("file").toString();
        // A line that is not valid JSON yields an empty object and so lands here too, with an
        // empty path and reason.
        if (!o.value("ok").toBool()) {
            run.skipped << path + ": " + o.value("reason").toString();
            continue;
        }
        // A new container for each file keeps the classes of one file out of the next one's shape;
        // manager and parser are shared.
        TCodeFileContainer file(&manager);
        parser.Parse(TVmWebStringLines::FromText(testsupport::readFile(path)), &file,
                     TCodeParser::StartMarkup);
        QStringList conditional;
        for (const QJsonValue &v : o.value("conditional").toArray())
            conditional << v.toString();
        const FileShape reflected = reflectedShape(o.value("classes").toObject());
        const QStringList differences = compare(ourShape(file), reflected, conditional);
        for (const QString &m : differences)
            run.mismatches << path + ": " + m;
        // Both "app\foo: missing method x" and "missing class app\foo" yield "app\foo".
        QSet<QString> differing;
        for (const QString &m : differences)
            differing.insert(m.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), -1));
        run.classes += int(reflected.size());
        // Walks the reflected classes, so a class that the parser alone found adds to the
        // mismatches but not to this count.
        for (const auto &entry : reflected)
            run.classesDiffering += differing.contains(entry.first) ? 1 : 0;
        ++run.compared;
    }
    return run;
}

TEST(PhpReflectionOracle, FixturesMatchReflection)
{
    const QString dir = testsupport::fixture(QStringLiteral("codeinsight/oracle"));
    QStringList files;
    for (const QString &name : QDir(dir).entryList({"*.php"}, QDir::Files))
        files << dir + "/" + name;
    const OracleRun run = runOracle(files, dir);
    // Each fixture must really be compared; a skipped one fails here and its reason is printed.
    EXPECT_EQ(run.compared, files.size()) << run.skipped.join('\n').toStdString();
    EXPECT_TRUE(run.mismatches.isEmpty()) << run.mismatches.join('\n').toStdString();
}

// The corpus of PHP applications: an even sample of its files keeps the suite's run short
// under sanitizers on a small machine; with VELMORA_WIDE_ORACLES set every file is compared.
TEST(PhpReflectionOracle, CorpusMatchesReflection)
{
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php");
    ASSERT_TRUE(QDir(root).exists()) << "run scripts/install-deps to unpack the PHP corpus";
    const bool wide = qEnvironmentVariableIsSet("VELMORA_WIDE_ORACLES");
    const QStringList files = corpusSample(root, wide ? std::numeric_limits<int>::max() : 250);
    // Guards against a corpus that is only partly unpacked.
    ASSERT_GT(files.size(), 100);
    const OracleRun run = runOracle(files, root);
    // Printed before the checks and also on success, so the log shows how much was covered.
    std::printf("compared %d files (%d classes PHP loaded, %d of them differing); skipped %d:\n"
                "%s\n",
                run.compared, run.classes, run.classesDiffering, int(run.skipped.size()),
                run.skipped.join('\n').toUtf8().constData());
    // Skipped files produce no mismatches, so a run that skipped nearly everything would pass
    // without this. For 250 files at least 126 must be compared.
    EXPECT_GT(run.compared, files.size() / 2);
    EXPECT_TRUE(run.mismatches.isEmpty()) << run.mismatches.size() << " differences:\n"
                                          << run.mismatches.join('\n').toStdString();
}

} // namespace
