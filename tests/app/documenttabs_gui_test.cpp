/*
 * Exercises a TDocumentTabs on its own, without a main window, against real files in a temporary
 * directory. OpenFile finishes later, so a test waits for the tab count before it touches the
 * document, whereas NewExecute and NewFromTemplate return a document that is ready at once.
 * Questions the documents ask go to the scripted prompts, which supply the answer and record the
 * question or error, so the closing and saving tests can check order as well as outcome.
 */
#include "base/settingsstore.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexersql.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tabs are declared last and therefore destroyed first, while the settings and prompts above
// them still exist. Keep that order, since tests may end with documents still open.
class DocumentTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        tabs.SetSettings(&settings);
        // The hook is shared by all documents and captures this fixture, so TearDown has to clear
        // it before the fixture goes away.
        TMainChildForm::IsDocumentOpen = [this](const QString &n) {
            return tabs.IsDocumentOpen(n);
        };
    }
    void TearDown() override
    {
        TMainChildForm::SetPrompts(nullptr);
        TMainChildForm::IsDocumentOpen = nullptr;
    }
    // Returns the cleaned path, because tests compare it literally with GetFileName. Missing
    // parent folders are created first, so "etc/PHP5.INI" needs no setup.
    QString file(const QString &relative, const QByteArray &content = "<?php\necho 1;\n")
    {
        const QString path = QDir::cleanPath(dir.filePath(relative));
        QDir().mkpath(QFileInfo(path).path());
        apptest::writeFile(path, content);
        return path;
    }
    QStringList names() const
    {
        QStringList list;
        for (TMainChildForm *f : tabs.Documents())
            list << f->GetShortFileName();
        return list;
    }

    QTemporaryDir dir;
    TSettingsStore settings;
    ScriptedPrompts prompts;
    TDocumentTabs tabs;
};

} // namespace

// Spellings of one file give one window; an open document is only brought to
// the front; local names differ by case on this system.
TEST_F(DocumentTabs, PathVariantsGiveOneWindow)
{
    const QString path = file("a/b.php");
    file("a/other.php");
    tabs.OpenFile(path);
    tabs.OpenFile(dir.path() + "/a/./b.php"); // before the first load has finished
    ASSERT_TRUE(testsupport::waitFor([this] { return tabs.count() == 1; }));
    // One tab is already enough to end the wait, so pending events are run once more to let a
    // wrongly started second load show up as a second tab.
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.ActiveDocument()->GetFileName(), path);
    EXPECT_EQ(tabs.ActiveDocument()->EditMemo->allText(), "<?php\necho 1;\n");

    tabs.OpenFile(dir.path() + "/a/other.php");
    ASSERT_TRUE(testsupport::waitFor([this] { return tabs.count() == 2; }));
    for (const QString &variant : {path, dir.path() + "/a/../a/b.php", dir.path() + "//a/b.php"}) {
        tabs.OpenFile(variant);
        EXPECT_EQ(tabs.ActiveDocument()->GetFileName(), path) << variant.toStdString();
        // Tab 1 is other.php. Bringing it back to the front makes the next spelling prove that it
        // really switches to b.php.
        tabs.setCurrentIndex(1);
    }
    QString failed;
    QObject::connect(&tabs, &TDocumentTabs::OpenFailed,
                     [&failed](const QString &n, const QString &) { failed = n; });
    // No file has this upper-case name, so the open must fail rather than find b.php. The failure
    // arrives later through the signal and leaves the tab count at 2.
    tabs.OpenFile(dir.path() + "/a/B.PHP");
    EXPECT_TRUE(testsupport::waitFor([&failed] { return !failed.isEmpty(); }));
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_TRUE(tabs.IsDocumentOpen(dir.path() + "/a/./other.php"));
    EXPECT_FALSE(tabs.IsDocumentOpen(dir.path() + "/A/other.php"));
}

