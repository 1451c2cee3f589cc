// The minifier and formatter commands, run from the real main window's CSS, JavaScript and
// Tools menus with the web highlighters in the preview.
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/newfilecommands.h"
#include "authoring/ui/registerauthoringpart.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/dlgformatter.h"
#include "tools/ui/dlgminifier.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

QStringList g_formatterErrors;

void recordFormatterError(QWidget *, const QString &message)
{
    g_formatterErrors << message;
}

class FormatterCommandsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_formatterErrors.clear();
        Tdlg_minifier::SetErrorPrompt(&recordFormatterError);
        TMainChildForm::SetPrompts(&documentPrompts);
        documentPrompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterToolsPart(*form);
        RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
    }
    void TearDown() override
    {
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        Tdlg_minifier::SetErrorPrompt(nullptr);
    }
    QAction *action(const char *name) const
    {
        auto *a = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // A new document of the CSS, JavaScript or HTML kind holding text with LF line breaks.
    EditorControl *newDocument(const char *kind, const QString &text)
    {
        TMainChildForm *doc = form->findChild<TNewFileCommands *>()->NewFile(QLatin1String(kind));
        EXPECT_NE(doc, nullptr);
        doc->EditMemo->setEolMode(QsciScintilla::EolUnix);
        doc->EditMemo->setAllText(text);
        return doc->EditMemo;
    }
    // The item of the menu with the caption, as the user finds it: the menu is opened first,
    // which sets its items' states.
    QAction *menuItem(const char *menu, const char *caption) const
    {
        QMenu *m = form->Menu(QLatin1String(menu));
        EXPECT_NE(m, nullptr) << menu;
        if (!m)
            return nullptr;
        emit m->aboutToShow();
        for (QAction *a : m->actions())
            if (a->text() == QLatin1String(caption))
                return a;
        ADD_FAILURE() << caption;
        return nullptr;
    }
    // Triggers the command and runs drive on the dialog it shows; false when none showed.
    template <typename Dialog>
    bool run(const char *command, const std::function<void(Dialog *)> &drive)
    {
        return run<Dialog>(action(command), drive);
    }
    template <typename Dialog>
    bool run(QAction *command, const std::function<void(Dialog *)> &drive)
    {
        if (!command)
            return false;
        bool shown = false;
        auto *timer = new QTimer(form.get());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, form.get(), [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            drive(dialog);
        });
        timer->start(0);
        command->trigger();
        delete timer;
        return shown;
    }

    QTemporaryDir dir;
    ScriptedPrompts documentPrompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(FormatterCommandsWindow, CommandsSitInTheirMenus)
{
    const struct
    {
        const char *action;
        const char *menu;
        const char *caption;
    } items[] = {
        {"btnMinifierCSS", "&CSS", "Minifier..."},
        {"SpTBXItem317", "&CSS", "Formatter..."},
        {"btnJavaScriptMinifier", "&JavaScript", "Minifier..."},
        {"btnJavaScriptFormatter", "&JavaScript", "Formatter..."},
        {"btnFormatterHTML", "&Tools", "HTML, CSS and JavaScript Formatter"},
    };
    for (const auto &item : items) {
        QAction *a = action(item.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QLatin1String(item.caption));
        bool inMenu = false;
        for (QObject *owner : a->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(owner))
                inMenu = inMenu || menu->title() == QLatin1String(item.menu);
        }
        EXPECT_TRUE(inMenu) << item.action;
    }
    // Without a document the commands do nothing.
    EXPECT_FALSE(run<QDialog>("btnMinifierCSS", [](QDialog *) {}));
}

