/*
 * Tests the code inspector at two levels. The first fixture reads the start tag at a caret from
 * plain lines and applies the edits that set, replace or remove an attribute. The second runs the
 * real main window with its dock: moving the caret starts a timer, the grid is rebuilt when it
 * ends, and a value set in the grid goes into the document. Results there are mostly read back
 * through xmllint, which decodes references independently of the editor. The panel does not exist
 * until the dock is first shown, so tests call showDock before they use it.
 */
#include "app/services/services.h"
#include "app/ui/applypreferences.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/codeinspectortag.h"
#include "codeinsight/ui/codeinspectorpanel.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenizer.h"

#include "qtprint.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tag at the caret and the edits of its values, on the engine's HTML highlighter.
class InspectorTag : public ::testing::Test
{
protected:
    // Reading a tag relies on the highlighter's analysis, so the engine is attached before a test
    // can call read.
    InspectorTag() { html.SetEngine(&engine); }

    // Keeps the lines for a later write, which works on the tag found here. The point is column
    // first, then line, with lines counted from 1.
    bool read(const QByteArray &text, TVmWebPoint caret)
    {
        lines = TVmWebStringLines::FromText(text);
        return tag.Read(lines, &html, caret);
    }
    // The text after the edit that sets the attribute; empty when there is none.
    QByteArray write(const QString &name, const QString &value)
    {
        // Unlike the caret, the edit's lines are used as list indexes and count from 0. Its
        // columns are byte positions, as they cut a QByteArray.
        TCodeInspectorEdit edit;
        if (!tag.WriteBack(lines, &html, name, value, edit))
            return {};
        QByteArrayList out = lines.Lines;
        const QByteArray before = out[edit.StartLine].left(edit.StartColumn);
        // Taken before the start line is overwritten, because the edit often starts and ends on
        // the same line.
        const QByteArray after = out[edit.EndLine].mid(edit.EndColumn);
        out[edit.StartLine] = before + edit.Text.toUtf8() + after;
        for (int l = edit.EndLine; l > edit.StartLine; --l)
            out.removeAt(l);
        return out.join('\n');
    }

    // Declared before html, which is given a pointer to it, so it is built first and destroyed
    // last.
    TVmWebEngine engine;
    TVmWebHtmlSyn html;
    TVmWebStringLines lines;
    TCodeInspectorTag tag;
};

// A start tag counts when it is closed, its name is known and at least one attribute has a value;
// "<a href>" therefore shows nothing.
TEST_F(InspectorTag, FindsOnlyCompleteStartTagsAtTheCaretAndDecodesTheirValues)
{
    const struct
    {
        const char *text;
        TVmWebPoint caret;
        const char *tag; // nullptr: nothing shown
        const char *attribute;
        QString value;
    } cases[] = {
        {"<a href=\"x.html\" title=\"a &amp; b\">link</a>", {5, 1}, "a", "title", "a & b"},
        {"<a href=\"x.html\">link</a>", {2, 1}, "a", "href", "x.html"},
        {"<a href=\"x.html\">link</a>", {20, 1}, nullptr, nullptr, {}}, // in the text
        {"<a href=\"x.html\">link</a>", {24, 1}, nullptr, nullptr, {}}, // in the end tag
        {"<p>\n<a href=\"x.html\"", {5, 2}, nullptr, nullptr, {}},      // not closed
        {"<a frobnicate=\"1\">x</a>", {5, 1}, nullptr, nullptr, {}},    // unknown name
        {"<a href>x</a>", {4, 1}, nullptr, nullptr, {}},                // no value
        {"<img\n  src=\"a.png\"\n  alt='pic' />", {3, 2}, "img", "alt", "pic"},
        {"<p style=\"color: red\" class=\"x\">t</p>", {30, 1}, "p", "style", "color: red"},
        {"<p title=\"&copy; &#169; &#xA9; &bogus;\">t</p>",
         {4, 1},
         "p",
         "title",
         QStringLiteral("\u00A9 \u00A9 \u00A9 &bogus;")},
    };
    for (const auto &c : cases) {
        const bool found = read(c.text, c.caret);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found, c.tag != nullptr);
        EXPECT_EQ(tag.Found(), found);
        // After a failed read the name and values are not looked at.
        if (!found)
            continue;
        EXPECT_EQ(tag.TagName, QLatin1String(c.tag));
        EXPECT_EQ(tag.Values.value(QLatin1String(c.attribute)), c.value);
    }
}

