// The code-library panel's reading of a library file: any file loads, or is refused
// as missing or faulty; the search takes only matching leaves, each value once; and
// what inserting any node does never writes without a document.

#include "fuzzsupport.h"

#include "panels/codelibrary.h"

#include <QSet>

#include <vector>

namespace {

// Runs over whatever nodes the library holds, so it also covers the state left by a faulty load.
// An empty search text is possible, and since every string contains the empty one, only the leaf
// and duplicate checks can then fail.
void checkSearch(const TCodeLibrary &library, const QString &text)
{
    QSet<QString> seen;
    for (const TCodeLibraryHit &hit : library.Search(text)) {
        fuzz::check(hit.Node && hit.Node->Value.contains(text, Qt::CaseInsensitive), "codelibrary",
                    QStringLiteral("a hit without the text ") + text);
        // In the Html library a node whose first child has no children of its own counts as a leaf
        // too. The empty test comes first, so first() is not reached on an empty list.
        const bool leafLike =
            hit.Node->Children.isEmpty() || (library.Index() == TCodeLibrary::Html &&
                                             hit.Node->Children.first().Children.isEmpty());
        fuzz::check(leafLike, "codelibrary", QStringLiteral("a category found"));
        // Folded to match the case-insensitive search: hits "Table" and "TABLE" share one key and
        // count as a duplicate.
        const QString key = hit.Node->Value.toCaseFolded();
        fuzz::check(!seen.contains(key), "codelibrary", QStringLiteral("found twice: ") + key);
        seen.insert(key);
    }
}

void checkInsertions(const TCodeLibrary &library)
{
    using Kind = TCodeLibraryInsertion::Kind;
    // An explicit stack stands in for recursion, so a deeply nested file cannot exhaust the call
    // stack. The pointers refer to the library's own nodes, which must not be reloaded during the
    // walk.
    std::vector<std::pair<const TVirtualTreeNode *, int>> todo;
    for (const TVirtualTreeNode &n : library.Nodes())
        todo.emplace_back(&n, 0);
    while (!todo.empty()) {
        // Copied by value, because pop_back destroys the entry.
        const auto [node, level] = todo.back();
        todo.pop_back();
        const TCodeLibraryInsertion with =
            TCodeLibrary::Insertion(library.Index(), *node, level, true);
        const TCodeLibraryInsertion without =
            TCodeLibrary::Insertion(library.Index(), *node, level, false);
        fuzz::check(without.Action == Kind::None || without.Action == Kind::Lookup, "codelibrary",
                    QStringLiteral("writes without a document"));
        // Levels count from 0 at the top, so nodes on levels 0 and 1 must give None even with a
        // document open.
        fuzz::check(level >= 2 || with.Action == Kind::None, "codelibrary",
                    QStringLiteral("a category inserts"));
        for (const TVirtualTreeNode &c : node->Children)
            todo.emplace_back(&c, level + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the library, the second the search length, and what follows the search
    // bytes is the file. A second byte of 10 gives 10 % 8 = 2 search bytes.
    fuzz::Input in(data, size);
    const int index = in.take() % TCodeLibrary::Count;
    QByteArray search;
    for (int n = in.take() % 8; n > 0; --n)
        search.append(char(in.take()));
    const QString folder = fuzz::freshFolder(QStringLiteral("libraries"));
    fuzz::writeTemp(QStringLiteral("libraries/") + TCodeLibrary::FileName(index), in.rest());

    TCodeLibrary library;
    const TCodeLibrary::LoadResult result = library.Load(folder, index);
    fuzz::check(result != TCodeLibrary::LoadResult::Missing, "codelibrary",
                QStringLiteral("a written file is missing"));
    fuzz::check(result == TCodeLibrary::LoadResult::Faulty || !library.Nodes().isEmpty(),
                "codelibrary", QStringLiteral("loaded without nodes"));
    fuzz::check(result == TCodeLibrary::LoadResult::Loaded || !library.Message().isEmpty(),
                "codelibrary", QStringLiteral("faulty without a message"));
    checkSearch(library, QString::fromUtf8(search));
    checkInsertions(library);
    return 0;
}
