/*
 * Checks the breakpoint and watch lists without an engine. An edit to a list is announced through
 * its change callback, and the action given there is the same kind of value from which a request
 * builds a set, update or remove command. The mapper links a breakpoint's own id to the id the
 * engine gave it, which update and remove commands need. The last test writes both lists to
 * project XML and reads them back.
 */
#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugbreakpointrequest.h"
#include "debugger/xdebugbreakpointsessionmapper.h"
#include "debugger/xdebugtypes.h"
#include "debugger/xdebugwatcheslist.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QRegularExpression>

#include <vector>

namespace {
// Request text without its transaction id and final NUL.
QString requestText(const TXdebugRequest &r)
{
    // The id differs from request to request, so it is cut out before comparing. A remove request
    // for engine id 55 is left as "breakpoint_remove -d 55".
    QString text = QString::fromUtf8(r.GetText().chopped(1));
    return text.remove(QRegularExpression(QStringLiteral(" -i \\d+")));
}

// The values are copied inside the callback, because the pointer passed to it may belong to a
// breakpoint that is just being removed.
struct Change
{
    int id;
    TXdebugListEventType action;
    int line;
};
} // namespace

TEST(Breakpoints, RequestsForEachAction)
{
    TXdebugBreakpoint line;
    line.SetFilename(QStringLiteral("/var/www/my index.php"));
    line.SetLineno(12);
    TXdebugBreakpoint disabled;
    disabled.SetFilename(QStringLiteral("/a.php"));
    disabled.SetLineno(3);
    disabled.SetState(xbsDisabled);
    // A temporary breakpoint is sent with -r 1 when it is set. The update command does not repeat
    // the flag.
    disabled.SetTemporary(true);
    TXdebugBreakpoint conditional;
    conditional.SetBreakpointType(xbtConditional);
    conditional.SetFilename(QStringLiteral("/a.php"));
    conditional.SetLineno(7);
    conditional.SetExpression(QStringLiteral("$i == 3"));
    TXdebugBreakpointList list;
    // Exception breakpoints come from the list itself and are not freed here.
    TXdebugBreakpoint *recoverable = list.ExceptionBreakpoints(xbeCatchableFatalError);

    // Set commands have no engine id yet, so theirs is 0 and does not appear in the text. Update
    // and remove name it after -d. A blank becomes %20 in a file name, while an exception name
    // with a blank is put in quotes. An exception breakpoint has no line, so its update leaves out
    // -n.
    const struct
    {
        const TXdebugBreakpoint *b;
        int engineId;
        TXdebugListEventType action;
        const char *text;
    } cases[] = {
        {&line, 0, xletAdded,
         "breakpoint_set -t line -s enabled -r 0 -n 12 -f file:///var/www/my%20index.php"},
        {&disabled, 0, xletAdded, "breakpoint_set -t line -s disabled -r 1 -n 3 -f file:///a.php"},
        {&conditional, 0, xletAdded,
         "breakpoint_set -t conditional -s enabled -r 0 -n 7 -f file:///a.php -- JGkgPT0gMw=="},
        {list.ExceptionBreakpoints(xbeFatalError), 0, xletAdded,
         "breakpoint_set -t exception -s enabled -r 0 -x \"Fatal error\""},
        {recoverable, 0, xletAdded,
         "breakpoint_set -t exception -s enabled -r 0 -x \"Recoverable fatal error\""},
        {list.ExceptionBreakpoints(xbeWarning), 0, xletAdded,
         "breakpoint_set -t exception -s enabled -r 0 -x Warning"},
        {&line, 55, xletRemoved, "breakpoint_remove -d 55"},
        {&disabled, 56, xletChanged, "breakpoint_update -d 56 -s disabled -n 3"},
        {recoverable, 57, xletChanged, "breakpoint_update -d 57 -s enabled"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(requestText(TXdebugBreakpointRequest(*c.b, c.engineId, c.action)), c.text);
}

// Six reports are expected in this order: a.php added, A.php added, a.php removed, then a state
// change, a rename and an Assign. A setter that reports too often or not at all shifts the indexes
// checked below.
TEST(Breakpoints, ListChangesAreReported)
{
    TXdebugBreakpointList list;
    std::vector<Change> changes;
    list.OnListChange = [&](TXdebugBreakpointList *, TXdebugBreakpoint *b,
                            TXdebugListEventType action) {
        changes.push_back({b->Id(), action, b->Lineno()});
    };
    // Toggle adds a breakpoint if there is none at this file and line, and removes it otherwise.
    list.Toggle(QStringLiteral("/www/a.php"), 4);
    ASSERT_EQ(list.Count(), 1);
    // Saved now, because the breakpoint is gone by the time its removal is checked.
    const int id = list.Items(0)->Id();
    // Linux file names differ by case: this is another file.
    list.Toggle(QStringLiteral("/www/A.php"), 4);
    EXPECT_EQ(list.Count(), 2);
    list.Toggle(QStringLiteral("/www/a.php"), 4);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Filename(), "/www/A.php");

    list.Items(0)->SetState(xbsDisabled);
    list.Items(0)->SetState(xbsDisabled); // no change, no report
    list.RenameFile(QStringLiteral("/www/A.php"), QStringLiteral("/www/b.php"));
    TXdebugBreakpoint copy;
    copy.SetFilename(QStringLiteral("/x.php"));
    copy.SetLineno(9);
    list.Items(0)->Assign(copy);

    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[0].action, xletAdded);
    EXPECT_EQ(changes[2].id, id); // the removed breakpoint reports its own id
    EXPECT_EQ(changes[2].action, xletRemoved);
    EXPECT_EQ(changes[3].action, xletChanged);
    EXPECT_EQ(changes[4].action, xletChanged);
    EXPECT_EQ(changes[5].action, xletChanged); // Assign reports once
    EXPECT_EQ(changes[5].line, 9);
    EXPECT_EQ(list.Items(0)->Id(), changes[1].id); // Assign keeps the id

    // The case differs, so nothing is cleared. These calls come after the checks on changes, so
    // their reports do not disturb the count.
    list.ClearFile(QStringLiteral("/X.php"));
    EXPECT_EQ(list.Count(), 1);
    list.ClearFile(QStringLiteral("/x.php"));
    EXPECT_EQ(list.Count(), 0);
}

