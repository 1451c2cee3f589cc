/*
 * Checks how a PHP syntax error and other line marks appear in a document of a running main
 * window: gutter mark, status label, timed hint and line colour. Each test opens a document of
 * twenty numbered lines, reports an error or sets marks, and compares the editor's state with what
 * the current settings call for. TErrorHint holds the error and the marked line, while
 * TLineColours derives a line's colours from the marks on it. The colours are laid by the event
 * loop, so the tests wait briefly before reading them. Lines are numbered from 1 in TErrorHint and
 * from 0 in the editor and TLineColours.
 */
#include "app/ui/documenttabs.h"
#include "app/ui/errorhint.h"
#include "app/ui/linecolours.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"
#include "testsupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs a whole main window, since the label and the settings belong to it and not to a single
// document.
class ErrorHint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The tests leave changed documents behind. Answering No to the question about saving lets
        // the window go without anyone at the keyboard.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        // The window goes first and the prompts are unhooked after it, because closing may still
        // ask them.
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    TMainChildForm *document(const char *highlighter)
    {
        TMainChildForm *doc = form->Documents->NewExecute();
        QTest::qWait(20); // a new document's own start (its template) comes first
        form->Documents->SetHighlighterItem(doc, QLatin1String(highlighter));
        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines << QStringLiteral("line %1").arg(i);
        doc->EditMemo->setAllText(lines.join('\n'));
        doc->EditMemo->setFocus();
        QTest::qWait(20); // the activation's own updates come first
        return doc;
    }
    // The label is found by its object name in the window; the result is null if there is none, so
    // the first test asserts it before use.
    QLabel *label() const { return form->findChild<QLabel *>(QStringLiteral("lblSyntaxError")); }
    TSettingsStore &settings() const { return form->Documents->Settings(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Declared last and so destroyed first, while the prompts and the folder it was given still
    // exist.
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The modes: the mark on the line, the label, and whether the hint comes.
TEST_F(ErrorHint, ModesOfTheSyntaxError)
{
    // The first three flags are the silent mode switches to set, the last three what should be
    // seen: the gutter mark, the label and the hint window.
    struct Case
    {
        const char *highlighter;
        bool silent, statusOnly, gutterToo;
        bool mark, label, hint;
    };
    const Case cases[] = {
        {"PHP", false, false, false, true, true, true},
        {"HTML", false, false, false, true, true, true},
        {"PHP", true, true, false, false, true, false},  // "# 1": the status bar only
        {"PHP", true, false, true, true, true, false},   // "# 2": and the gutter
        {"PHP", true, false, false, false, true, false}, // neither: placed nowhere
        {"Blank", false, false, false, false, false, false},
        {"CSS", false, false, false, false, false, false},
    };
    settings().setValue(Settings::cb_realtimesyntaxcheck_timer_ItemIndex, 0); // no delay
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.highlighter) + (c.silent ? " silent" : ""));
        // The store outlives a round, so all three switches are written each time; otherwise a row
        // would inherit those of the row before.
        settings().setValue(Settings::chk_realtimesyntaxcheck_silentmode_Checked, c.silent);
        settings().setValue(Settings::chk_realtimesyntaxcheck_silent_Checked, c.statusOnly);
        settings().setValue(Settings::chk_realtimesyntaxcheck_silent2_Checked, c.gutterToo);
        TMainChildForm *doc = document(c.highlighter);
        TErrorHint *hint = TErrorHint::Of(doc);
        ASSERT_NE(hint, nullptr);
        hint->ShowPhpError(12, "syntax error, unexpected '}'");
        EXPECT_EQ(doc->EditMemo->hasMark(TErrorHint::kErrorMark, 11), c.mark);
        ASSERT_NE(label(), nullptr);
        EXPECT_EQ(label()->text(), c.label ? "Error" : "");
        EXPECT_EQ(label()->toolTip(),
                  c.label ? "Line 12 :: syntax error, unexpected '}'" : "");
        // The entry for no delay still means a timer of 10 ms, so the hint is not up yet when
        // ShowPhpError returns.
        EXPECT_EQ(hint->ShowTimer()->interval(), 10);
        // After the 10 ms delay, or never.
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return !hint->ShowTimer()->isActive() && hint->Hint()->isVisible() == c.hint; }));
        if (c.hint) {
            EXPECT_EQ(hint->Hint()->text(), "syntax error, unexpected '}'");
            // Below line 12: under the top of line 13 in the editor.
            const QPoint top = doc->EditMemo->viewport()->mapToGlobal(QPoint(
                0, int(doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                    0L, doc->EditMemo->positionAt(12, 0)))));
            EXPECT_EQ(hint->Hint()->pos().y(), top.y());
            EXPECT_EQ(hint->HideTimer()->interval(), 5000);
            EXPECT_TRUE(hint->HideTimer()->isActive());
            // The signal is raised by hand to run the hiding code without waiting five seconds.
            QMetaObject::invokeMethod(hint->HideTimer(), "timeout");
            EXPECT_FALSE(hint->Hint()->isVisible());
        }
        // Typing removes the mark and empties the label.
        QTest::keyClick(doc->EditMemo, Qt::Key_X);
        EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kErrorMark, 11));
        EXPECT_EQ(label()->text(), "");
        // Here 0 stands for "no error", which works because real lines start at 1.
        EXPECT_EQ(hint->ErrorLine(), 0);
    }
}

