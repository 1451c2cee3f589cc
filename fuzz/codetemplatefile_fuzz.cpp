// The templates and snippets file reader: any buffer is read or refused with an
// ECodeTemplateError, and a tree that was read writes a file that reads back as
// the same tree.

#include "fuzzsupport.h"

#include "tools/codetemplateerror.h"
#include "tools/codetemplatefile.h"

#include <vector>

namespace {
// What XML 1.0 can carry of a text: the writer leaves the rest out.
QString xmlSafe(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (!c.isSurrogate() && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF &&
                   (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')) {
            out += c;
        }
    }
    return out;
}

// The tree as text, depth first, without recursion.
QString shape(const TCodeTemplateNodes &nodes)
{
    QString out;
    std::vector<std::pair<const TCodeTemplateNode *, int>> todo;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        todo.push_back({it->get(), 0});
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        out += QString::number(depth) + QLatin1Char('|') + xmlSafe(node->Data.Name) +
               QLatin1Char('|') + (node->Data.IsFolder ? QLatin1Char('F') : QLatin1Char('I')) +
               QLatin1Char('|') + xmlSafe(node->Data.HlType) + QLatin1Char('|') +
               xmlSafe(node->Data.Data) + QLatin1Char('\n');
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            todo.push_back({it->get(), depth + 1});
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCodeTemplateNodes nodes;
    try {
        nodes = TCodeTemplateFile::Parse(fuzz::bytes(data, size));
    } catch (const ECodeTemplateError &) {
        return 0;
    }
    std::vector<const TCodeTemplateNode *> top;
    for (const auto &n : nodes) {
        fuzz::check(n->Parent == nullptr, "codetemplatefile",
                    QStringLiteral("a top-level node keeps a parent"));
        fuzz::check(n->Data.IsFolder || n->Children.empty(), "codetemplatefile",
                    QStringLiteral("an item has children"));

        top.push_back(n.get());
    }
    const QByteArray written = TCodeTemplateFile::Write(top);
    TCodeTemplateNodes again;
    try {
        again = TCodeTemplateFile::Parse(written);
    } catch (const ECodeTemplateError &e) {
        fuzz::fail("codetemplatefile", QStringLiteral("a written file is refused: ") + e.Message());
    }
    // Characters XML cannot carry are left out on writing; otherwise the tree
    // comes back whole.
    fuzz::check(shape(again) == shape(nodes), "codetemplatefile",
                QStringLiteral("the tree changed on a round trip"));
    return 0;
}