// The highlighter of an opened file follows its extension by whole masks.
TEST_F(DocumentTabs, HighlighterByExtension)
{
    struct Case
    {
        const char *name;
        bool intelligent, noExt;
        const char *item;
    };
    // With both switches on, names such as "Readme" and "notes.txt" get the intelligent item; with
    // noExt off, "notes.txt" falls back to "Blank". With intelligent off, "X.PHP" gets plain
    // "PHP", which also shows that masks ignore case.
    const Case cases[] = {
        {"Readme", true, true, "Intelligent highlighting"},
        {"notes.txt", true, true, "Intelligent highlighting"},
        {"notes.txt", true, false, "Blank"},
        {"x.c", true, true, "Intelligent highlighting"}, // ".c" is no "*.cgi"
        {"x.cgi", true, true, "Perl"},
        {"x.tpl", true, true, "Smarty"},
        {"X.PHP", true, true, "Intelligent highlighting"},
        {"X.PHP", false, true, "PHP"},
        {"page.html", false, true, "HTML"},
        {"q.sql", true, true, "SQL"},
        {"s.css", true, true, "CSS"},
        {"m.rbw", true, true, "Ruby"},
    };
    for (const Case &c : cases) {
        // Both switches are written for every row, so no row depends on the one before it. Only
        // the name is judged here; no file is opened.
        settings.setValue(Settings::cb_intelligent_highlighter_Checked, c.intelligent);
        settings.setValue(Settings::chkNoFileExt_Checked, c.noExt);
        EXPECT_EQ(tabs.HighlighterForFile(c.name), c.item) << c.name;
    }

    settings.setValue(Settings::chkNoFileExt_Checked, false);
    tabs.OpenFile(file("etc/PHP5.INI", "[PHP]\nx=1\n"));
    tabs.OpenFile(file("q.sql", "select 1;\n"));
    ASSERT_TRUE(testsupport::waitFor([this] { return tabs.count() == 2; }));
    const QList<TMainChildForm *> docs = tabs.Documents();
    // The item name and the lexer are separate: an .ini file reports "Blank" yet still gets the
    // properties lexer. Choosing "Blank" by hand, as done for the SQL document below, removes the
    // lexer altogether.
    EXPECT_EQ(docs[0]->Highlighter, "Blank");
    EXPECT_NE(qobject_cast<QsciLexerProperties *>(docs[0]->EditMemo->lexer()), nullptr);
    EXPECT_NE(qobject_cast<QsciLexerSQL *>(docs[1]->EditMemo->lexer()), nullptr);
    tabs.SetHighlighterItem(docs[1], "Blank");
    EXPECT_EQ(docs[1]->EditMemo->lexer(), nullptr);
    EXPECT_FALSE(docs[0]->Modified());
}

// New documents are numbered once per run; templates fill them with their
// placeholders and put the caret where the template says.
TEST_F(DocumentTabs, NewDocumentsFromTemplates)
{
    tabs.TemplateText = [](const QString &fileName) {
        if (fileName == "php_default.txt")
            return QString("<?php\na[$cursor]b [$filename]\n[$cursor]");
        if (fileName == "none_default.txt")
            return QString("plain [$project]");
        // Other template names get an empty string, yet the HTML document below still has text, so
        // it falls back to a built-in page.
        return QString();
    };
    TMainChildForm *php = tabs.NewFromTemplate(TDocumentTabs::nkPhp);
    EXPECT_EQ(php->GetDocumentPath(), "Untitled 1");
    EXPECT_EQ(php->EditMemo->allText(), "<?php\nab Untitled 1\n");
    // Lines and columns count from 0: the first [$cursor] stands after "a" on the second line,
    // giving 1 and 1. The second marker is removed from the text but does not move the caret.
    EXPECT_EQ(php->EditMemo->caretLine(), 1);
    EXPECT_EQ(php->EditMemo->caretColumn(), 1);
    EXPECT_TRUE(php->Modified());
    EXPECT_EQ(php->Highlighter, "Intelligent highlighting");
    EXPECT_EQ(php->property("NewDocumentKind").toString(), "php");

    TMainChildForm *second = tabs.NewExecute();
    EXPECT_EQ(second->GetShortFileName(), "Untitled 2");
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_TRUE(tabs.CloseDocument(second));
    // Number 2 is not handed out again after its document was closed, so this one becomes
    // "Untitled 3".
    TMainChildForm *text = tabs.NewFromTemplate(TDocumentTabs::nkText);
    EXPECT_EQ(text->GetShortFileName(), "Untitled 3");
    EXPECT_EQ(text->EditMemo->allText(), "plain No project loaded");
    EXPECT_FALSE(text->Modified());
    EXPECT_EQ(text->Highlighter, "Blank");

    TMainChildForm *html = tabs.NewFromTemplate(TDocumentTabs::nkHtml);
    EXPECT_TRUE(html->EditMemo->allText().startsWith("<!DOCTYPE HTML>\n<html>"));
    EXPECT_TRUE(html->EditMemo->allText().contains("<title>Untitled 4</title>"));
    EXPECT_EQ(names(), (QStringList{"Untitled 1", "Untitled 3", "Untitled 4"}));
}