TEST_F(ErrorHint, DelayAndReplacement)
{
    // List entry 5 stands for 3000 ms, long enough for the second error to arrive while the first
    // hint is still pending.
    settings().setValue(Settings::cb_realtimesyntaxcheck_timer_ItemIndex, 5);
    TMainChildForm *doc = document("PHP");
    TErrorHint *hint = TErrorHint::Of(doc);
    hint->ShowPhpError(3, "first");
    EXPECT_EQ(hint->ShowTimer()->interval(), 3000); // the default entry
    hint->ShowPhpError(7, "second");
    EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kErrorMark, 2));
    EXPECT_TRUE(doc->EditMemo->hasMark(TErrorHint::kErrorMark, 6));
    EXPECT_EQ(label()->toolTip(), "Line 7 :: second");
    QMetaObject::invokeMethod(hint->ShowTimer(), "timeout");
    EXPECT_TRUE(hint->Hint()->isVisible());
    doc->FormDeactivate(); // the window deactivated: the hint goes
    EXPECT_FALSE(hint->Hint()->isVisible());
    hint->ShowPhpError(0, {});
    EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kErrorMark, 6));
    EXPECT_EQ(label()->text(), "");
}

TEST_F(ErrorHint, MarkedLineGoesWithTheCaret)
{
    TMainChildForm *doc = document("PHP");
    TErrorHint *hint = TErrorHint::Of(doc);
    hint->SetMarkedLine(5);
    EXPECT_EQ(hint->MarkedLine(), 5);
    EXPECT_TRUE(doc->EditMemo->hasMark(TErrorHint::kMarkedLineMark, 4));
    hint->SetMarkedLine(8); // a new jump moves it
    EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kMarkedLineMark, 4));
    EXPECT_TRUE(doc->EditMemo->hasMark(TErrorHint::kMarkedLineMark, 7));
    // The editor reports the jump's own caret move at its next update: the
    // mark stays while the caret is where the jump left it.
    emit doc->EditMemo->cursorPositionChanged(0, 0);
    emit doc->EditMemo->selectionChanged();
    EXPECT_EQ(hint->MarkedLine(), 8);
    QTest::keyClick(doc->EditMemo, Qt::Key_Down);
    // No marked line is -1, unlike ErrorLine, which uses 0.
    EXPECT_EQ(hint->MarkedLine(), -1);
    EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kMarkedLineMark, 7));
    hint->SetMarkedLine(99); // past the end: nothing
    EXPECT_EQ(hint->MarkedLine(), -1);
}