TEST_F(InspectorTag, RowsAreTheDialectsAttributesWithEventsApart)
{
    ASSERT_TRUE(read("<a href=\"x.html\" onclick=\"go()\">x</a>", {3, 1}));
    QList<TCodeInspectorRow> events;
    QList<TCodeInspectorRow> attributes;
    tag.Rows(html.Options()->record().MLVersion, events, attributes);
    ASSERT_FALSE(events.isEmpty());
    ASSERT_FALSE(attributes.isEmpty());
    for (const TCodeInspectorRow &row : std::as_const(events))
        EXPECT_TRUE(row.Name.startsWith("on")) << qPrintable(row.Name);
    const auto value = [](const QList<TCodeInspectorRow> &rows, const char *name) {
        for (const TCodeInspectorRow &row : rows) {
            if (row.Name == QLatin1String(name))
                return row.Value;
        }
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(value(events, "onclick"), "go()");
    EXPECT_EQ(value(attributes, "href"), "x.html");
    EXPECT_EQ(value(attributes, "title"), "");
    EXPECT_EQ(value(attributes, "src"), "<none>"); // not an attribute of a

    // HTML 4.01 Strict has no target on a; Transitional has.
    tag.Rows(smlHtml401Strict, events, attributes);
    EXPECT_EQ(value(attributes, "target"), "<none>");
    tag.Rows(smlHtml401Transitional, events, attributes);
    EXPECT_EQ(value(attributes, "target"), "");
}

// A rewritten value gets double quotes whatever stood there, so the apostrophe in "it's" is
// encoded. The name is matched in any case and keeps the document's spelling. Removal takes one
// blank in front of the attribute: of the three blanks around href, the two behind it remain.
TEST_F(InspectorTag, EditsRewriteRemoveOrAddTheAttribute)
{
    const struct
    {
        const char *text;
        const char *name;
        QString value;
        QString expected;
    } cases[] = {
        {"<a title=\"a &amp; b\">x</a>", "title", "say \"hi\" & <go>",
         "<a title=\"say &quot;hi&quot; &amp; &lt;go&gt;\">x</a>"},
        {"<a title='old'>x</a>", "TITLE", "it's", "<a title=\"it&#39;s\">x</a>"},
        {"<a href=\"x.html\"  title=\"t\">x</a>", "href", "", "<a  title=\"t\">x</a>"},
        {"<a href=\"x.html\" title=\"t\">x</a>", "title", "", "<a href=\"x.html\">x</a>"},
        {"<a href=\"x.html\">x</a>", "title", "new", "<a href=\"x.html\" title=\"new\">x</a>"},
        {"<br />", "title", "t", "<br title=\"t\" />"},
        {"<p style=\"color: red\">t</p>", "style", "margin: 0", "<p style=\"margin: 0\">t</p>"},
        // What was decoded goes back as text, an unknown reference as it stood.
        {"<p title=\"&copy; 2024\">t</p>", "title", QStringLiteral("\u00A9 2025 &bogus;"),
         QStringLiteral("<p title=\"\u00A9 2025 &bogus;\">t</p>")},
        {"<a href=\"x.html\">x</a>", "title", "", ""}, // nothing to remove
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(read(c.text, {3, 1}));
        // With nothing to remove WriteBack returns false, and write then yields the empty text
        // expected in the last case.
        EXPECT_EQ(QString::fromUtf8(write(QLatin1String(c.name), c.value)), c.expected);
    }
}

// The dock in the real main window: values written into the document as the grid sets them,
// read back by libxml2's HTML parser.
class InspectorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the window exists, so that questions go to the script and not to a dialog
        // that would block the run.
        TMainChildForm::SetPrompts(&prompts);
        const QString data = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(data));
        // The files go into the Data folder of the directory the form is built on, so they have to
        // be copied before the form is made.
        for (const char *name : {"xmlPhp.xml", "html_attr.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                    QDir(data).filePath(name)));
        form = std::make_unique<TMainForm>(dir.path());
        // The parts are registered between construction and Create, and the dock is looked up
        // after both.
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        form->Create({});
        form->show();
        // HTML 4.01 Transitional: the dialect with target on a and bgcolor on body.
        form->Settings().setValue(Settings::cbVersionHTML2_ItemIndex, 2);
        // The options are computed from the settings, so the HTML version must be stored before
        // this call.
        DocumentHighlighters::Web()->SetEngineOptions(
            TApplyPreferences::EngineOptions(form->Settings()));
        dock = form->findChild<QDockWidget *>(QStringLiteral("frmCodeInspector"));
        ASSERT_NE(dock, nullptr);
    }
    void TearDown() override
    {
        // Tests leave changed documents behind, and the answer No lets CloseAll drop them unsaved.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        // The form goes before the prompts are taken away, so they are still in place while it is
        // destroyed.
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    // Has to run before row or caretAt, which both go through panel, a null pointer until then.
    void showDock()
    {
        auto *item = form->findChild<QAction *>(QStringLiteral("itemTabCodeInspector"));
        ASSERT_NE(item, nullptr);
        // Shown behind another tab, the item brings it forward; shown in front, the
        // item hides it and the next shows it again.
        if (dock->isVisible())
            item->trigger();
        if (!dock->isVisible())
            item->trigger();
        ASSERT_TRUE(testsupport::waitFor([&] { return dock->isVisible(); }));
        // Made as it shows.
        panel = dynamic_cast<TCodeInspectorPanel *>(dock->widget());
        ASSERT_NE(panel, nullptr);
    }
    // The grid has two levels: the groups Events and Attributes, and below them the rows with the
    // name in column 0 and the value in column 1. The item belongs to the grid, so it must be
    // fetched again after a rebuild.
    QTreeWidgetItem *row(const QString &name)
    {
        QTreeWidget *grid = panel->Grid();
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            for (int j = 0; j < grid->topLevelItem(i)->childCount(); ++j) {
                if (grid->topLevelItem(i)->child(j)->text(0) == name)
                    return grid->topLevelItem(i)->child(j);
            }
        }
        return nullptr;
    }
    // The caret on a place; the grid is rebuilt after the pause.
    void caretAt(EditorControl *editor, int line, int column)
    {
        // Tests return to the place where the caret already is. Going to the start first makes the
        // second call a real move, which the panel notices.
        editor->setCaret(0, 0);
        editor->setCaret(line, column);
        // Waits for the timer to start before waiting for it to stop. Without this the next wait
        // could succeed before the timer had begun, and the test would read the old grid.
        testsupport::waitFor([&] { return panel->ActivateTimer().isActive(); }, 2000);
        ASSERT_TRUE(testsupport::waitFor([&] { return !panel->ActivateTimer().isActive(); }));
    }
    // Saves the current text to a scratch file and evaluates the expression with xmllint, which
    // must be installed. The open document and its own file are not touched.
    QString xpath(EditorControl *editor, const QString &expression)
    {
        const QString path = dir.filePath("check.html");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(editor->text().toUtf8());
        f.close();
        const auto r = testsupport::run(
            QStringLiteral("xmllint"),
            {QStringLiteral("--html"), QStringLiteral("--xpath"), expression, path});
        EXPECT_TRUE(r.finished) << r.err.toStdString();
        QString out = QString::fromUtf8(r.out);
        if (out.endsWith(QLatin1Char('\n')))
            out.chop(1); // after numbers
        return out;
    }

    // Declared before form, so the directory outlives the window that works in it.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    // Owned by the form and valid until TearDown resets it.
    QDockWidget *dock = nullptr;
    TCodeInspectorPanel *panel = nullptr;
};

