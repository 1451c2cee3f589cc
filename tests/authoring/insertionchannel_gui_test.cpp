// The insertion channel on a real editor: what it writes, where the caret and the
// selection end, one undo step a call, the document's line breaks, and nothing
// without a document; then the channel the real main window registers.
#include "app/api/documenthost.h"
#include "app/api/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/ui/insertionchannel.h"
#include "authoring/ui/registerauthoringpart.h"
#include "platform/ui/editorcontrol.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <Qsci/qsciscintillabase.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Drives an insertion channel against a real Scintilla editor, then against the channel that the
// main window registers. In the fixture the channel reaches its editor and the XHTML mode through
// two callbacks that read members, so a test changes the surroundings by assigning to them. A test
// sets text and a selection in bytes, calls the channel and reads text, caret and anchor back from
// the editor. Undo steps are counted by undoing and then asking whether anything is left, which
// works because setting the start text leaves no step behind.
class ChannelEditor : public ::testing::Test
{
protected:
    EditorControl editor;
    // A test sets this to null to stand for no open document; the channel's callback reads it when
    // it is called, so no new channel is needed.
    EditorControl *active = &editor;
    bool xhtml = false;
    TInsertionChannel channel{[this] { return active; }, [this] { return xhtml; }};

    void SetUp() override
    {
        // Scintilla's default line end mode depends on the platform, while the expected texts
        // below hold "\n", so the mode is fixed here.
        editor.SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_LF);
    }
    // Sets the text with the selection from anchor to caret, given as byte positions.
    void start(const QString &text, long anchor, long caret)
    {
        editor.setAllText(text);
        editor.setSelectionPositions(anchor, caret);
    }
    // Goes through UTF-8 because Scintilla positions count bytes: in "one ÿ two" the text " two"
    // starts at character 5 but at byte 6. Gives the first occurrence, or -1 when there is none.
    long positionOf(const QString &text) const
    {
        return long(editor.allText().toUtf8().indexOf(text.toUtf8()));
    }
    long caret() const { return long(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)); }
    long anchor() const { return long(editor.SendScintilla(QsciScintillaBase::SCI_GETANCHOR)); }
    void undo() { editor.SendScintilla(QsciScintillaBase::SCI_UNDO); }
    bool canUndo() const { return editor.SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0; }
};
} // namespace

TEST_F(ChannelEditor, WrapKeepsAMultiLineNonAsciiSelectionSelected)
{
    const QString text = QStringLiteral("před\nžluťoučký kůň\nÚpěl ďábelské\nódy");
    const QString selected = QStringLiteral("kůň\nÚpěl");
    // The selection runs from byte 20 to byte 32, while the same text covers characters 15 to 23,
    // so mixing up the two counts would show.
    const long s = long(text.toUtf8().indexOf(selected.toUtf8()));
    const long e = s + long(selected.toUtf8().size());
    start(text, s, e);
    channel.WrapSelection(QStringLiteral("<div class=\"ü\">\n  <p>"),
                          QStringLiteral("</p>\n</div>"));

    EXPECT_EQ(editor.allText(), QStringLiteral("před\nžluťoučký <div class=\"ü\">\n  <p>kůň\nÚpěl"
                                               "</p>\n</div> ďábelské\nódy"));
    EXPECT_EQ(editor.selectedText(), selected);
    // The caret stands at the start of the old text.
    EXPECT_EQ(caret(), positionOf(selected));
    // The selection ends up reversed: start() put the anchor in front of the caret, the wrap
    // leaves it behind.
    EXPECT_GT(anchor(), caret());

    undo();
    EXPECT_EQ(editor.allText(), text);
    EXPECT_FALSE(canUndo()) << "both halves go in one step";
}

TEST_F(ChannelEditor, WrapWithoutSelectionPutsTheCaretBetween)
{
    struct Case
    {
        const char *open;
        const char *close;
        const char *result;
        // Comparing the rest of the document shows the caret's place without a byte position
        // worked out for each case.
        const char *caretBefore; // the text right of the caret afterwards
    };
    const Case cases[] = {
        {"<b>", "</b>", "ab<b></b>c", "</b>c"},
        // An empty opening text leaves the caret in front of the closing one.
        {"", " {\n\t\n}", "ab {\n\t\n}c", " {\n\t\n}c"},
        {"<br />", "", "ab<br />c", "c"},
        {"", "", "abc", "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.open);
        // Each case starts afresh with the caret between "b" and "c".
        start(QStringLiteral("abc"), 2, 2);
        channel.WrapSelection(QString::fromUtf8(c.open), QString::fromUtf8(c.close));
        EXPECT_EQ(editor.allText(), QString::fromUtf8(c.result));
        EXPECT_FALSE(editor.hasSelection());
        EXPECT_EQ(editor.allText().toUtf8().mid(caret()), QByteArray(c.caretBefore));
    }
}

TEST_F(ChannelEditor, InsertReplacesTheSelectionInOneUndoStep)
{
    // "ÿ" takes two bytes in UTF-8, so 4 to 6 covers one character.
    start(QStringLiteral("one ÿ two"), 4, 6); // "ÿ" selected
    channel.MemoInsert(QStringLiteral("<img src=\"é.png\">"));
    EXPECT_EQ(editor.allText(), QStringLiteral("one <img src=\"é.png\"> two"));
    EXPECT_EQ(caret(), positionOf(QStringLiteral(" two")));
    EXPECT_FALSE(editor.hasSelection());

    // Typing afterwards is a step of its own.
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, "x");
    // The first undo takes back only the typed "x"; the second takes back the whole replacement,
    // both the removed "ÿ" and the inserted tag.
    undo();
    EXPECT_EQ(editor.allText(), QStringLiteral("one <img src=\"é.png\"> two"));
    undo();
    EXPECT_EQ(editor.allText(), QStringLiteral("one ÿ two"));
    EXPECT_FALSE(canUndo());

    // Nothing to insert, nothing done.
    channel.MemoInsert(QString());
    // The undos above emptied the history, so even an empty step recorded by this call would show.
    EXPECT_FALSE(canUndo());
}