// Lines with marks take their colours: the marked line alone, the debugger's marks
// white on red or blue over all others, then the error, the bookmarks and the
// search marks, each only while its switch is on.
TEST_F(ErrorHint, LineColoursOfMarks)
{
    TMainChildForm *doc = document("PHP");
    EditorControl *e = doc->EditMemo;
    TLineColours *colours = TLineColours::Of(doc);
    ASSERT_NE(colours, nullptr);
    // Colours are stored with red in the lowest byte. 0x00FF00FF reads the same either way, so the
    // error colour does not test the order.
    settings().setValue(Settings::colEditorBookmarkPanel_Color, 0x0000FF00); // green
    settings().setValue(Settings::colEditorMarkColorPanel_Color, 0x0000FFFF); // yellow
    settings().setValue(Settings::colEditorSyntaxErrorColorPanel_Color, 0x00FF00FF);
    const QColor bookmark(0, 255, 0), mark(255, 255, 0), error(255, 0, 255);
    // These two are fixed expectations and are not set through the store above.
    const QColor marked(166, 202, 240), pink(207, 177, 188);
    const QColor red(Qt::red), blue(Qt::blue), white(Qt::white), none;
    // Taken from the document's palette, since the text colour of the marked line depends on the
    // desktop's theme.
    const QColor windowText = doc->palette().color(QPalette::WindowText);

    // Negative, so that they cannot collide with the gutter image numbers in the same list, which
    // start at 0.
    enum Mark { Bookmark = -1, Error = -2, Marked = -3 };
    struct Case
    {
        const char *name;
        QList<int> marks; // gutter images, or the kinds above
        bool errorMark, searchHighlight, markResults, silentOne;
        QColor background, text;
    };
    // The rows with several marks test the order of precedence: 16 wins over 14, 14 over error and
    // bookmark, the error over the bookmark, and the marked line over all of them. An invalid
    // colour means that the line keeps its normal look.
    const Case cases[] = {
        {"bookmark", {Bookmark}, true, true, false, false, bookmark, none},
        {"mark colour", {10}, true, true, false, false, mark, none},
        {"second coloured mark", {11}, true, true, false, false, pink, none},
        {"error", {Error}, true, true, false, false, error, none},
        {"error, highlighting off", {Error}, false, true, false, false, none, none},
        {"error, silent # 1", {Error}, true, true, false, true, none, none},
        {"search result", {17}, true, true, false, false, mark, none},
        {"search result, highlight off", {17}, true, false, false, false, none, none},
        {"result mark", {20}, true, true, true, false, mark, none},
        {"result mark, marking off", {20}, true, true, false, false, none, none},
        {"breakpoint", {14}, true, true, false, false, red, white},
        {"disabled breakpoint", {15}, true, true, false, false, none, none},
        {"execution point", {16}, true, true, false, false, blue, white},
        {"execution at a breakpoint", {14, 16}, true, true, false, false, blue, white},
        {"breakpoint over bookmark and error", {Bookmark, Error, 14}, true, true, false, false,
         red, white},
        {"error over bookmark", {Bookmark, Error}, true, true, false, false, error, none},
        {"marked line alone", {Bookmark, 14, 16, Marked}, true, true, false, false, marked,
         windowText},
        {"no mark", {}, true, true, false, false, none, none},
    };
    const int line = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings().setValue(Settings::chk_realtimesyntaxcheck_mark_Checked, c.errorMark);
        settings().setValue(Settings::chk_realtimesyntaxcheck_silentmode_Checked, c.silentOne);
        settings().setValue(Settings::chk_realtimesyntaxcheck_silent_Checked, c.silentOne);
        settings().setValue(Settings::btn_search_mark_highlight_Checked, c.searchHighlight);
        settings().setValue(Settings::cbMark_Checked, c.markResults);
        // Bookmarks and plain marks take the 0-based line, the two TErrorHint calls the 1-based
        // one, hence line + 1. The loop adds them in the order of the list.
        for (int m : c.marks) {
            if (m == Bookmark)
                e->setBookmark(4, line);
            else if (m == Error)
                TErrorHint::Of(doc)->ShowPhpError(line + 1, "unexpected end of file");
            else if (m == Marked)
                TErrorHint::Of(doc)->SetMarkedLine(line + 1);
            else
                e->addMark(m, line);
        }
        QTest::qWait(10); // laid at the next turn of the event loop
        EXPECT_EQ(colours->Background(line), c.background);
        EXPECT_EQ(colours->TextColour(line), c.text);
        // The lines above and below are checked too, so a colour that spills over or is off by one
        // is noticed.
        EXPECT_EQ(colours->Background(line - 1), none);
        EXPECT_EQ(colours->TextColour(line + 1), none);
        if (c.background.isValid()) {
            // As painted: right of the line's text.
            const QImage shot = e->viewport()->grab().toImage();
            const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L,
                                               e->positionAt(line, 0))) +
                          2;
            EXPECT_EQ(QColor(shot.pixel(shot.width() - 10, y)), c.background);
        }
        // Gone with its marks.
        e->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, -1L);
        TErrorHint::Of(doc)->ShowPhpError(0, {});
        TErrorHint::Of(doc)->ClearMarkedLine();
        e->clearBookmark(4);
        QTest::qWait(10);
        EXPECT_EQ(colours->Background(line), none);
        EXPECT_EQ(colours->TextColour(line), none);
    }
}

// The colours move with their lines, cover text typed on them and follow the
// colour settings at once.
TEST_F(ErrorHint, LineColoursFollowTextAndSettings)
{
    TMainChildForm *doc = document("PHP");
    EditorControl *e = doc->EditMemo;
    TLineColours *colours = TLineColours::Of(doc);
    e->addMark(16, 3);
    e->setBookmark(1, 8);
    QTest::qWait(10);
    ASSERT_EQ(colours->Background(3), QColor(Qt::blue));
    // Enter at the very start pushes each line down by one: the blue goes from 3 to 4 and the
    // bookmark from 8 to 9.
    e->setCursorPosition(0, 0);
    QTest::keyClick(e, Qt::Key_Return);
    QTest::qWait(10);
    EXPECT_EQ(colours->Background(3), QColor());
    EXPECT_EQ(colours->Background(4), QColor(Qt::blue));
    // Text typed at the end of the line is white too.
    e->setCursorPosition(4, int(e->lineText(4).size()));
    QTest::keyClicks(e, "abc");
    QTest::qWait(10);
    const long end = e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 4L);
    // Indicator 18 carries the white text colour. It is asked at the last typed character, one
    // before the line end, since an indicator does not grow over text added behind it by itself.
    EXPECT_NE(e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 18L, end - 1), 0);
    settings().setValue(Settings::colEditorBookmarkPanel_Color, 0x000000FF);
    QTest::qWait(10);
    EXPECT_EQ(colours->Background(9), QColor(255, 0, 0));
    // A document without marks lays nothing.
    TMainChildForm *plain = document("PHP");
    QTest::qWait(10);
    for (int l = 0; l < plain->EditMemo->lineCount(); ++l)
        EXPECT_EQ(TLineColours::Of(plain)->Background(l), QColor()) << l;
}
