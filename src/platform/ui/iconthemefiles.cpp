#include "platform/ui/iconthemefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

TIconThemeFiles::TIconThemeFiles(const QStringList &searchPaths, const QString &theme,
                                 const QString &fallbackTheme)
{
    // A theme missing from every folder is drawn from the fallback theme, as Qt does.
    for (const QString &name : {theme, fallbackTheme}) {
        if (name.isEmpty())
            continue;
        QString index;
        for (const QString &path : searchPaths) {
            const QString folder = path + QLatin1Char('/') + name;
            if (!QFileInfo(folder).isDir())
                continue;
            m_contentFolders << folder;
            if (index.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/index.theme")))
                index = folder + QStringLiteral("/index.theme");
        }
        if (!index.isEmpty()) {
            readIndex(index);
            return;
        }
        m_contentFolders.clear();
    }
}

void TIconThemeFiles::readIndex(const QString &file)
{
    QFile index(file);
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Every group with a size is a folder of the theme, whether its list of folders
    // names it or not; Qt takes them in the order of their names.
    QMap<QString, QHash<QString, QString>> groups;
    QHash<QString, QString> *group = nullptr;
    while (!index.atEnd()) {
        const QString line = QString::fromUtf8(index.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (group && equals > 0)
            group->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QHash<QString, QString> &keys = it.value();
        const int size = keys.value(QStringLiteral("Size")).toInt();
        if (size <= 0)
            continue;
        Directory dir;
        dir.path = it.key();
        dir.size = size;
        const QString type = keys.value(QStringLiteral("Type"));
        dir.type = type == QLatin1String("Fixed")      ? Type::Fixed
                   : type == QLatin1String("Scalable") ? Type::Scalable
                                                       : Type::Threshold;
        const auto number = [&keys](const char *key, int fallback) {
            bool ok = false;
            const int value = keys.value(QLatin1String(key)).toInt(&ok);
            return ok ? value : fallback;
        };
        dir.threshold = number("Threshold", 2);
        dir.minSize = number("MinSize", size);
        dir.maxSize = number("MaxSize", size);
        dir.scale = number("Scale", 1);
        m_directories << dir;
    }
}

bool TIconThemeFiles::matchesSize(const Directory &dir, int size, int scale)
{
    if (dir.scale != scale)
        return false;
    switch (dir.type) {
    case Type::Fixed:
        return dir.size == size;
    case Type::Scalable:
        return size >= dir.minSize && size <= dir.maxSize;
    case Type::Threshold:
        return size >= dir.size - dir.threshold && size <= dir.size + dir.threshold;
    }
    return false;
}

QString TIconThemeFiles::Find(const QString &name, int size, int scale) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString png = name + QStringLiteral(".png");
    const QString svg = name + QStringLiteral(".svg");
    // Qt takes the first folder made for this size that holds the icon, a pixel
    // picture in any of them before a drawing; the drawings in folder order. Only
    // those folders are looked in: where none holds the icon, Qt's loader chooses
    // the nearest size.
    QString drawing;
    for (const QString &content : std::as_const(m_contentFolders))
        for (const Directory &dir : std::as_const(m_directories)) {
            if (!matchesSize(dir, size, scale))
                continue;
            const QString folder = content + QLatin1Char('/') + dir.path + QLatin1Char('/');
            if (QFile::exists(folder + png))
                return {};
            if (drawing.isEmpty() && QFile::exists(folder + svg))
                drawing = folder + svg;
        }
    return drawing;
}