// The formatters and minifiers are offered whenever a document is open (a PHP or HTML page
// too, where a style or script block or the markup of a template is the common selection)
// and work on the selection, else on the whole text; without a document they are off.
TEST_F(FormatterCommandsWindow, FormattersAndMinifiersWorkInEveryDocument)
{
    const char *const tools[] = {"btnMinifierCSS", "SpTBXItem317", "btnJavaScriptMinifier",
                                 "btnJavaScriptFormatter", "btnFormatterHTML"};
    // The names of the tools on, as one text that a failure shows.
    const auto offered = [this, &tools] {
        QApplication::processEvents();
        QStringList on;
        for (const char *name : tools)
            if (action(name)->isEnabled())
                on << QLatin1String(name);
        return on.join(QLatin1String(", ")).toStdString();
    };
    const std::string all =
        "btnMinifierCSS, SpTBXItem317, btnJavaScriptMinifier, btnJavaScriptFormatter, "
        "btnFormatterHTML";
    EXPECT_EQ(offered(), "");

    const QString page = QStringLiteral("<html><head>\n<style>\np{color:red}\n</style>\n"
                                        "<script>\nif(a){b();}\n</script>\n</head>\n"
                                        "<body><p>x</p></body></html>\n");
    EditorControl *editor = newDocument("btn_newfile_html", page);
    editor->setCaret(7, 2);
    EXPECT_EQ(offered(), all);
    const auto select = [&editor](const QString &text) {
        const long start = editor->text().toUtf8().indexOf(text.toUtf8());
        ASSERT_GE(start, 0);
        editor->setSelectionPositions(start, start + text.toUtf8().size());
    };
    QString expected = page;
    select(QStringLiteral("p{color:red}"));
    EXPECT_EQ(offered(), all);
    ASSERT_TRUE(run<Tdlg_formatter>("SpTBXItem317", [](Tdlg_formatter *d) {
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("p {\ncolor:red\n}"));
        d->btnOk->click();
    }));
    expected.replace(QStringLiteral("p{color:red}"), QStringLiteral("p {\ncolor:red\n}"));
    EXPECT_EQ(editor->text(), expected);
    select(QStringLiteral("if(a){b();}"));
    QString minified;
    ASSERT_TRUE(run<Tdlg_minifier>("btnJavaScriptMinifier", [&minified](Tdlg_minifier *d) {
        minified = d->SynEdit->text();
        d->btnOk->click();
    }));
    EXPECT_TRUE(minified.contains(QStringLiteral("if(a){b();}"))) << minified.toStdString();
    expected.replace(QStringLiteral("if(a){b();}"), minified);
    EXPECT_EQ(editor->text(), expected);

    // A PHP document: a style sheet and a script held in strings, each selected.
    const QString php = QStringLiteral("<?php\n$css = 'a { b : c }';\n$js = 'x = 1 ;';\n");
    editor = newDocument("btn_newfile_php", php);
    editor->setCaret(1, 0);
    EXPECT_EQ(offered(), all);
    select(QStringLiteral("a { b : c }"));
    ASSERT_TRUE(run<Tdlg_minifier>("btnMinifierCSS", [](Tdlg_minifier *d) {
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("a{b:c}"));
        d->btnOk->click();
    }));
    select(QStringLiteral("x = 1 ;"));
    ASSERT_TRUE(run<Tdlg_formatter>("btnJavaScriptFormatter", [](Tdlg_formatter *d) {
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("x = 1;"));
        d->btnOk->click();
    }));
    EXPECT_EQ(editor->text(), QStringLiteral("<?php\n$css = 'a{b:c}';\n$js = 'x = 1;';\n"));

    // A PHP template: Tools > "HTML, CSS and JavaScript Formatter" on the markup selected,
    // then on the whole text, each one undo step.
    const QString phpPage = QStringLiteral("<?php $t = 'T'; ?>\n<div><p><?= $t ?></p></div>\n");
    editor = newDocument("btn_newfile_php", phpPage);
    const auto formatHtml = [this] {
        QAction *item = menuItem("MenuTools", "HTML, CSS and JavaScript Formatter");
        EXPECT_TRUE(item && item->isEnabled());
        return run<Tdlg_formatter>(item, [](Tdlg_formatter *d) { d->btnOk->click(); });
    };
    select(QStringLiteral("<p><?= $t ?></p>"));
    ASSERT_TRUE(formatHtml());
    EXPECT_EQ(editor->text(),
              QStringLiteral("<?php $t = 'T'; ?>\n<div><p>\n\t<?= $t ?>\n</p></div>\n"));
    editor->undo();
    EXPECT_EQ(editor->text(), phpPage);
    editor->setCaret(1, 0);
    ASSERT_TRUE(formatHtml());
    EXPECT_EQ(editor->text(),
              QStringLiteral("<?php $t = 'T'; ?>\n<div>\n\t<p>\n\t\t<?= $t ?>\n\t</p>\n</div>"));
    editor->undo();
    EXPECT_EQ(editor->text(), phpPage);

    newDocument("btn_newfile_css", QStringLiteral("a{b:c}"));
    EXPECT_EQ(offered(), all);
    newDocument("btn_newfile_js", QStringLiteral("x();"));
    EXPECT_EQ(offered(), all);
    form->Documents->CloseAll();
    EXPECT_EQ(offered(), "");
}

