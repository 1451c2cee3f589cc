#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorexporter.h"
#include "platform/ui/editorlexer.h"

#include "testsupport.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small language with state across lines: "/*" opens a comment that "*/" closes.
// Attribute 0 is code, 1 is comment.
class CommentHighlighter : public IEditorHighlighter
{
public:
    int attributeCount() const override { return 2; }
    QString attributeName(int index) const override
    {
        return index == 0 ? QStringLiteral("Code") : QStringLiteral("Comment");
    }
    TEditorTextStyle attributeStyle(int index) const override
    {
        TEditorTextStyle s;
        s.foreground = index == 0 ? Qt::black : Qt::darkGreen;
        s.italic = index == 1;
        return s;
    }
    uint32_t resetRange() const override { return 0; }
    void setRange(uint32_t range) override { m_range = range; }
    void setLine(const char *utf8, int length, int) override
    {
        m_line = QByteArray(utf8, length);
        m_pos = 0;
        next();
    }
    bool eol() const override { return m_eol; }
    void next() override
    {
        m_eol = m_pos >= m_line.size();
        if (m_eol)
            return;
        m_start = m_pos;
        m_attr = int(m_range);
        const QByteArray stop = m_range ? "*/" : "/*";
        const qsizetype at = m_line.indexOf(stop, m_pos);
        if (at == m_pos) {
            m_pos += 2;
            m_attr = 1;
            m_range = m_range ? 0 : 1;
        } else {
            m_pos = at < 0 ? m_line.size() : at;
        }
    }
    int tokenStart() const override { return int(m_start); }
    int tokenLength() const override { return int(m_pos - m_start); }
    int tokenAttribute() const override { return m_attr; }
    uint32_t range() const override { return m_range; }

private:
    QByteArray m_line;
    qsizetype m_pos = 0;
    qsizetype m_start = 0;
    uint32_t m_range = 0;
    int m_attr = 0;
    bool m_eol = true;
};

QString manyLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1 code").arg(i);
    return lines.join(u'\n');
}

class EditorControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<EditorControl>();
        editor->resize(600, 400);
    }
    int styleOfLine(int line) { return editor->styleAt(editor->positionAt(line, 2)); }

    CommentHighlighter highlighter;
    std::unique_ptr<EditorControl> editor;
};

} // namespace

TEST_F(EditorControlTest, RestyleStopsAtFirstUnchangedRangeWord)
{
    editor->setHighlighter(&highlighter);
    editor->setAllText(manyLines(1000));
    editor->styleAll();
    EditorLexer *lexer = editor->highlighterLexer();
    const int comment = EditorLexer::styleOfAttribute(1);
    const int code = EditorLexer::styleOfAttribute(0);
    ASSERT_EQ(styleOfLine(999), code);

    // An edit that leaves the line's state alone rescans that line only.
    lexer->resetScannedLines();
    editor->setLineText(500, QStringLiteral("changed code"));
    editor->styleAll();
    EXPECT_LE(lexer->scannedLines(), 2);
    EXPECT_EQ(styleOfLine(999), code);

    // Opening a comment changes every following line's state.
    lexer->resetScannedLines();
    editor->setLineText(500, QStringLiteral("open /* here"));
    editor->styleAll();
    EXPECT_GE(lexer->scannedLines(), 499);
    EXPECT_EQ(styleOfLine(999), comment);
    EXPECT_EQ(editor->lineRange(999), 1u);
    EXPECT_EQ(styleOfLine(499), code);

    // Closing it two lines further on stops the rescan right after the closing line.
    lexer->resetScannedLines();
    editor->setLineText(502, QStringLiteral("*/ closed"));
    editor->styleAll();
    EXPECT_EQ(styleOfLine(501), comment);
    EXPECT_EQ(styleOfLine(999), code);
    EXPECT_EQ(editor->lineRange(999), 0u);

    // Edits at two places: the second is not skipped over by the first's early stop.
    lexer->resetScannedLines();
    editor->setLineText(100, QStringLiteral("plain"));
    editor->setLineText(900, QStringLiteral("x /* y"));
    editor->styleAll();
    EXPECT_EQ(styleOfLine(950), comment);
    EXPECT_LT(lexer->scannedLines(), 300);
}