// libxml2 reads a page without a declared character set as Latin-1.
const QByteArray kInspectorPage = "<html>\n<head><meta http-equiv=\"Content-Type\" "
                                  "content=\"text/html; charset=utf-8\"></head>\n"
                                  "<body bgcolor=\"#ff0000\">\n"
                                  "<a href=\"old.html\" title=\"a &amp; b &copy; &hearts;\">x</a>\n"
                                  "<p>text</p>\n</body>\n</html>\n";

TEST_F(InspectorWindow, GridFollowsTheCaretAndWritesValuesAsOneUndoStep)
{
    showDock();
    TMainChildForm *page = openWritten(*form, dir.filePath("page.html"), kInspectorPage);
    EditorControl *editor = page->EditMemo;
    caretAt(editor, 3, 3);
    EXPECT_EQ(panel->Tag().TagName, "a");
    ASSERT_NE(row("title"), nullptr);
    EXPECT_EQ(row("title")->text(1), QStringLiteral("a & b \u00A9 \u2665"));
    EXPECT_EQ(row("href")->text(1), "old.html");
    EXPECT_NE(row("onclick"), nullptr);
    EXPECT_EQ(row("title")->parent()->text(0), "Attributes");
    EXPECT_EQ(row("onclick")->parent()->text(0), "Events");

    // Known values come as a list that takes other text too; dialog rows get a button.
    panel->Grid()->editItem(row("target"), 1);
    // The combo box exists while the cell is being edited, so editItem has to come first.
    auto *list = panel->Grid()->findChild<QComboBox *>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEditable());
    EXPECT_EQ(list->itemText(1), "_blank");
    // Leaving the cell without a choice ends the edit, and the document must still be as it was.
    panel->Grid()->setCurrentItem(row("title"));
    EXPECT_EQ(editor->text().toUtf8(), kInspectorPage);

    // An edit in the grid: the document holds the value, encoded, as one undo step.
    row("title")->setText(1, QStringLiteral("Tom & \"Jerry\" \u00A9"));
    // The parser decodes the attribute, so the comparison is with the plain text typed into the
    // grid.
    EXPECT_EQ(xpath(editor, "string(//a/@title)"), QStringLiteral("Tom & \"Jerry\" \u00A9"));
    // This sequence would appear if a reference were encoded a second time on its way back.
    EXPECT_FALSE(editor->text().contains("&amp;copy;"));
    // A single undo has to restore the page byte for byte.
    editor->undo();
    EXPECT_EQ(editor->text().toUtf8(), kInspectorPage);

    // Emptying a value removes the attribute; a new one is added before the ">".
    caretAt(editor, 3, 3);
    // The caret move rebuilt the grid, so the row is looked up anew and checked before it is used.
    ASSERT_NE(row("href"), nullptr);
    row("href")->setText(1, QString());
    EXPECT_EQ(xpath(editor, "count(//a/@href)"), "0");
    caretAt(editor, 3, 3);
    ASSERT_NE(row("target"), nullptr);
    row("target")->setText(1, "_blank");
    EXPECT_EQ(xpath(editor, "string(//a/@target)"), "_blank");

    // Elsewhere the grid is empty.
    editor->setCaret(4, 4);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->Grid()->topLevelItemCount() == 0; }));
}