// The whole document: the options follow in the preview, OK writes it as one undo step and
// the caret comes back to its line and column.
TEST_F(FormatterCommandsWindow, CssMinifierOnTheDocument)
{
    const QString source = QStringLiteral("a {\n  color : red ;\n}\n\nb { x : y }\n");
    EditorControl *editor = newDocument("btn_newfile_css", source);
    editor->setCaret(1, 2);
    ASSERT_TRUE(run<Tdlg_minifier>("btnMinifierCSS", [](Tdlg_minifier *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("CSS Minifier"));
        EXPECT_FALSE(d->cbLevelCSS->isHidden());
        EXPECT_TRUE(d->cbLevelJS->isHidden());
        EXPECT_EQ(d->cbLevelCSS->currentText(), QStringLiteral("normal"));
        EXPECT_NE(d->SynEdit->highlighterLexer(), nullptr);
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("a{color:red;}\nb{x:y}"));
        d->cRemoveSemincolons->click();
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("a{color:red}\nb{x:y}"));
        d->cbLevelCSS->setCurrentIndex(0);
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("a{color:red}b{x:y}"));
        d->cWordwrap->click();
        EXPECT_TRUE(d->SynEdit->wordWrap());
        d->btnOk->click();
    }));
    EXPECT_EQ(editor->text(), QStringLiteral("a{color:red}b{x:y}"));
    EXPECT_EQ(editor->caretLine(), 0);
    editor->undo();
    EXPECT_EQ(editor->text(), source);
}

TEST_F(FormatterCommandsWindow, JavaScriptMinifierOnASelection)
{
    EditorControl *editor = newDocument("btn_newfile_js", QStringLiteral("x();\na = 1 ;\ny();"));
    editor->setSelectionPositions(5, 12);
    ASSERT_TRUE(run<Tdlg_minifier>("btnJavaScriptMinifier", [](Tdlg_minifier *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("JavScript Minifier"));
        EXPECT_TRUE(d->cbLevelCSS->isHidden());
        EXPECT_TRUE(d->cRemoveComments->isHidden());
        EXPECT_EQ(d->cbLevelJS->currentText(), QStringLiteral("2. normal"));
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("\na=1;"));
        d->btnOk->click();
    }));
    EXPECT_EQ(editor->text(), QStringLiteral("x();\n\na=1;\ny();"));
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("x();\na = 1 ;\ny();"));
}

// A minifier error shows its message; no dialog opens and the text stays.
TEST_F(FormatterCommandsWindow, MinifierErrorLeavesTheDocument)
{
    EditorControl *editor = newDocument("btn_newfile_js", QStringLiteral("s = 'abc"));
    EXPECT_FALSE(run<Tdlg_minifier>("btnJavaScriptMinifier", [](Tdlg_minifier *) {}));
    EXPECT_EQ(g_formatterErrors,
              QStringList{QStringLiteral("Error: unterminated string literal: EOF")});
    EXPECT_EQ(editor->text(), QStringLiteral("s = 'abc"));
}

// The result keeps the document's CR LF line breaks.
TEST_F(FormatterCommandsWindow, JavaScriptFormatterIndentsAndKeepsLineBreaks)
{
    EditorControl *editor = newDocument("btn_newfile_js", QStringLiteral("if(a){b();}"));
    editor->setEolMode(QsciScintilla::EolWindows);
    ASSERT_TRUE(run<Tdlg_formatter>("btnJavaScriptFormatter", [](Tdlg_formatter *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("JavScript Formatter"));
        EXPECT_FALSE(d->pJavaScript->isHidden());
        EXPECT_TRUE(d->pHTML->isHidden());
        EXPECT_EQ(d->cbJsIndent->currentText(), QStringLiteral("a tab character"));
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("if (a) {\r\n\tb();\r\n}"));
        d->cbJsIndent->setCurrentIndex(1);
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("if (a) {\r\n  b();\r\n}"));
        d->cJsBracesOnOwnLine->click();
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("if (a)\r\n{\r\n  b();\r\n}"));
        d->btnOk->click();
    }));
    EXPECT_EQ(editor->text(), QStringLiteral("if (a)\r\n{\r\n  b();\r\n}"));
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("if(a){b();}"));
}

// Cancel and Escape leave the document as it was.
TEST_F(FormatterCommandsWindow, CssFormatterCancelAndEscape)
{
    const QString source = QStringLiteral("a{b:c}");
    EditorControl *editor = newDocument("btn_newfile_css", source);
    ASSERT_TRUE(run<Tdlg_formatter>("SpTBXItem317", [](Tdlg_formatter *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("CSS Formatter"));
        EXPECT_TRUE(d->pJavaScript->isHidden());
        EXPECT_TRUE(d->pHTML->isHidden());
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("a {\nb:c\n}"));
        d->btnCancel->click();
    }));
    EXPECT_EQ(editor->text(), source);
    ASSERT_TRUE(run<Tdlg_formatter>("SpTBXItem317",
                                    [](Tdlg_formatter *d) { QTest::keyClick(d, Qt::Key_Escape); }));
    EXPECT_EQ(editor->text(), source);
    EXPECT_FALSE(editor->isUndoAvailable());
}

