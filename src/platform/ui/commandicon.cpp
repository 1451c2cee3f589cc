#include "platform/ui/commandicon.h"

// Outside any namespace, as the resource's initialiser is declared there.
static void initCommandIconResource()
{
    Q_INIT_RESOURCE(commandicons);
}

QIcon CommandIcon(const QString &name)
{
    if (!name.startsWith(QLatin1String("velmora-")))
        return QIcon::fromTheme(name);
    static const bool loaded = [] {
        initCommandIconResource();
        return true;
    }();
    Q_UNUSED(loaded);
    return QIcon(QStringLiteral(":/velmora/icons/%1.svg").arg(name));
}