// A highlighter set on a long text styles what shows (and some lines below) at once; the
// rest comes when asked for, carried on from the styled lines.
TEST_F(EditorControlTest, AHighlighterSetOnALongTextStylesWhatShowsFirst)
{
    editor->setAllText(QStringLiteral("code\nopen /* here\n") + manyLines(20000));
    editor->setHighlighter(&highlighter);
    EditorLexer *lexer = editor->highlighterLexer();
    EXPECT_GT(lexer->scannedLines(), 2);
    EXPECT_LT(lexer->scannedLines(), 10000);
    EXPECT_EQ(styleOfLine(0), EditorLexer::styleOfAttribute(0));
    EXPECT_EQ(styleOfLine(2), EditorLexer::styleOfAttribute(1));
    editor->styleAll();
    EXPECT_EQ(styleOfLine(20001), EditorLexer::styleOfAttribute(1));
    EXPECT_EQ(editor->lineRange(20001), 1u);
}

// Going to the end of a long text paints at once: painting styles a slice of the text
// above, and the rest is styled while the window idles, each line from the state the
// line before it ended in.
TEST_F(EditorControlTest, ALongTextIsStyledASliceAtATimeWhileTheWindowIdles)
{
    // More lines than one slice may ever take.
    constexpr int kLines = 200000;
    // Unwrapped, as by default: wrapping styles the lines it measures.
    editor->setWordWrap(false);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->setAllText(QStringLiteral("code\nopen /* here\n") + manyLines(kLines));
    editor->setHighlighter(&highlighter);
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, length);
    editor->viewport()->repaint();
    const auto endStyled = [this] {
        return editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    };
    EXPECT_LT(endStyled(), editor->positionAt(kLines / 2, 0));
    ASSERT_TRUE(testsupport::waitFor([&] { return endStyled() >= length; }));
    EXPECT_EQ(styleOfLine(kLines + 1), EditorLexer::styleOfAttribute(1));
    EXPECT_EQ(editor->lineRange(kLines + 1), 1u);
}

// A Replace All goes in as one quiet replacement of the lines from the first hit to the
// last, and its Undo as one quiet step; wrapping again and the view going back to its
// place afterwards ask for styles. After each, and after separate replacements and their
// Undo, every line has the styles a fresh styling of the same text gives.
TEST_F(EditorControlTest, StylesAfterAQuietReplaceAndItsUndoAreThoseOfAFreshStyling)
{
    QStringList lines{QStringLiteral("<?php"), QStringLiteral("code x")};
    for (int i = 0; i < 3000; ++i) {
        lines << QStringLiteral("code x %1").arg(i) << QStringLiteral("/* comment x")
              << QStringLiteral("still x %1").arg(i) << QStringLiteral("x */ code x");
    }
    const QString original = lines.join(u'\n');
    QString replaced = original;
    replaced.replace(u'x', QStringLiteral("zz"));

    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->setAllText(original);
    editor->setHighlighter(&highlighter);
    editor->styleAll();
    // What the user looked at last: the end of the text.
    editor->setCaret(editor->lineCount() - 1, 0);
    QCoreApplication::processEvents();

    const auto stylesOf = [](EditorControl &e) {
        e.styleAll();
        const long length = e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        QByteArray styles(qsizetype(length), 0);
        for (long at = 0; at < length; ++at)
            styles[qsizetype(at)] = char(e.styleAt(at));
        return styles;
    };
    const auto expectFreshStyles = [&](const char *what) {
        SCOPED_TRACE(what);
        EditorControl fresh;
        fresh.setHighlighter(&highlighter);
        fresh.setAllText(editor->allText());
        const QByteArray expected = stylesOf(fresh);
        // Painting asks for what shows; the rest as a caller asks.
        editor->viewport()->repaint();
        QCoreApplication::processEvents();
        const QByteArray styles = stylesOf(*editor);
        ASSERT_EQ(styles.size(), expected.size());
        qsizetype differs = 0;
        while (differs < styles.size() && styles[differs] == expected[differs])
            ++differs;
        EXPECT_EQ(differs, styles.size())
            << "first wrong style on line "
            << editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(differs));
    };

    // From the hit on line 1 to the last line's end, as the search joins them.
    const long start = editor->positionAt(1, 0);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const QByteArray texts = replaced.toUtf8().sliced(start);
    editor->replaceInLines(texts, {{start, end, 0, texts.size()}}, true);
    editor->setSelectionPositions(start + 6, start + 6);
    ASSERT_EQ(editor->allText(), replaced);
    expectFreshStyles("after the replacement");

    editor->setCaret(editor->lineCount() - 1, 0);
    QCoreApplication::processEvents();
    editor->undo();
    ASSERT_EQ(editor->allText(), original);
    expectFreshStyles("after its undo");

    editor->redo();
    ASSERT_EQ(editor->allText(), replaced);
    expectFreshStyles("after its redo");
    editor->undo();

    // Separate replacements, some of them adding lines, and their Undo: the highlighter
    // hears of each.
    const QByteArray bytes = original.toUtf8();
    QByteArray separateTexts;
    QList<EditorControl::Replacement> pieces;
    for (qsizetype at = bytes.indexOf('x'); at >= 0; at = bytes.indexOf('x', at + 1)) {
        const QByteArray text = pieces.size() % 7 == 3 ? "z\nz" : "zz";
        pieces.append({long(at), long(at + 1), separateTexts.size(), text.size()});
        separateTexts += text;
    }
    editor->replaceInLines(separateTexts, pieces, false);
    ASSERT_GT(editor->lineCount(), lines.size());
    expectFreshStyles("after separate replacements");
    editor->setCaret(editor->lineCount() - 1, 0);
    editor->undo();
    ASSERT_EQ(editor->allText(), original);
    expectFreshStyles("after their undo");
}

