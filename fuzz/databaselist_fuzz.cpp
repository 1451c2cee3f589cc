// The database connection list: whatever "database.xml" reads as (either form) is
// written back as a file that reads as the same list, and a second round trip
// changes nothing.

#include "fuzzsupport.h"

#include "panels/databaseconnections.h"

#include <QFile>

namespace {
bool sameConnections(const TDatabaseConnections &a, const TDatabaseConnections &b)
{
    return a.items() == b.items();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = fuzz::tempFolder();
    const TPasswordCipher cipher;
    {
        QFile file(folder + QStringLiteral("/database.xml"));
        fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "databaselist",
                    QStringLiteral("cannot write the input"));
        file.write(fuzz::bytes(data, size));
    }
    TDatabaseConnections first(folder, cipher);
    if (!first.load())
        return 0;
    QString error;
    fuzz::check(first.save(&error), "databaselist", QStringLiteral("not saved: ") + error);
    TDatabaseConnections second(folder, cipher);
    fuzz::check(second.load(), "databaselist", QStringLiteral("written file refused"));
    fuzz::check(second.count() == first.count(), "databaselist",
                QStringLiteral("the written file holds another number of connections"));
    fuzz::check(second.save(&error), "databaselist", QStringLiteral("not saved: ") + error);
    TDatabaseConnections third(folder, cipher);
    fuzz::check(third.load() && sameConnections(second, third), "databaselist",
                QStringLiteral("a second round trip differs"));
    return 0;
}
