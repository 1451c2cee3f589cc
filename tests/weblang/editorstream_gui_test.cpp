// Token streams on an editor: started at any line, they give the tokens (kind, column,
// text and range word) a stream over the whole text gives from that line, although the
// editor has styled nothing yet.

#include "platform/ui/editorcontrol.h"
#include "testsupport.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/ui/vmwebeditorlines.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

namespace {

QByteArray describe(const TVmWebTokenizerInfo &t)
{
    return QByteArray::number(t.Line) + ":" + QByteArray::number(t.Column) + " " +
           QByteArray::number(t.Kind) + " " + QByteArray::number(t.Range, 16) + " " + t.Text;
}

} // namespace

TEST(EditorStreams, FromAnyLineAsFromTheStart)
{
    const QByteArray page =
        testsupport::readFile(QStringLiteral(VELMORA_FIXTURES "/weblang/editor/mixed.php"));
    // Comments, strings and heredocs that span lines, so a line's start state matters.
    const QByteArray text = page + "<?php\n/* a\n( b */\n$s = <<<EOT\n{ x\nEOT;\n?>\n" + page;
    for (const char *adapterName : {"php", "html"}) {
        SCOPED_TRACE(adapterName);
        TVmWebEngine engine;
        std::unique_ptr<TVmWebBase> editorAdapter = vmWebCreateAdapter(adapterName);
        editorAdapter->SetEngine(&engine);
        TVmWebEditorHighlighter highlighter(editorAdapter.get());
        EditorControl editor;
        editor.setHighlighter(&highlighter);
        editor.setAllText(QString::fromUtf8(text));

        std::unique_ptr<TVmWebBase> plainAdapter = vmWebCreateAdapter(adapterName);
        plainAdapter->SetEngine(&engine);
        const TVmWebStringLines plain = TVmWebStringLines::FromText(text);
        // From the bottom up: each start finds fewer lines styled than the one before.
        for (int line = plain.Count(); line >= 1; line -= 3) {
            SCOPED_TRACE(line);
            const TVmWebEditorLines lines(&editor, line - 1);
            IVmWebTokenStreamRef fromEditor =
                TVmWebEditorLines::CreateFromEditorAtLine(&editor, lines, line);
            ASSERT_NE(fromEditor, nullptr);
            IVmWebTokenStreamRef whole = TVmWebTokenizer::Create(&plain, 0, {1, 1}, plainAdapter.get());
            while (whole->GetToken().Line < line && whole->Next()) {
            }
            for (int i = 0; i < 40; ++i) {
                ASSERT_EQ(describe(fromEditor->GetToken()), describe(whole->GetToken()));
                const bool a = fromEditor->Next();
                const bool b = whole->Next();
                // The editor keeps an empty line after the final line break; the
                // whole-text lines end with the break.
                if (!b)
                    break;
                ASSERT_TRUE(a);
            }
        }
    }
}
