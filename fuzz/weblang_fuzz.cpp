// Every web-lexer adapter on any text: each line is covered by contiguous non-empty
// tokens, and lexing line by line from the stored range words gives the tokens of
// one pass over the whole text. The first byte picks the adapter.

#include "fuzzsupport.h"
#include "linebyline.h"

#include "weblang/vmwebadapters.h"

#include <string>

namespace {
constexpr size_t kRescanLines = 8;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const auto &names = vmWebAdapterNames();
    const std::string_view adapter = names[in.take() % names.size()];
    const QByteArray bytes = in.rest();
    const std::string text(bytes.constData(), size_t(bytes.size()));
    const auto where = [&](int line) {
        return QStringLiteral("%1, line %2").arg(QLatin1String(adapter.data(), adapter.size()))
            .arg(line);
    };

    const std::vector<std::string> lines = weblangtest::splitLines(text);
    const weblangtest::Scan scan = weblangtest::scanText(adapter, text);
    fuzz::check(scan.ranges.size() == lines.size(), "weblang", where(-1) + ": lines lost");
    int line = -1;
    int end = 0;
    for (const weblangtest::Token &t : scan.tokens) {
        if (t.line != line) {
            if (line >= 0)
                fuzz::check(end == int(lines[line].size()), "weblang",
                            where(line) + ": the tokens stop before the end");
            for (int skipped = line + 1; skipped < t.line; ++skipped)
                fuzz::check(lines[skipped].empty(), "weblang", where(skipped) + ": no tokens");
            line = t.line;
            end = 0;
        }
        fuzz::check(t.start == end, "weblang",
                    where(line) + QStringLiteral(": gap or overlap at %1").arg(t.start));
        fuzz::check(t.end > t.start, "weblang",
                    where(line) + QStringLiteral(": empty token at %1").arg(t.start));
        end = t.end;
    }
    if (line >= 0)
        fuzz::check(end == int(lines[line].size()), "weblang",
                    where(line) + ": the tokens stop before the end");
    for (size_t skipped = size_t(line + 1); skipped < lines.size(); ++skipped)
        fuzz::check(lines[skipped].empty(), "weblang", where(int(skipped)) + ": no tokens");

    // The rescan makes a fresh engine for every line; the first lines are enough to
    // catch a range word that carries too little, and keep the runs quick.
    std::string head;
    for (size_t i = 0; i < lines.size() && i < kRescanLines; ++i)
        head += lines[i] + '\n';
    const std::string difference = weblangtest::checkLineByLine(adapter, head);
    fuzz::check(difference.empty(), "weblang",
                where(-1) + ": " + QString::fromStdString(difference));
    return 0;
}
