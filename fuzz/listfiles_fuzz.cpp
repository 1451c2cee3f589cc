// The list files of the settings folder (database connections, applications,
// auto-complete entries) and the code-library tree: any file is read or set aside; a
// list that was read is saved and read back unchanged; the tree is read to any depth.

#include "fuzzsupport.h"

#include "base/listfiles.h"

#include <vector>

namespace {

using Load = TListLoadResult (*)(TListRows &, const QString &, const QString &,
                                 TDamagedFiles *);
using Save = bool (*)(const TListRows &, const QString &, const QString &, QString *);

// Fits the database loader to the Load signature by supplying a default-built cipher; saveDatabase
// builds its own the same way, so both directions share one setup.
TListLoadResult loadDatabase(TListRows &rows, const QString &folder, const QString &name,
                             TDamagedFiles *damaged)
{
    return LoadDatabaseConnections(rows, folder, name, TPasswordCipher(), damaged);
}

bool saveDatabase(const TListRows &rows, const QString &folder, const QString &name,
                  QString *error)
{
    return SaveDatabaseConnections(rows, folder, name, TPasswordCipher(), error);
}

struct ListKind
{
    const char *file;
    Load load;
    Save save;
};

// The order is part of the input format, since choice % 4 indexes this table. Remainder 3 is the
// library tree, so a fourth list needs a new modulus as well.
const ListKind kLists[] = {
    {"database.xml", loadDatabase, saveDatabase},
    {"applications.xml", LoadApplicationList, SaveApplicationList},
    {"autocomplete.xml", LoadAutocompleteList, SaveAutocompleteList},
};

// Compares nothing: the load result is ignored and whatever nodes came back are walked.
void readTree(const QString &path)
{
    QList<TVirtualTreeNode> nodes;
    QString message;
    LoadCodeLibraryTree(path, nodes, &message);
    // The display callbacks on every node, without recursion.
    std::vector<const TVirtualTreeNode *> todo;
    for (const TVirtualTreeNode &n : nodes)
        todo.push_back(&n);
    // The pending nodes sit on the heap, so deep nesting does not use up the call stack here. The
    // pointers hold because nodes is not changed during the walk.
    while (!todo.empty()) {
        const TVirtualTreeNode *n = todo.back();
        todo.pop_back();
        CodeLibraryNodeText(n);
        CodeLibraryImageIndex(n, true);
        for (const TVirtualTreeNode &c : n->Children)
            todo.push_back(&c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t choice = in.take();
    const QByteArray bytes = in.rest();
    if (choice % 4 == 3) {
        readTree(fuzz::writeTemp(QStringLiteral("library.xml"), bytes));
        return 0;
    }
    const ListKind &kind = kLists[choice % 4];
    // The folder comes first: writeTemp makes no sub-folder, and freshFolder would delete a file
    // already written there.
    const QString folder = fuzz::freshFolder(QStringLiteral("lists"));
    fuzz::writeTemp(QStringLiteral("lists/") + QLatin1String(kind.file), bytes);
    TListRows first;
    TDamagedFiles damaged;
    if (kind.load(first, folder, QLatin1String(kind.file), &damaged) != TListLoadResult::Loaded)
        return 0;
    // A separate folder keeps the input file apart, so the reload reads what save wrote and not
    // the original.
    const QString written = fuzz::freshFolder(QStringLiteral("written"));
    QString error;
    fuzz::check(kind.save(first, written, QLatin1String(kind.file), &error), "listfiles",
                QStringLiteral("not saved: ") + error);
    TListRows second;
    // The load fills second, so it must run before the comparison; && keeps that order.
    fuzz::check(kind.load(second, written, QLatin1String(kind.file), &damaged)
                        == TListLoadResult::Loaded
                    && second == first,
                "listfiles", QStringLiteral("%1 read back differently").arg(kind.file));
    return 0;
}
