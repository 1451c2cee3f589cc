// The code parser on any text from each start language (the first byte picks it):
// no crash, no hang, and the same model when the same text is parsed again.

#include "fuzzsupport.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemodeldump.h"
#include "codeinsight/codeparser.h"
#include "weblang/vmwebtokenizer.h"

namespace {

QStringList parse(const QByteArray &text, int start)
{
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    TCodeFileContainer file(&manager);
    try {
        parser.Parse(TVmWebStringLines::FromText(text), &file, start);
    } catch (const ECodeError &) {
        // A refused file is an answer too; what was read so far is dumped.
    }
    return DumpCodeFile(&file, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const int start = in.take() % 4;
    const QByteArray text = in.rest();
    const QStringList first = parse(text, start);
    const QStringList second = parse(text, start);
    fuzz::check(first == second, "codeparser", QStringLiteral("two parses of one text differ"));
    return 0;
}