// The panel is made when first shown; the caret's moves before leave it unmade, and it
// shows the tag at the caret as it comes.
TEST_F(InspectorWindow, APanelFirstShownTakesTheTagAtTheCaret)
{
    EXPECT_EQ(dock->widget(), nullptr);
    TMainChildForm *page = openWritten(*form, dir.filePath("page.html"), kInspectorPage);
    EditorControl *editor = page->EditMemo;
    editor->setCaret(2, 3);
    editor->setCaret(3, 3);
    // Lets pending events run, so that a panel made late by the caret moves would be noticed.
    QApplication::processEvents();
    EXPECT_EQ(dock->widget(), nullptr);

    showDock();
    // No caret move follows the showing of the dock, so the rows must come from the panel picking
    // up the current place by itself.
    ASSERT_TRUE(testsupport::waitFor([&] { return row("href") != nullptr; }));
    EXPECT_EQ(panel->Editor(), editor);
    EXPECT_EQ(panel->Tag().TagName, "a");
    EXPECT_EQ(row("href")->text(1), "old.html");
    // It follows the caret from then on, and writes into the document.
    caretAt(editor, 2, 3);
    EXPECT_EQ(panel->Tag().TagName, "body");
    ASSERT_NE(row("bgcolor"), nullptr);
    row("bgcolor")->setText(1, "#0000ff");
    EXPECT_EQ(xpath(editor, "string(//body/@bgcolor)"), "#0000ff");
}

// The dialogs are replaced by callbacks that receive the current value by reference and return
// whether it was accepted. A false answer must leave the document alone.
TEST_F(InspectorWindow, UrlAndColourEditorsAndTheirCancel)
{
    showDock();
    TMainChildForm *page = openWritten(*form, dir.filePath("page.html"), kInspectorPage);
    EditorControl *editor = page->EditMemo;
    caretAt(editor, 3, 3);
    EXPECT_TRUE(panel->HasEditButton("href"));
    EXPECT_FALSE(panel->HasEditButton("title"));

    QString asked;
    panel->AskUrl = [&](QString &value) {
        asked = value;
        return false;
    };
    panel->EditButtonClicked("href");
    EXPECT_EQ(asked, "old.html");
    EXPECT_EQ(editor->text().toUtf8(), kInspectorPage); // cancelled: nothing changes
    panel->AskUrl = [](QString &value) {
        value = "https://example.org/?a=1&b=2";
        return true;
    };
    panel->EditButtonClicked("href");
    // The ampersand is compared in its plain form because the parser has decoded the value.
    EXPECT_EQ(xpath(editor, "string(//a/@href)"), "https://example.org/?a=1&b=2");

    caretAt(editor, 2, 3);
    EXPECT_EQ(panel->Tag().TagName, "body");
    panel->AskColour = [&](QString &value) {
        asked = value;
        return false;
    };
    // The link was changed above, so the text to compare with after cancelling is the present one
    // and not kInspectorPage.
    const QString before = editor->text();
    panel->EditButtonClicked("bgcolor");
    // The variable last held "old.html", so this also shows that the colour callback was the one
    // called.
    EXPECT_EQ(asked, "#ff0000");
    EXPECT_EQ(editor->text(), before);
    panel->AskColour = [](QString &value) {
        value = "#00FF00";
        return true;
    };
    panel->EditButtonClicked("bgcolor");
    EXPECT_EQ(xpath(editor, "string(//body/@bgcolor)"), "#00FF00");
}

} // namespace
