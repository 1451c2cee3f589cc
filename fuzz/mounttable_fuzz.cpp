// Mount tables: any text is read without a crash; every mount read has an absolute point,
// and each point is found again as the mount holding itself.

#include "fuzzsupport.h"

#include "remotefs/fsmounttable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<TFSMount> mounts = TFSMountTable::Parse(fuzz::bytes(data, size));
    for (const TFSMount &mount : mounts) {
        fuzz::check(mount.Point.startsWith(QLatin1Char('/')), "mounttable",
                    QStringLiteral("relative point \"%1\"").arg(mount.Point));
        const int index = TFSMountTable::IndexOf(mounts, mount.Point);
        fuzz::check(index >= 0 && mounts.at(index).Point == mount.Point, "mounttable",
                    QStringLiteral("point \"%1\" not found again").arg(mount.Point));
        TFSMountTable::IsSlowType(mount.Type);
    }
    return 0;
}
