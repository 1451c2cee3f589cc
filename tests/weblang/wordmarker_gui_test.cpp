#include "app/services/services.h"
#include "base/settingsstore.h"
#include "app/ui/mainchildform.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmweblanguageservices.h"
#include "weblang/ui/vmwebwordmarker.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<long, long>>;

// The byte ranges an indicator covers.
Ranges rangesOf(EditorControl &e, int indicator)
{
    Ranges ranges;
    const long length = e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long pos = 0;
    while (pos < length) {
        const long end = e.SendScintilla(QsciScintillaBase::SCI_INDICATOREND, long(indicator), pos);
        if (e.hasIndicatorAt(indicator, pos))
            ranges.emplace_back(pos, end);
        if (end <= pos)
            break;
        pos = end;
    }
    return ranges;
}

class WordMarker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.resize(600, 400);
        editor.show();
    }
    // Selects [from, to) of line 0 and tells the marker.
    void select(long from, long to)
    {
        editor.setSelectionPositions(from, to);
        marker.CaretChanged();
    }
    Ranges filled() { return rangesOf(editor, marker.FillIndicator()); }
    Ranges framed() { return rangesOf(editor, marker.FrameIndicator()); }

    EditorControl editor;
    TVmWebWordMarker marker{&editor};
};

// Mode 1: only whole words; "_" and "$" belong to words. The selected occurrence is
// framed, the others filled.
TEST_F(WordMarker, SelectedWholeWordIsMarkedEverywhere)
{
    editor.setAllText(QStringLiteral("foo food foo_bar foo $foo Foo"));
    ASSERT_EQ(marker.MarkMode(), 1);
    select(0, 3);
    EXPECT_EQ(marker.ChosenWord(), "foo");
    EXPECT_EQ(filled(), (Ranges{{17, 20}, {26, 29}}));
    EXPECT_EQ(framed(), (Ranges{{0, 3}}));
    // Case-sensitive marking leaves "Foo" out.
    marker.SetCaseSensitive(true);
    EXPECT_EQ(filled(), (Ranges{{17, 20}}));
    // A part of a word is not a word: nothing is marked.
    select(0, 2);
    EXPECT_TRUE(filled().empty());
    EXPECT_TRUE(framed().empty());
}

TEST_F(WordMarker, SelectedTextModeMarksInsideWordsOnOneLineOnly)
{
    marker.SetMarkMode(0);
    editor.setAllText(QStringLiteral("foo food\nboot oo"));
    select(1, 3); // "oo"
    EXPECT_EQ(filled(), (Ranges{{5, 7}, {10, 12}, {14, 16}}));
    EXPECT_EQ(framed(), (Ranges{{1, 3}}));
    // Blanks around the selection are not part of the word.
    select(13, 16); // " oo"
    EXPECT_EQ(marker.ChosenWord(), "oo");
    // Across two lines: nothing.
    select(1, 12);
    EXPECT_TRUE(filled().empty());
    EXPECT_TRUE(framed().empty());
}

TEST_F(WordMarker, FixedWordModes)
{
    struct Case
    {
        int mode;
        const char *text;
        const char *word;
        Ranges marks;
    };
    const Case cases[] = {
        {2, "aaaa", "aa", {{0, 2}, {2, 4}}}, // never overlapping
        {2, "xAbx ab", "ab", {{1, 3}, {5, 7}}},
        {3, "ab abc ab_ (ab)", "ab", {{0, 2}, {12, 14}}},
        {2, "abc", "", {}},
        {3, "\xC3\xA9t\xC3\xA9 x \xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", {{0, 5}, {8, 13}}},
    };
    for (const Case &c : cases) {
        marker.SetMarkMode(c.mode);
        marker.SetMarkWord(QString::fromUtf8(c.word));
        editor.setAllText(QString::fromUtf8(c.text));
        editor.setSelectionPositions(0, 0);
        marker.Refresh(true);
        EXPECT_EQ(filled(), c.marks) << c.mode << " " << c.text;
    }
}

TEST_F(WordMarker, DisablingRemovesTheMarksAndEditsAreFollowed)
{
    marker.SetMarkMode(2);
    marker.SetMarkWord(QStringLiteral("ab"));
    editor.setAllText(QStringLiteral("ab ab"));
    marker.Refresh(true);
    ASSERT_EQ(filled().size(), 2u);
    marker.SetEnabled(false);
    EXPECT_TRUE(filled().empty());
    // While disabled, text changes mark nothing.
    editor.insertAt(QStringLiteral("ab "), 0, 0);
    marker.CaretChanged();
    EXPECT_TRUE(filled().empty());
    marker.SetEnabled(true);
    EXPECT_EQ(filled().size(), 3u);
    // A later edit is marked when Scintilla reports it.
    editor.insertAt(QStringLiteral(" ab"), 0, 8);
    QApplication::processEvents();
    marker.CaretChanged();
    EXPECT_EQ(filled().size(), 4u);
    // The paint styles: a frame for every occurrence.
    marker.SetPaintStyle(TVmWebWordMarker::psFrame);
    EXPECT_TRUE(filled().empty());
    EXPECT_EQ(framed().size(), 4u);
}