TEST_F(EditorControlTest, InsertedLinesKeepStatesOfFollowingLines)
{
    editor->setHighlighter(&highlighter);
    editor->setAllText(QStringLiteral("a\n/* b\nc\nd */\ne"));
    editor->styleAll();
    EXPECT_EQ(editor->lineRange(2), 1u);
    editor->setCaret(2, 0);
    editor->insertAtCaret(QStringLiteral("new\nlines\n"));
    editor->styleAll();
    EXPECT_EQ(editor->lineRange(2), 1u);
    EXPECT_EQ(editor->lineRange(4), 1u);
    EXPECT_EQ(editor->lineRange(5), 0u);
    EXPECT_EQ(styleOfLine(6), EditorLexer::styleOfAttribute(0));
}

TEST_F(EditorControlTest, InsertionIsOneUndoStep)
{
    editor->setAllText(QStringLiteral("start"));
    EXPECT_FALSE(editor->modified());
    editor->setCaret(0, 5);
    editor->insertAtCaret(QStringLiteral(" one\ntwo\nthree"));
    EXPECT_TRUE(editor->modified());
    EXPECT_EQ(editor->lineCount(), 3);
    editor->undo();
    EXPECT_EQ(editor->allText(), QStringLiteral("start"));
    EXPECT_FALSE(editor->modified());
    editor->redo();
    EXPECT_EQ(editor->lineText(2), QStringLiteral("three"));

    // A block around several edits undoes as one.
    editor->beginUndoBlock();
    editor->setLineText(0, QStringLiteral("A"));
    editor->setLineText(1, QStringLiteral("B"));
    editor->endUndoBlock();
    editor->undo();
    EXPECT_EQ(editor->lineText(0), QStringLiteral("start one"));
    EXPECT_EQ(editor->lineText(1), QStringLiteral("two"));
}

