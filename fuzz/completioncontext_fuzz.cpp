// What completion reads of the text before the caret and of a file's comments, on any text:
// the name being typed is the end of the text, the PHP and script chain scans name only
// links before the caret within the lines they read, the keyword before the caret gives a
// known context, a declaration block, a selector or a place in markup gives a list whose
// accepted entries stay inside the line, and the to-do scan finds entries inside the lines
// it was given.

#include "fuzzsupport.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightcss.h"
#include "codeinsight/codeinsighthtml.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codephpitembuilder.h"
#include "codeinsight/codeuseritemscan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QChar typed(in.take());
    const QByteArray bytes = in.rest();
    const QString text = QString::fromUtf8(bytes);

    const QString ident = TCodePhpItemBuilder::IdentifierBefore(text);
    fuzz::check(text.endsWith(ident), "completioncontext",
                QStringLiteral("the typed name is not the end of the text"));
    // The chains before the end of the text (read as a page, and as its script) name only
    // what stands within the lines read.
    const QByteArrayList textLines = bytes.split('\n');
    const int caretY = int(textLines.size());
    const int caretX = int(textLines.last().size()) + 1;
    QByteArrayList scriptLines = textLines;
    scriptLines.first().prepend("<script>");
    const int scriptX = caretY == 1 ? caretX + 8 : caretX;
    for (const bool pop : {false, true}) {
        for (const bool script : {false, true}) {
            const int x = script ? scriptX : caretX;
            const TCodeCompletionChainRef scope =
                script ? TCodeInsightJs::BuildScope(scriptLines, x, caretY, pop)
                       : TCodeInsightPhp::BuildScope(textLines, x, caretY, pop);
            for (int i = 0; i < scope->Count(); ++i) {
                const QPoint at = scope->Position(i);
                fuzz::check(!scope->Name(i).isEmpty() && scope->Kind(i) <= cckIndex,
                            "completioncontext", QStringLiteral("an empty or unknown chain link"));
                fuzz::check(at.y() <= caretY && at.y() >= caretY - TCodeInsightPhp::ScopeLines &&
                                (at.y() < caretY || at.x() < x),
                            "completioncontext",
                            QStringLiteral("a chain link outside the lines read"));
            }
        }
    }
    const int keyword = TCodeInsightPhp::ContextAtCaret(textLines, caretX, caretY);
    fuzz::check(keyword >= TCodeInsightPhp::kcNone &&
                    keyword <= TCodeInsightPhp::kcInterfaceExtends,
                "completioncontext", QStringLiteral("an unknown keyword context"));

    TCodeInsightCss css;
    if (css.PrepareDeclaration(QChar(0), text) && css.FilteredCount() > 0) {
        QChar ch;
        const TCodeInsightEdit edit = css.Accept(0, ch, text, int(text.size()));
        fuzz::check(edit.Start >= 0 && edit.Start <= edit.End && edit.End <= text.size(),
                    "completioncontext", QStringLiteral("an accept outside its line"));
    }

    const auto acceptsInside = [&text](TCodeInsight &provider) {
        const int caret = int(text.size());
        for (int row = 0; row < qMin(provider.FilteredCount(), 8); ++row) {
            QChar ch = row % 2 ? QLatin1Char(' ') : QChar();
            const TCodeInsightEdit edit = provider.Accept(row, ch, text, caret);
            fuzz::check(edit.Start >= 0 && edit.Start <= edit.End && edit.End <= text.size(),
                        "completioncontext", QStringLiteral("an accept outside its line"));
            const int written = edit.Start + int(edit.Text.size());
            fuzz::check(edit.CaretLine > 0 || edit.Caret <= written, "completioncontext",
                        QStringLiteral("the caret after the written text"));
        }
    };
    TCodeInsightHtml html;
    html.OnGetAttribValues = [](const QString &, const QString &, QStringList &values) {
        values << QStringLiteral("one") << QStringLiteral("two-three");
    };
    for (const QChar how : {typed, QChar(0)}) {
        if (html.PrepareMarkup(how, text, {QStringLiteral("div"), QStringLiteral("p")}))
            acceptsInside(html);
    }
    if (css.PrepareSelector(QChar(0), text, {QStringLiteral("menu")}, {QStringLiteral("top")}))
        acceptsInside(css);

    TCodeItemManager manager;
    TCodeFileContainer file(&manager);
    const QByteArrayList lines = bytes.split('\n');
    TCodeUserItemScan(QStringLiteral("TODO:"), QString(), QStringLiteral("BUG:"),
                      QStringLiteral("FIX"))
        .Scan(lines, &file);
    if (file.UserItems) {
        for (const TProjectItemEntry &e : file.UserItems->Entries)
            fuzz::check(e.Y >= 1 && e.Y <= lines.size() && e.X >= 2, "completioncontext",
                        QStringLiteral("a to-do entry outside the lines"));
    }
    return 0;
}
