// Working files of runs and previews: where each kind of document goes, and
// that nothing the program did not write is overwritten or deleted.
#include "debugger/runfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// Checks how TRunFiles sorts documents into kinds, names the files of a run, and tells its own
// files from the user's. Plan() returns the input, the shown file and whether a copy is written,
// and registers the names that are its own; Remove() and RemoveAll() rely on that register. The
// tests use temporary folders, where touch() puts files in the way of the planned names.
void touch(const QString &path, const QByteArray &text = "user")
{
    // Closed when the function returns, so the text is on disk before the caller's next step.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

TEST(RunFiles, KindByWholeMasks)
{
    const QString php = "*.php;*.php3;*.phtml;*.inc";
    const QString html = "*.htm;*.html";
    struct Case
    {
        const char *file;
        const char *highlighter;
        TRunKind kind;
    };
    // A document with a path goes by the masks and not by its highlighter: a.php is Php under
    // "Blank", and index.html is Html under "PHP".
    const Case cases[] = {
        {"/w/a.php", "Blank", TRunKind::Php},
        {"/w/a.inc", "PHP", TRunKind::Php},
        {"/w/a.ph", "PHP", TRunKind::Other},   // ".ph" is inside ".php" but no mask
        {"/w/a.php.bak", "PHP", TRunKind::Other},
        {"/w/a.in", "PHP", TRunKind::Other},
        {"/w/index.html", "PHP", TRunKind::Html},
        {"/w/index.htm", "PHP", TRunKind::Html},
        {"/w/style.css", "CSS", TRunKind::Other},
        {"", "PHP", TRunKind::Php},   // a new document goes by its highlighter
        {"", "HTML", TRunKind::Html},
        {"", "CSS", TRunKind::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TRunFiles::KindOf(c.file, c.highlighter, php, html), c.kind) << c.file;
}

TEST(RunFiles, PlansFollowTheTable)
{
    // Two folders, so that a path shows which was chosen: files of a saved document go beside it
    // in w, those of a new one into t.
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString w = dir.path();
    const QString t = temp.path();
    struct Case
    {
        const char *name;
        TRunKind kind;
        QString document;
        const char *shortName;
        bool modified;
        QString input;
        bool writeCopy;
        QString shown;
    };
    // Php rows alone have an input. Their page adds "~" and ".htm" to the input's name: a.php
    // gives ~a.php.htm, and the copy ~a.php gives ~~a.php.htm. An edited Html or Other document is
    // shown from a copy with "~~" in front.
    const Case cases[] = {
        {"php saved", TRunKind::Php, w + "/a.php", "a.php", false, w + "/a.php", false,
         w + "/~a.php.htm"},
        {"php modified", TRunKind::Php, w + "/a.php", "a.php", true, w + "/~a.php", true,
         w + "/~~a.php.htm"},
        {"php new", TRunKind::Php, "", "Untitled 1", true, t + "/~Untitled 1", true,
         t + "/~~Untitled 1.htm"},
        {"html saved", TRunKind::Html, w + "/i.html", "i.html", false, "", false, w + "/i.html"},
        {"html modified", TRunKind::Html, w + "/i.html", "i.html", true, "", true,
         w + "/~~i.html"},
        {"html new", TRunKind::Html, "", "Untitled 2", true, "", true, t + "/~~Untitled 2.htm"},
        {"other saved", TRunKind::Other, w + "/s.css", "s.css", false, "", false, w + "/s.css"},
        {"other modified", TRunKind::Other, w + "/s.css", "s.css", true, "", true,
         w + "/~~s.css"},
        {"other new", TRunKind::Other, "", "Untitled 3", true, "", true, t + "/~~Untitled 3"},
    };
    for (const Case &c : cases) {
        // A new object for each row, so names registered by an earlier row cannot affect this one.
        TRunFiles files;
        const TRunPlan plan = files.Plan(c.kind, c.document, c.shortName, c.modified, t);
        EXPECT_EQ(plan.Input, c.input) << c.name;
        EXPECT_EQ(plan.WriteCopy, c.writeCopy) << c.name;
        EXPECT_EQ(plan.Shown, c.shown) << c.name;
        // What the program writes is its own; the document never is.
        EXPECT_EQ(files.IsRegistered(plan.Shown), plan.Shown != c.document) << c.name;
        // A new document has no path to ask about.
        if (!c.document.isEmpty()) {
            EXPECT_FALSE(files.IsRegistered(c.document)) << c.name;
        }
    }
}

TEST(RunFiles, UserFilesInTheWayAreKept)
{
    QTemporaryDir dir;
    const QString w = dir.path();
    // Takes both names that Plan() would choose first for an edited a.php, the copy's here and the
    // page's on the next line.
    touch(w + "/~a.php", "<?php // the user's own");
    touch(w + "/~~a.php.htm");
    TRunFiles files;
    const TRunPlan plan = files.Plan(TRunKind::Php, w + "/a.php", "a.php", true, w);
    // The number goes in front of the whole wanted name: ~a.php becomes ~2~a.php, and ~~a.php.htm
    // becomes ~2~~a.php.htm.
    EXPECT_EQ(plan.Input, w + "/~2~a.php");
    EXPECT_EQ(plan.Shown, w + "/~2~~a.php.htm");
    // A dangling link is in the way, too.
    ASSERT_TRUE(QFile::link(w + "/nowhere", w + "/~b.php"));
    // An existence test follows the link and finds nothing, yet writing to that name would create
    // the link's target.
    EXPECT_EQ(files.FreeName(w + "/~b.php"), w + "/~2~b.php");

    // Running again reuses the program's own names.
    touch(plan.Input, "copy");
    touch(plan.Shown, "page");
    // Both names now exist on disk, so existence alone would push the plan on to further names;
    // being registered in the same object makes them usable again.
    const TRunPlan again = files.Plan(TRunKind::Php, w + "/a.php", "a.php", true, w);
    EXPECT_EQ(again.Input, plan.Input);
    EXPECT_EQ(again.Shown, plan.Shown);

    // A name that was not registered is refused: the call returns false and the file stays.
    EXPECT_FALSE(files.Remove(w + "/~a.php"));
    EXPECT_TRUE(QFileInfo::exists(w + "/~a.php"));
    // Deletes the copy and the page, which are registered, and must pass over the user's two files
    // beside them.
    files.RemoveAll();
    EXPECT_FALSE(QFileInfo::exists(plan.Input));
    EXPECT_FALSE(QFileInfo::exists(plan.Shown));
    for (const char *kept : {"/~a.php", "/~~a.php.htm"})
        EXPECT_TRUE(QFileInfo::exists(w + kept)) << kept;
}