TEST_F(EditorControlTest, MarksAndBookmarksMoveWithTheText)
{
    editor->setAllText(manyLines(30));
    editor->setBookmark(3, 10);
    const int error = editor->addMark(13, 20);
    ASSERT_GE(error, 0);
    EXPECT_TRUE(editor->hasMark(13, 20));

    editor->setCaret(2, 0);
    editor->insertAtCaret(QStringLiteral("x\ny\nz\n"));
    EXPECT_EQ(editor->bookmarkLine(3), 13);
    EXPECT_EQ(editor->markLine(error), 23);
    EXPECT_EQ(editor->linesWithMark(13), QList<int>{23});

    // Setting a bookmark number again moves it; clearing removes it.
    editor->setBookmark(3, 1);
    EXPECT_EQ(editor->linesWithMark(3), QList<int>{1});
    EXPECT_TRUE(editor->gotoBookmark(3));
    EXPECT_EQ(editor->caretLine(), 1);
    editor->clearBookmark(3);
    EXPECT_EQ(editor->bookmarkLine(3), -1);
    EXPECT_FALSE(editor->gotoBookmark(3));
    EXPECT_EQ(editor->addMark(99, 1), -1);
}

TEST_F(EditorControlTest, SharedViewEditsTheSameDocument)
{
    editor->setAllText(QStringLiteral("one"));
    std::unique_ptr<EditorControl> hidden(editor->createSharedView());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->allText(), QStringLiteral("one"));
    editor->setCaret(0, 3);
    editor->insertAtCaret(QStringLiteral(" two"));
    EXPECT_EQ(hidden->allText(), QStringLiteral("one two"));
    hidden->addMark(13, 0);
    EXPECT_TRUE(editor->hasMark(13, 0)); // marks belong to the document
}

TEST_F(EditorControlTest, IndicatorsCoverByteRanges)
{
    editor->setAllText(QStringLiteral("h\u00e9llo world"));
    // "world" starts at byte 7 because "é" takes two bytes.
    editor->setIndicatorRange(EditorControl::FirstWordMarkIndicator + 1, 0, 7, 12);
    EXPECT_TRUE(editor->hasIndicatorAt(EditorControl::FirstWordMarkIndicator + 1,
                                       editor->positionAt(0, 8)));
    EXPECT_FALSE(editor->hasIndicatorAt(EditorControl::FirstWordMarkIndicator + 1,
                                        editor->positionAt(0, 2)));
    editor->clearIndicator(EditorControl::FirstWordMarkIndicator + 1);
    EXPECT_FALSE(editor->hasIndicatorAt(EditorControl::FirstWordMarkIndicator + 1,
                                        editor->positionAt(0, 8)));
}

TEST_F(EditorControlTest, KeyBindingsLeaveTheMainWindowsShortcuts)
{
    QsciCommandSet *commands = editor->standardCommands();
    EXPECT_EQ(commands->find(QsciCommand::Redo)->key(), (Qt::CTRL | Qt::Key_Y).toCombined());
    EXPECT_EQ(commands->find(QsciCommand::LineDelete)->key(),
              (Qt::SHIFT | Qt::ALT | Qt::Key_Backspace).toCombined());
    for (QsciCommand *c : commands->commands()) {
        EXPECT_NE(c->key(), (Qt::CTRL | Qt::Key_A).toCombined()) << c->description().toStdString();
        EXPECT_NE(c->key(), (Qt::CTRL | Qt::Key_C).toCombined()) << c->description().toStdString();
    }
}

// The joiners and direction marks some scripts are typed with are text like any
// letter: a key that gives one puts it in at the caret, over the selection.
TEST_F(EditorControlTest, FormatCharactersTypedGoIn)
{
    for (const char16_t format : {u'\u200C', u'\u200D', u'\u200E', u'\u200F', u'\u2066'}) {
        editor->setAllText(QStringLiteral("abc"));
        editor->setCaret(0, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(format)));
        QApplication::sendEvent(editor.get(), &press);
        EXPECT_EQ(editor->allText(), QStringLiteral("a") + QChar(format) + QStringLiteral("bc"))
            << int(format);
        EXPECT_EQ(editor->caretColumn(), 1 + 3) << "after the character's three bytes";
        // Over a selection, as a letter would.
        editor->selectAll();
        QApplication::sendEvent(editor.get(), &press);
        EXPECT_EQ(editor->allText(), QString(QChar(format)));
    }
    // A read-only text takes none.
    editor->setAllText(QStringLiteral("abc"));
    editor->setReadOnly(true);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u200C"));
    QApplication::sendEvent(editor.get(), &press);
    EXPECT_EQ(editor->allText(), QStringLiteral("abc"));
}

