// Profiles read here agree with the command-line annotator (valgrind's
// callgrind_annotate) on a profile the real interpreter wrote.
#include "debugger/cachegrindprofile.h"
#include "debugger/phpcommand.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// What the annotator says of one function; calls is the sum of the counts in callers, since its
// output is read here only through caller lines.
struct Annotated
{
    // Zero is a possible cost, so -1 stands for a cost not read yet.
    qint64 self = -1;
    qint64 calls = 0;
    QMap<QString, qint64> callers; // caller -> count
};

// callgrind_annotate --tree=caller: "< caller (Nx) []" lines, then "* function".
QMap<QString, Annotated> annotate(const QString &file)
{
    // A threshold of 100 percent keeps cheap functions in the list; the default would cut them off
    // and the comparison would miss them.
    const testsupport::ProcessResult r = testsupport::run(
        "callgrind_annotate", {"--threshold=100", "--tree=caller", "--auto=no", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Groups: cost with thousands commas, the marker "<" or "*", the name, and the call count. The
    // count tail is optional because only caller lines have it; without that, function lines would
    // not match.
    static const QRegularExpression line(
        R"(^\s*([\d,]+)\s.*?\s([<*])\s+(\S.*?)(?:\s\((\d+)x\)\s\[.*\])?\s*$)");
    QMap<QString, Annotated> functions;
    Annotated pending;
    for (const QString &text : QString::fromUtf8(r.out).split('\n')) {
        const QRegularExpressionMatch m = line.match(text);
        // Headings, rules and blank lines do not match and are passed over.
        if (!m.hasMatch())
            continue;
        if (m.captured(2) == "<") {
            // Caller lines come before the function they belong to, so they are collected in
            // pending until its "*" line names it.
            pending.calls += m.captured(4).toLongLong();
            pending.callers[m.captured(3)] += m.captured(4).toLongLong();
            continue;
        }
        // The "*" line closes the block; a cost such as "10,126" loses its comma before
        // conversion.
        pending.self = m.captured(1).remove(',').toLongLong();
        functions[m.captured(3)] = pending;
        // Without the reset the next function would inherit these callers and calls.
        pending = Annotated();
    }
    return functions;
}

// Compares in both directions: each profile function with a cost must be in the annotator's list,
// and the final count shows that the list holds no others. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void expectAgrees(const TCachegrindProfile &profile, const QString &file)
{
    const QMap<QString, Annotated> annotated = annotate(file);
    ASSERT_FALSE(annotated.isEmpty());
    int compared = 0;
    for (const TCachegrindProfile::TFunction &f : profile.Functions) {
        const QString name = TCachegrindProfile::QualifiedName(f);
        if (f.Self[0] == 0 && !annotated.contains(name))
            continue; // the annotator leaves out functions without cost
        ASSERT_TRUE(annotated.contains(name)) << name.toStdString();
        const Annotated &a = annotated[name];
        EXPECT_EQ(f.Self[0], a.self) << name.toStdString();
        EXPECT_EQ(f.Calls, a.calls) << name.toStdString();
        for (const TCachegrindProfile::TCall &c : f.Callers) {
            // A call stores its caller as an index into Functions, not as a name.
            const QString caller = TCachegrindProfile::QualifiedName(profile.Functions[c.Function]);
            // value() gives 0 for an unknown caller, so a missing one shows up as a differing
            // count. The annotator's repeated lines were summed, so the profile must hold one
            // entry per caller too.
            EXPECT_EQ(c.Count, a.callers.value(caller))
                << name.toStdString() << " from " << caller.toStdString();
        }
        ++compared;
    }
    EXPECT_EQ(compared, annotated.size());
}
} // namespace

TEST(CachegrindProfile, PlainAndGzipFixtures)
{
    TCachegrindProfile plain;
    TCachegrindProfile packed;
    const QString fixture = testsupport::fixture("debugger/profiles/small.out");
    ASSERT_TRUE(plain.Load(fixture));
    // The packed copy goes through the same Load and must give the same functions in the same
    // order, as the loop below compares by index.
    ASSERT_TRUE(packed.Load(fixture + ".gz"));
    EXPECT_EQ(plain.Events, (QStringList{"Time_(10ns)", "Memory_(bytes)"}));
    EXPECT_EQ(plain.Command, "/w/p.php");
    ASSERT_EQ(plain.Functions.size(), 4);
    ASSERT_EQ(packed.Functions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plain.Functions[i].Name, packed.Functions[i].Name);
        EXPECT_EQ(plain.Functions[i].Self, packed.Functions[i].Self);
        EXPECT_EQ(plain.Functions[i].Calls, packed.Functions[i].Calls);
    }
    const int leaf = plain.IndexOf("/w/p.php", "leaf");
    const int mid = plain.IndexOf("/w/p.php", "mid");
    const int main = plain.IndexOf("/w/p.php", "{main}");
    // IndexOf gives a negative number for an unknown function, so the indexes are checked before
    // use.
    ASSERT_GE(leaf, 0);
    ASSERT_GE(mid, 0);
    ASSERT_GE(main, 0);
    EXPECT_EQ(plain.Functions[leaf].Calls, 13);
    EXPECT_EQ(plain.Functions[leaf].Line, 2);
    EXPECT_EQ(plain.Functions[mid].Calls, 4);
    EXPECT_EQ(plain.Functions[leaf].Self[0], 10126);
    // Inclusive: its own cost and all it called.
    EXPECT_EQ(plain.Functions[main].Inclusive[0], 22374 + 11720 + 33);
    expectAgrees(plain, fixture);

    // What is no profile is refused with a reason; nothing is half read.
    for (const QByteArray &bad :
         {QByteArray("hello"), QByteArray("events: A\nfn=(1) f\nx y\n"),
          QByteArray("fn=(1) f\n1 2\n"), QByteArray("\x1f\x8b\x08\x00zz", 6)}) {
        // A fresh profile for each input. The second input fails only after a function has begun,
        // and even then Functions must stay empty; the last has a NUL inside, hence its explicit
        // size.
        TCachegrindProfile p;
        QString why;
        EXPECT_FALSE(p.Parse(bad, &why)) << bad.toStdString();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(p.Functions.isEmpty());
    }
}