// Close All asks about the document in front first and then about the others
// from the last tab back; Close Other goes from the last tab back as well.
TEST_F(DocumentTabs, ClosingOrder)
{
    QList<TMainChildForm *> forms;
    for (int i = 0; i < 4; ++i) {
        forms << tabs.NewExecute();
        // The inserted text makes each document modified; an unmodified one would close without a
        // question and be missing from the recorded order.
        forms.last()->EditMemo->insertAtCaret("text");
    }
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    tabs.CloseOther(forms[1]);
    const auto askedNames = [this] {
        QStringList names;
        // The first line of each question is the document's name, so the rest is cut off.
        for (const QString &q : prompts.asked)
            names << q.section(QLatin1Char('\n'), 0, 0);
        return names;
    };
    EXPECT_EQ(askedNames(), (QStringList{"Untitled 4", "Untitled 3", "Untitled 1"}));
    EXPECT_EQ(names(), QStringList{"Untitled 2"});

    prompts.asked.clear();
    for (int i = 0; i < 3; ++i)
        tabs.NewExecute()->EditMemo->insertAtCaret("text");
    // The tabs are now 2, 5, 6 and 7 with 6 in front, so the questions come as 6, then 7, 5, 2.
    tabs.setCurrentWidget(tabs.DocumentByPath("Untitled 6"));
    EXPECT_TRUE(tabs.CloseAll());
    EXPECT_EQ(askedNames(),
              (QStringList{"Untitled 6", "Untitled 7", "Untitled 5", "Untitled 2"}));
    EXPECT_EQ(tabs.count(), 0);
}

// Close All stops at the first document whose close is cancelled; Close Other
// keeps the one given; Save As onto an open document is refused.
TEST_F(DocumentTabs, SavingAndClosingSeveral)
{
    const QString a = file("a.php");
    tabs.OpenFile(a);
    ASSERT_TRUE(testsupport::waitFor([this] { return tabs.count() == 1; }));
    TMainChildForm *fresh = tabs.NewExecute();
    fresh->EditMemo->insertAtCaret("new text");
    TMainChildForm *third = tabs.NewExecute();

    // The extra "./" makes sure that the check for an open document compares cleaned paths, while
    // the error message quotes the name as it was given.
    const QString taken = dir.path() + "/./a.php";
    prompts.saveAsName.always(taken);
    fresh->actSave();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], "The file Untitled 1 could not be saved.\r\n\r\n"
                                 "The file " + taken + " is already in use.");
    EXPECT_EQ(testsupport::readFile(a), "<?php\necho 1;\n");
    EXPECT_EQ(fresh->PendingSaves, 0);

    prompts.saveChanges.always(IDocumentPrompts::Answer::Cancel);
    // The modified document must be in front to be asked first. Otherwise the unmodified "Untitled
    // 2" in the last tab would close before the cancel, and the names below would differ.
    tabs.setCurrentWidget(fresh);
    EXPECT_FALSE(tabs.CloseAll());
    EXPECT_EQ(names(), (QStringList{"a.php", "Untitled 1", "Untitled 2"}));
    EXPECT_EQ(fresh->EditMemo->allText(), "new text");

    prompts.saveAsName.always(dir.path() + "/b.php");
    // Only the modified document is saved and takes the new name; the untouched "Untitled 2" stays
    // unnamed.
    tabs.SaveAll();
    ASSERT_TRUE(testsupport::waitFor([fresh] { return fresh->PendingSaves == 0; }));
    EXPECT_EQ(testsupport::readFile(dir.path() + "/b.php"), "new text");
    EXPECT_EQ(fresh->GetFileName(), dir.path() + "/b.php");
    EXPECT_EQ(names(), (QStringList{"a.php", "b.php", "Untitled 2"}));

    tabs.CloseOther(third);
    EXPECT_EQ(names(), QStringList{"Untitled 2"});
    // The scripted answer is still Cancel, so success here also shows that an unmodified document
    // closes without being asked about.
    EXPECT_TRUE(tabs.CloseAll());
    EXPECT_EQ(tabs.count(), 0);
}