// Until an assistive technology is active the editor follows nothing for it, however
// it is typed in and moved about: its accessible interface has no text to count.
// (A reader starting later gets the full one: the screen reader tests in the app.)
TEST_F(EditorControlTest, NoTextIsFollowedWithoutAReader)
{
    ASSERT_FALSE(QAccessible::isActive());
    editor->setAllText(QStringLiteral("\u00e9t\u00e9\nline two"));
    editor->show();
    editor->setFocus();
    editor->setCaret(1, 0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor.get(), &press);
    editor->setCaret(0, 2);

    for (const bool readOnly : {false, true}) {
        editor->setReadOnly(readOnly);
        QAccessibleInterface *quiet = QAccessible::queryAccessibleInterface(editor.get());
        ASSERT_NE(quiet, nullptr);
        EXPECT_EQ(quiet->role(), QAccessible::EditableText);
        EXPECT_EQ(quiet->textInterface(), nullptr);
        EXPECT_EQ(quiet->state().editable, !readOnly);
        EXPECT_EQ(quiet->state().readOnly, readOnly);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(editor.get()), quiet) << "kept, not remade";
    }
}

// The component counts characters from the document's start at every insert and delete;
// its count (and ours) comes from the line index and gives what the component's own walk
// gives: multi-byte characters, invalid bytes, CRLF, after edits and their undo.
TEST_F(EditorControlTest, CharacterCountsOfLongSpansComeFromTheLineIndex)
{
    ASSERT_TRUE(EditorControl::countsCharactersByLines());
    QByteArray text;
    for (int i = 0; i < 400; ++i) {
        text += "plain ascii line " + QByteArray::number(i) + "\n";
        text += "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end\r\n";
        text += "bad \xFF lead, stray \x80 continuation, cut \xE2\x82\n";
    }
    text += QByteArray(6000, 'w') + "\xC3\xA9" + QByteArray(6000, 'v');
    editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.constData());
    // The component's walk, in pieces short enough to be its own: a line at a time.
    const auto walked = [this](long from, long to) {
        long count = 0;
        for (long at = from; at < to;) {
            const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, at);
            const long next = std::min(
                to, editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
            for (long piece = at; piece < next;) {
                long end = std::min(next, piece + 1000);
                while (end < next && (editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, end) &
                                      0xC0) == 0x80)
                    ++end;
                count += editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, piece, end);
                piece = end;
            }
            at = next;
        }
        return count;
    };
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long lastLine = editor->lineCount() - 1;
        const long longLine = editor->positionAt(int(lastLine), 0);
        for (const auto &[from, to] :
             {std::pair{0L, length}, std::pair{0L, length / 2}, std::pair{7L, length - 3},
              std::pair{0L, longLine + 5}, std::pair{longLine + 10, length - 1},
              std::pair{length / 3, length / 3 * 2}}) {
            SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
            EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, from, to),
                      walked(from, to));
        }
    };
    check("as set");
    editor->setCaret(200, 3);
    editor->insertAtCaret(QStringLiteral("\u00e9\u20ac\U0001F600\nnew line\n"));
    editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 5000L, 300L);
    check("after an insert and a delete");
    editor->undo();
    editor->undo();
    check("after their undo");
}

// Styling the line typed in reads that line only: the rest of the text stays where it
// is (a pass over it at every key in a large file).
TEST_F(EditorControlTest, StylingATypedLineLeavesTheRestOfTheTextInPlace)
{
    editor->setHighlighter(&highlighter);
    editor->setAllText(manyLines(20000));
    editor->styleAll();
    editor->setCaret(10000, 4);
    editor->insertAtCaret(QStringLiteral("/*"));
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, editor->positionAt(10000, 0),
                          editor->positionAt(10001, 0));
    EXPECT_LE(editor->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION), caret);
    EXPECT_EQ(editor->styleAt(caret - 1), EditorLexer::styleOfAttribute(1));
    EXPECT_EQ(editor->lineRange(10000), 1u);
    editor->styleAll();
    EXPECT_EQ(styleOfLine(19999), EditorLexer::styleOfAttribute(1));
}