TEST(CachegrindProfile, AgreesWithTheAnnotatorOnALiveProfile)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("work.php");
    {
        // The inner scope closes the file, so its text is on disk before the interpreter reads it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php\n"
                "class Box { public $v; function __construct($v) { $this->v = $v; }\n"
                "  function twice() { return $this->v * 2; } }\n"
                "function fib($n) { return $n < 2 ? $n : fib($n - 1) + fib($n - 2); }\n"
                "$t = 0;\n"
                "for ($i = 0; $i < 50; $i++) { $b = new Box($i); $t += $b->twice(); }\n"
                "echo fib(12), ' ', $t, ' ', strtoupper(str_repeat('a', 3)), \"\\n\";\n");
    }
    TPhpStartSettings s;
    s.ScriptPath = script;
    s.ProfilerOutputDir = dir.filePath("out");
    s.ClientPort = 9; // nothing listens: the profile is written all the same
    s.ConnectTimeoutMs = 50;
    // The directory starts empty, so the single file expected below can only come from this run.
    ASSERT_TRUE(QDir().mkpath(s.ProfilerOutputDir));
    const TPhpCommand c = TPhpCommandBuilder::Profile(s);
    QProcess php;
    php.setProcessEnvironment(c.Environment);
    php.start(c.Program, c.Arguments);
    ASSERT_TRUE(php.waitForFinished(testsupport::scaled(30000)));
    const QByteArray out = php.readAllStandardOutput();
    // Shows that the script ran to its end: fib(12) is 144, and twice the sum of 0 to 49 is 2 *
    // 1225 = 2450.
    ASSERT_TRUE(out.contains("144 2450 AAA")) << out.toStdString();
    const QStringList files = QDir(s.ProfilerOutputDir).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = s.ProfilerOutputDir + "/" + files.first();
    TCachegrindProfile profile;
    QString why;
    ASSERT_TRUE(profile.Load(file, &why)) << why.toStdString();
    const int fib = profile.IndexOf(script, "fib");
    ASSERT_GE(fib, 0);
    // One call for n below 2, otherwise one plus the calls of both branches, which gives 2 * fib(n
    // + 1) - 1; for 12 that is 2 * 233 - 1 = 465. Recursive calls are therefore counted too.
    EXPECT_EQ(profile.Functions[fib].Calls, 465); // fib(12) makes 465 calls
    expectAgrees(profile, file);
}