TEST(Breakpoints, ExceptionClassesAndOptions)
{
    TXdebugBreakpointList list;
    // A new list breaks on all seven exception kinds.
    EXPECT_EQ(list.BreakOnExceptions().size(), 7);
    QStringList names;
    // Goes through the enum by number, so the expected names also fix the order of its values.
    for (int i = 0; i < XdebugBreakExceptionCount; ++i)
        names << list.ExceptionBreakpoints(TXdebugBreakException(i))->ExceptionName();
    EXPECT_EQ(names, QStringList({"Warning", "Notice", "Strict standards", "Parse error",
                                  "Fatal error", "Recoverable fatal error", "Unknown error"}));
    int options = 0;
    list.OnOptionsChange = [&] { ++options; };
    list.SetBreakOnExceptions({xbeFatalError, xbeWarning});
    // The kinds were passed in the other order, which must make no difference.
    EXPECT_EQ(list.BreakOnExceptions(),
              TXdebugBreakpointList::BreakExceptions({xbeWarning, xbeFatalError}));
    list.SetBreakpointImageIndex(14);
    // One report for the whole set of exceptions, however many kinds it switches, and one for the
    // image index.
    EXPECT_EQ(options, 2);
}

// An entry is added under two numbers. GetEngineId looks it up by the first, while SetEngineId
// finds it by the second: 101 leads to the entry of 11.
TEST(Breakpoints, SessionMapper)
{
    TXdebugBreakpointSessionMapper map;
    map.Add(10, 100);
    map.Add(11, 101);
    // 0 means the entry exists but has no engine id yet; -1 means there is no such entry.
    EXPECT_EQ(map.GetEngineId(10), 0);
    map.SetEngineId(101, 5001);
    EXPECT_EQ(map.GetEngineId(11), 5001);
    EXPECT_EQ(map.GetEngineId(12), -1);
    map.Remove(11);
    EXPECT_EQ(map.GetEngineId(11), -1);
}