TEST_F(ChannelEditor, ReplaceAllIsOneStepWithTheCaretAtTheEnd)
{
    start(QStringLiteral("a {\n  color: red;\n}\n"), 3, 3);
    channel.MemoInsertAll(QStringLiteral("a{color:red}"));
    EXPECT_EQ(editor.allText(), QStringLiteral("a{color:red}"));
    // "a{color:red}" is 12 bytes long, so 12 is the end of the new text; the old caret position 3
    // is not kept.
    EXPECT_EQ(caret(), 12);
    undo();
    EXPECT_EQ(editor.allText(), QStringLiteral("a {\n  color: red;\n}\n"));
    EXPECT_FALSE(canUndo());
}

TEST_F(ChannelEditor, TextsTakeTheDocumentsLineBreaks)
{
    // Replaces the LF mode from SetUp, so that a break left unconverted differs from the expected
    // text.
    editor.SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_CRLF);
    channel.SetIndentLines({QStringLiteral("\t"), QStringLiteral("  ")});
    EXPECT_EQ(channel.LineBreak(), "\r\n");
    // The indent lines are joined with the document's break: a tab, CRLF, two blanks.
    EXPECT_EQ(channel.IndentText(), "\t\r\n  ");

    start(QStringLiteral("x\r\nab\r\ny"), 3, 5); // "ab"
    // A lone "\n" and a lone "\r" both have to become one CRLF.
    channel.WrapSelection(QStringLiteral("<ul>\n<li>"), QStringLiteral("</li>\r</ul>"));
    EXPECT_EQ(editor.allText(), QStringLiteral("x\r\n<ul>\r\n<li>ab</li>\r\n</ul>\r\ny"));
    EXPECT_EQ(editor.selectedText(), "ab");

    // "ab" is still selected after the wrap, so this replaces it. The "\r\n" inside must stay one
    // break and not become two.
    channel.MemoInsert(QStringLiteral("1\n2\r\n3"));
    EXPECT_EQ(editor.allText(), QStringLiteral("x\r\n<ul>\r\n<li>1\r\n2\r\n3</li>\r\n</ul>\r\ny"));
}

TEST_F(ChannelEditor, NothingHappensWithoutAWritableDocument)
{
    // Everything is selected, so an insertion that got through would change the text visibly.
    start(QStringLiteral("text"), 0, 4);
    editor.setReadOnly(true);
    channel.MemoInsert(QStringLiteral("x"));
    channel.MemoInsertAll(QStringLiteral("x"));
    channel.WrapSelection(QStringLiteral("<b>"), QStringLiteral("</b>"));
    EXPECT_EQ(editor.allText(), "text");
    editor.setReadOnly(false);

    active = nullptr;
    EXPECT_FALSE(channel.HasDocument());
    channel.MemoInsert(QStringLiteral("x"));
    channel.MemoInsertAll(QStringLiteral("x"));
    channel.WrapSelection(QStringLiteral("<b>"), QStringLiteral("</b>"));
    EXPECT_EQ(editor.allText(), "text");
    EXPECT_EQ(channel.SelectedText(), QString());
    // With no editor to ask, the channel falls back to "\n".
    EXPECT_EQ(channel.LineBreak(), "\n");
    EXPECT_FALSE(canUndo());
}

// The main window's channel writes into whichever document is active, and its
// indentation comes from the program's data folder.
TEST(ChannelInMainWindow, WritesIntoTheActiveDocument)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    // The pointer is static and outlives the test, so it is cleared at the end, after the inner
    // block has destroyed the window that may still ask.
    TMainChildForm::SetPrompts(&prompts);
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    // The window gets this folder as its program folder; the indentation checked below is read
    // from the copied file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/tab.dat"),
                            dir.filePath(QStringLiteral("Data/tab.dat"))));
    {
        auto form = std::make_unique<TMainForm>(dir.path());
        // The part is registered before Create, and the channel is fetched from the services only
        // afterwards.
        RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
        IInsertionChannel *channel = form->Services().Insertion;
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->IndentText(), "\t");
        EXPECT_FALSE(channel->HasDocument());
        // With no document the text is dropped, not kept for later: the documents opened next hold
        // only their own text.
        channel->MemoInsert(QStringLiteral("lost"));

        IHostDocument *first = form->DocumentHost().NewDocument(QStringLiteral("a.html"), "1");
        IHostDocument *second = form->DocumentHost().NewDocument(QStringLiteral("b.html"), "2");
        ASSERT_TRUE(first && second);
        // Activated explicitly, so the result does not depend on which document is in front after
        // two were created.
        form->DocumentHost().Activate(first);
        EXPECT_TRUE(channel->HasDocument());
        first->Editor()->setSelectionPositions(1, 1);
        channel->MemoInsert(QStringLiteral("<hr>"));
        EXPECT_EQ(first->Editor()->allText(), "1<hr>");
        EXPECT_EQ(second->Editor()->allText(), "2");
        form->Documents->CloseAll();
    }
    TMainChildForm::SetPrompts(nullptr);
}