// Letters whose code ends in the byte of a line break ("\u010D" is c with caron) are
// letters: typed as a key or through an input method, they never indent their line;
// a line break still does.
TEST_F(EditorControlTest, LettersNeverIndentTheirLine)
{
    ASSERT_TRUE(editor->autoIndent());
    const auto byKey = [this](const QString &text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(editor.get(), &press);
    };
    const auto byInputMethod = [this](const QString &text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor.get(), &commit);
    };
    for (const char16_t letter : {u'\u010D', u'\u010A', u'\u020D', u'\u0D0A', u'\u00E9'}) {
        for (const auto &[how, type] :
             {std::pair{"key", std::function<void(const QString &)>(byKey)},
              std::pair{"input method", std::function<void(const QString &)>(byInputMethod)}}) {
            SCOPED_TRACE(std::to_string(int(letter)) + " by " + how);
            editor->setAllText(QStringLiteral("  */\n"));
            editor->setCaret(1, 0);
            type(QString(QChar(letter)));
            EXPECT_EQ(editor->lineText(1), QString(QChar(letter)));
            EXPECT_TRUE(editor->autoIndent());
        }
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    editor->setAllText(QStringLiteral("  x"));
    editor->setCaret(0, 3);
    QApplication::sendEvent(editor.get(), &enter);
    EXPECT_EQ(editor->allText(), QStringLiteral("  x\n  "));
}

namespace {

QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

} // namespace

// The exports keep every character and the styles the editor shows; tidy accepts the
// HTML and unrtf reads the text back out of the RTF.
TEST_F(EditorControlTest, ExportsKeepTextAndStyles)
{
    editor->setHighlighter(&highlighter);
    const QString text = QStringLiteral(
        "<?php /* caf\u00e9 {braces} \\back\n & \"quotes\" */ $x = 1; \u2713\n\tend");
    editor->setAllText(text);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QByteArray html = EditorExporter::ToHtml(editor.get(), "a <title>");
    EXPECT_TRUE(html.contains("font-style: italic;"));
    const QString htmlPath = writeTemp(dir, "e.html", html);
    const auto tidy = testsupport::run("tidy", {"-q", "-e", htmlPath});
    EXPECT_LT(tidy.exitCode, 2) << tidy.err.constData();
    EXPECT_FALSE(tidy.err.contains("Error:")) << tidy.err.constData();
    const auto htmlText = testsupport::run("python3", {"-c",
        "import html,re,sys;d=open(sys.argv[1],encoding='utf-8').read();"
        "m=re.search(r'<pre>(.*)</pre>',d,re.S);"
        "sys.stdout.write(html.unescape(re.sub(r'<[^>]+>','',m.group(1))))", htmlPath});
    EXPECT_EQ(QString::fromUtf8(htmlText.out), text);

    const QString rtfPath = writeTemp(dir, "e.rtf", EditorExporter::ToRtf(editor.get()));
    // unrtf's plain-text mode prints "?" for every non-ASCII character, so the text is
    // read back from its HTML mode, which decodes them.
    const auto rtf = testsupport::run("sh", {"-c",
        "unrtf --html --nopict \"$1\" | python3 -c \"import html,re,sys;"
        "d=sys.stdin.read();b=re.search(r'<body>(.*)</body>',d,re.S).group(1);"
        "b=re.sub(r'<br>\\\\n?','\\\\n',b);"
        "sys.stdout.write(html.unescape(re.sub(r'<[^>]+>','',b)))\"", "sh", rtfPath});
    ASSERT_TRUE(rtf.finished);
    QString rtfText = QString::fromUtf8(rtf.out);
    rtfText.replace(QChar(0xA0), u' ');
    for (const QString &line : text.split(u'\n'))
        EXPECT_TRUE(rtfText.contains(line.trimmed())) << qPrintable(line) << "\n"
                                                      << qPrintable(rtfText);

    const QByteArray latex = EditorExporter::ToLatex(editor.get());
    EXPECT_TRUE(latex.contains("\\textit{"));
    EXPECT_TRUE(latex.contains("\\{braces\\}"));
    EXPECT_TRUE(latex.contains("\\textbackslash{}back"));
}