// AddExpression returns the index of the new watch, or -1 if it refuses the expression.
TEST(Watches, NoEmptyOrRepeatedExpressions)
{
    TXdebugWatchesList watches;
    int changes = 0;
    watches.OnListChange = [&](TXdebugWatchesList *) { ++changes; };
    EXPECT_EQ(watches.AddExpression(QStringLiteral("$a")), 0);
    EXPECT_EQ(watches.AddExpression(QStringLiteral("$a")), -1);
    EXPECT_EQ(watches.AddExpression(QString()), -1);
    EXPECT_EQ(watches.AddExpression(QStringLiteral("$b['x y']")), 1);
    watches.Items(0)->SetExpression(QStringLiteral("$c"));
    watches.Delete(0);
    EXPECT_EQ(watches.Count(), 1);
    // Two accepted additions, one edit and one deletion make four reports. The two refused
    // additions make none.
    EXPECT_EQ(changes, 4);
}

TEST(ProjectStorage, SaveAndLoadKeepBreakpointsAndWatches)
{
    QDomDocument doc;
    QDomElement project = doc.createElement(QStringLiteral("project"));
    doc.appendChild(project);
    QDomElement debug = doc.createElement(QStringLiteral("debug"));
    project.appendChild(debug);

    TXdebugBreakpointList list;
    list.Toggle(QStringLiteral("/w/a.php"), 3);
    list.Toggle(QStringLiteral("/w/b c.php"), 10);
    // A state other than the default, so that the test notices if it is lost on the way.
    list.Items(1)->SetState(xbsDisabled);
    auto *conditional = new TXdebugBreakpoint;
    conditional->SetBreakpointType(xbtConditional);
    conditional->SetFilename(QStringLiteral("/w/a.php"));
    conditional->SetLineno(8);
    conditional->SetExpression(QStringLiteral("$i > 2"));
    list.Add(conditional);
    TXdebugWatchesList watches;
    watches.AddExpression(QStringLiteral("$a"));
    watches.AddExpression(QStringLiteral("$b['x y']"));
    list.SaveToProject(debug);
    watches.SaveToProject(debug);
    // Saving twice replaces, not appends.
    list.SaveToProject(debug);

    // The document is turned into text and parsed again, so the lists are loaded from real XML and
    // not from the nodes still in memory.
    const QDomDocument reread = [&] {
        QDomDocument d;
        d.setContent(doc.toByteArray());
        return d;
    }();
    const QDomElement readDebug = reread.documentElement().firstChildElement("debug");
    TXdebugBreakpointList loaded;
    // Loading must drop this entry. It is added before the callback is set, so its own addition is
    // not recorded.
    loaded.Toggle(QStringLiteral("/old.php"), 1);
    std::vector<Change> changes;
    loaded.OnListChange = [&](TXdebugBreakpointList *, TXdebugBreakpoint *b,
                              TXdebugListEventType action) {
        changes.push_back({b->Id(), action, b->Lineno()});
    };
    loaded.LoadFromProject(readDebug);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(changes.front().action, xletRemoved);
    // One removal of the old entry and three additions.
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(loaded.Items(1)->Filename(), "/w/b c.php");
    EXPECT_EQ(loaded.Items(1)->Lineno(), 10);
    EXPECT_EQ(loaded.Items(1)->State(), xbsDisabled);
    EXPECT_EQ(loaded.Items(0)->State(), xbsEnabled);
    EXPECT_EQ(loaded.Items(2)->BreakpointType(), xbtConditional);
    EXPECT_EQ(loaded.Items(2)->Expression(), "$i > 2");
    TXdebugWatchesList loadedWatches;
    loadedWatches.LoadFromProject(readDebug);
    ASSERT_EQ(loadedWatches.Count(), 2);
    EXPECT_EQ(loadedWatches.Items(1)->Expression(), "$b['x y']");

    // A bad line still adds the breakpoint read so far, then reports.
    QDomDocument broken;
    // The first item has a line number that cannot be parsed, and the second must never be
    // reached. One breakpoint is left after the exception, with the file name that was read before
    // the bad value.
    broken.setContent(QByteArray("<debug><breakpoints><item><enabled>True</enabled>"
                                 "<filename>/z.php</filename><lineno>x</lineno></item>"
                                 "<item><filename>/never.php</filename></item>"
                                 "</breakpoints></debug>"));
    TXdebugBreakpointList partial;
    EXPECT_THROW(partial.LoadFromProject(broken.documentElement()), EXdebugError);
    ASSERT_EQ(partial.Count(), 1);
    EXPECT_EQ(partial.Items(0)->Filename(), "/z.php");
}