// An arrow click on "Max char" recomputes at once; a value set otherwise waits.
TEST_F(FormatterCommandsWindow, HtmlFormatterMaxCharArrows)
{
    EditorControl *editor =
        newDocument("btn_newfile_html", QStringLiteral("x\n<p>aaa bbb ccc ddd</p>\ny"));
    editor->setSelectionPositions(2, 24);
    ASSERT_TRUE(run<Tdlg_formatter>("btnFormatterHTML", [](Tdlg_formatter *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("HTML (CSS and JavaScript) Formatter"));
        EXPECT_FALSE(d->pHTML->isHidden());
        EXPECT_TRUE(d->pJavaScript->isHidden());
        EXPECT_EQ(d->udMaxChar->value(), 200);
        EXPECT_TRUE(d->cFormatHTML->isChecked());
        EXPECT_NE(d->SynEdit->highlighterLexer(), nullptr);
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("<p>\n\taaa bbb ccc ddd\n</p>"));
        d->udMaxChar->setValue(9);
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("<p>\n\taaa bbb ccc ddd\n</p>"));
        d->udMaxChar->setFocus();
        QTest::keyClick(d->udMaxChar, Qt::Key_Down);
        EXPECT_EQ(d->udMaxChar->value(), 8);
        EXPECT_EQ(d->SynEdit->text(), QStringLiteral("<p>\n\taaa bbb\n\tccc ddd\n</p>"));
        d->btnOk->click();
    }));
    EXPECT_EQ(editor->text(), QStringLiteral("x\n<p>\n\taaa bbb\n\tccc ddd\n</p>\ny"));
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("x\n<p>aaa bbb ccc ddd</p>\ny"));
}

// Run from their menus, the formatters keep what the text means: a block on the line
// after a call stays a statement of its own, a class field without a value ends at its
// line break ("async" / "*g() {}" is no async generator), the text of an xmp stays as it
// is, and so does a script that a browser reads on past its first "</script>".
TEST_F(FormatterCommandsWindow, FormattersKeepWhatTheTextMeans)
{
    EditorControl *script = newDocument(
        "btn_newfile_js", QStringLiteral("foo()\n{}\nclass A {\n  async\n  *g() {}\n}"));
    ASSERT_TRUE(run<Tdlg_formatter>("btnJavaScriptFormatter", [](Tdlg_formatter *d) {
        d->cbJsIndent->setCurrentIndex(3);
        d->btnOk->click();
    }));
    EXPECT_EQ(script->text(), QStringLiteral("foo()\n{}\nclass A {\n    async\n    *g() {}\n}"));
    ASSERT_TRUE(run<Tdlg_minifier>("btnJavaScriptMinifier", [](Tdlg_minifier *d) {
        d->cbLevelJS->setCurrentIndex(2);
        d->btnOk->click();
    }));
    EXPECT_EQ(script->text(), QStringLiteral("\nfoo()\n{}\nclass A{async\n*g(){}}"));

    const QString page = QStringLiteral(
        "<div><xmp>\n  <b>x</b></xmp><script><!-- s = \"<script>\"; </script> --> f(1)</script>"
        "<script>if(a){b()}</script><p>after</p></div>");
    EditorControl *editor = newDocument("btn_newfile_html", page);
    ASSERT_TRUE(run<Tdlg_formatter>("btnFormatterHTML", [](Tdlg_formatter *d) {
        d->cFormatJavaScript->click();
        d->btnOk->click();
    }));
    EXPECT_EQ(editor->text(),
              QStringLiteral("<div>\n\t<xmp>\n  <b>x</b></xmp>\n\t<script><!-- s = \"<script>\"; "
                             "</script> --> f(1)</script>\n\t<script>\n\t\tif (a) {\n\t\t\tb()\n"
                             "\t\t}\n\t</script>\n\t<p>\n\t\tafter\n\t</p>\n</div>"));
}

// A level change that makes the minifier fail shows the message and keeps the preview.
TEST_F(FormatterCommandsWindow, MinifierErrorOnLevelChangeKeepsThePreview)
{
    Tdlg_minifier dialog(Tdlg_minifier::JavaScript, form.get());
    dialog.SetSource(QStringLiteral("a = 1"), "\n");
    ASSERT_TRUE(dialog.UpdatePreview(1));
    EXPECT_EQ(dialog.Result(), QStringLiteral("\na=1"));
    dialog.SetSource(QStringLiteral("s = 'abc"), "\n");
    dialog.cbLevelJS->setCurrentIndex(2);
    EXPECT_EQ(g_formatterErrors,
              QStringList{QStringLiteral("Error: unterminated string literal: EOF")});
    EXPECT_EQ(dialog.Result(), QStringLiteral("\na=1"));
}
