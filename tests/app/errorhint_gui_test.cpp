#include "app/ui/documenttabs.h"
#include "app/ui/errorhint.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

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
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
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
    QLabel *label() const { return form->findChild<QLabel *>(QStringLiteral("lblSyntaxError")); }
    TSettingsStore &settings() const { return form->Documents->Settings(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The modes: the mark on the line, the label, and whether the hint comes.
TEST_F(ErrorHint, ModesOfTheSyntaxError)
{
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
        EXPECT_EQ(hint->ShowTimer()->interval(), 10);
        // The 10 ms delay; a loaded machine may take longer.
        QElapsedTimer waited;
        waited.start();
        do
            QTest::qWait(20);
        while (c.hint && !hint->Hint()->isVisible() && waited.elapsed() < 3000);
        EXPECT_EQ(hint->Hint()->isVisible(), c.hint);
        if (c.hint) {
            EXPECT_EQ(hint->Hint()->text(), "syntax error, unexpected '}'");
            // Below line 12: under the top of line 13 in the editor.
            const QPoint top = doc->EditMemo->viewport()->mapToGlobal(QPoint(
                0, int(doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                    0L, doc->EditMemo->positionAt(12, 0)))));
            EXPECT_EQ(hint->Hint()->pos().y(), top.y());
            EXPECT_EQ(hint->HideTimer()->interval(), 5000);
            EXPECT_TRUE(hint->HideTimer()->isActive());
            QMetaObject::invokeMethod(hint->HideTimer(), "timeout");
            EXPECT_FALSE(hint->Hint()->isVisible());
        }
        // Typing removes the mark and empties the label.
        QTest::keyClick(doc->EditMemo, Qt::Key_X);
        EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kErrorMark, 11));
        EXPECT_EQ(label()->text(), "");
        EXPECT_EQ(hint->ErrorLine(), 0);
    }
}

TEST_F(ErrorHint, DelayAndReplacement)
{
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
    EXPECT_EQ(hint->MarkedLine(), -1);
    EXPECT_FALSE(doc->EditMemo->hasMark(TErrorHint::kMarkedLineMark, 7));
    hint->SetMarkedLine(99); // past the end: nothing
    EXPECT_EQ(hint->MarkedLine(), -1);
}