// Only lines on screen are marked; scrolling marks the new ones.
TEST_F(WordMarker, MarksFollowTheView)
{
    marker.SetMarkMode(2);
    marker.SetMarkWord(QStringLiteral("w"));
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("w\n");
    editor.setAllText(text);
    editor.setWordWrap(false);
    marker.Refresh(true);
    const Ranges top = filled();
    ASSERT_FALSE(top.empty());
    EXPECT_LT(top.size(), 200u);
    EXPECT_EQ(top.front().first, 0);
    editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 400L);
    marker.CaretChanged();
    const Ranges lower = filled();
    ASSERT_FALSE(lower.empty());
    EXPECT_EQ(lower.front().first, editor.positionAt(400, 0));
}

class WebServices : public ::testing::Test
{
protected:
    void SetUp() override { Services().WebLanguage = &services; }
    void TearDown() override { Services().WebLanguage = nullptr; }
    TVmWebDocumentHighlighters highlighters;
    TVmWebLanguageServices services{highlighters};
};

// The document window makes four markers, one per mode, and tells them of caret
// changes: selecting a word marks its other occurrences.
TEST_F(WebServices, DocumentWindowMarksTheSelectedWord)
{
    TSettingsStore settings;
    TMainChildForm form;
    form.SetSettings(&settings);
    form.resize(600, 400);
    form.show();
    ASSERT_EQ(form.WordMarkers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        auto *m = static_cast<TVmWebWordMarker *>(form.WordMarkers[size_t(i)].get());
        EXPECT_EQ(m->MarkMode(), i);
        EXPECT_EQ(m->BGColor(), i == 0 ? QColor(Qt::yellow) : QColor(0xFF, 0xFF, 0x00));
    }
    EditorControl *e = form.EditMemo;
    e->setAllText(QStringLiteral("$x = 1; echo $x;"));
    e->setSelectionPositions(0, 2);
    QApplication::processEvents();
    EXPECT_EQ(rangesOf(*e, EditorControl::FirstWordMarkIndicator + 1), (Ranges{{13, 15}}));
}

// The "Marker" switch stops the markers that follow the selected word and clears
// their marks; switched on again, the next selection is marked.
TEST_F(WebServices, MarkerSwitchDecidesWhetherTheSelectedWordIsMarked)
{
    TSettingsStore settings;
    TMainChildForm form;
    form.SetSettings(&settings);
    form.resize(600, 400);
    form.show();
    EditorControl *e = form.EditMemo;
    e->setAllText(QStringLiteral("$x = 1; echo $x;"));
    e->setSelectionPositions(0, 2);
    QApplication::processEvents();
    const int marks = EditorControl::FirstWordMarkIndicator + 1;
    ASSERT_EQ(rangesOf(*e, marks), (Ranges{{13, 15}}));
    settings.setValue(Settings::chkEditorMarker_Checked, false);
    e->setSelectionPositions(13, 15);
    QApplication::processEvents();
    EXPECT_EQ(rangesOf(*e, marks), Ranges{});
    EXPECT_EQ(rangesOf(*e, EditorControl::FirstWordMarkIndicator), Ranges{});
    settings.setValue(Settings::chkEditorMarker_Checked, true);
    e->setSelectionPositions(0, 2);
    QApplication::processEvents();
    EXPECT_EQ(rangesOf(*e, marks), (Ranges{{13, 15}}));
}

TEST_F(WebServices, LanguagesAtAPlace)
{
    EditorControl editor;
    editor.setHighlighter(highlighters.get(QStringLiteral("Intelligent highlighting")));
    editor.setAllText(QStringLiteral("<p style=\"color:red\">\n<?php echo 1; ?>\n<script>f();</script>"));
    struct Case
    {
        int line, column;
        TVmWebLanguageSet set;
    };
    // In front of "<?php" is PHP: the opener belongs to the block it opens.
    const Case cases[] = {{0, 1, 1u}, {0, 12, 2u}, {1, 8, 8u}, {1, 0, 8u}, {2, 9, 4u}, {2, 0, 1u}};
    for (const Case &c : cases)
        EXPECT_EQ(services.GetLanguagesAt(&editor, nullptr, QPoint(c.column, c.line)), c.set)
            << c.line << ":" << c.column;
    editor.setCaret(1, 8);
    EXPECT_EQ(services.GetLanguagesAtCaret(&editor, nullptr), 8u);
    // A plain editor has no web languages.
    EditorControl plain;
    plain.setAllText(QStringLiteral("<p>"));
    EXPECT_EQ(services.GetLanguagesAt(&plain, nullptr, QPoint(1, 0)), 0u);
}

} // namespace
