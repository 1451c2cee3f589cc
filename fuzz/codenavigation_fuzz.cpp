// Declaration stepping and documentation blocks on any text: the first byte picks the
// start language, the next two the caret. Every target and block stays inside the lines,
// blocks come last first and their lines hold no line break, so writing them in their
// order leaves each one where it was meant to go.

#include "fuzzsupport.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codelinescanner.h"
#include "codeinsight/codenavigator.h"
#include "codeinsight/codeparser.h"
#include "weblang/vmwebtokenizer.h"

namespace {

void checkBlock(const TCodeDocBlock &block, const QByteArrayList &lines)
{
    fuzz::check(block.Line >= 0 && block.Line < lines.size(), "codenavigation",
                QStringLiteral("a block outside the lines"));
    for (const QString &line : block.Lines)
        fuzz::check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
                    "codenavigation", QStringLiteral("a block line holds a line break"));
}

void checkOrder(const QList<TCodeDocBlock> &blocks, const QByteArrayList &lines)
{
    for (int i = 0; i < blocks.size(); ++i) {
        checkBlock(blocks.at(i), lines);
        if (i > 0)
            fuzz::check(blocks.at(i).Line <= blocks.at(i - 1).Line, "codenavigation",
                        QStringLiteral("blocks out of order"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const int start = in.take() % 4;
    const int caretLine = in.take();
    const int caretColumn = in.take();
    const QByteArray text = in.rest();
    const TVmWebStringLines source = TVmWebStringLines::FromText(text);
    const QByteArrayList &lines = source.Lines;
    if (lines.isEmpty())
        return 0;

    TCodeItemManager manager;
    TCodeParser parser(&manager);
    TCodeFileContainer file(&manager);
    try {
        parser.Parse(source, &file, start);
    } catch (const ECodeError &) {
        // What was read so far is a model too.
    }

    TCodeLineScanner scanner;
    scanner.Scan(lines, start, 0, [&lines](const TCodeLineToken &t) {
        fuzz::check(t.Line >= 0 && t.Line < lines.size() && t.Start >= 0 && t.Length >= 0 &&
                        t.Start + t.Length <= lines.at(t.Line).size(),
                    "codenavigation", QStringLiteral("a token outside its line"));
        return true;
    });

    const QPoint caret(caretColumn, caretLine % lines.size());
    for (bool forward : {true, false}) {
        QPoint target;
        if (TCodeNavigator::FindDeclarationIn(&file, AllDeclarationKinds, caret, forward, target))
            fuzz::check(target.y() >= 0 && target.y() < lines.size() && target != caret,
                        "codenavigation", QStringLiteral("a step outside the lines"));
    }
    TCodeDocBlock block;
    if (TCodeNavigator::FunctionDocIn(&file, lines, start, caret, false, block))
        checkBlock(block, lines);
    if (TCodeNavigator::ClassDocIn(&file, lines, start, caret, {}, block))
        checkBlock(block, lines);
    checkOrder(TCodeNavigator::AllFunctionDocsIn(&file, lines, start, false), lines);
    checkOrder(TCodeNavigator::AllClassDocsIn(&file, lines, {}), lines);
    return 0;
}
