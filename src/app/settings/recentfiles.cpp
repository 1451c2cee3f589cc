/*
 * Keeps a short list of file names in memory and in an ini file. Adding, removing, pruning and
 * loading all end in setItems(), which cleans the list and signals a real change, so the list's
 * rules are kept in one place. Saving merges the names into the file already there.
 */
#include "app/settings/recentfiles.h"

#include "base/ftpurl.h"
#include "base/inifile.h"

#include <QFileInfo>

namespace {
const QLatin1String kRecentFilesSection("MRU");
QString key(int n)
{
    return QStringLiteral("MRU") + QString::number(n);
}
} // namespace

TRecentFiles::TRecentFiles(QObject *parent)
    : QObject(parent)
{
}

void TRecentFiles::setItems(const QStringList &items)
{
    // Of equal names the first stays; of 25 different names the last five fall off. A list that
    // comes out the same sends no signal.
    QStringList unique;
    for (const QString &name : items)
        if (!name.isEmpty() && !unique.contains(name) && unique.size() < kMaxItems)
            unique.append(name);
    if (unique == m_items)
        return;
    m_items = unique;
    emit changed();
}

void TRecentFiles::add(const QString &name)
{
    if (name.isEmpty())
        return;
    QStringList items = m_items;
    items.removeAll(name);
    items.prepend(name);
    setItems(items);
}

void TRecentFiles::remove(const QString &name)
{
    QStringList items = m_items;
    items.removeAll(name);
    setItems(items);
}

QStringList TRecentFiles::existingItems(const std::function<bool(const QString &)> &exists) const
{
    QStringList out;
    for (const QString &name : m_items)
        if (IsFtpUrl(name) || exists(name))
            out.append(name);
    return out;
}

void TRecentFiles::prune(const std::function<bool(const QString &)> &exists)
{
    setItems(existingItems(exists));
}

bool TRecentFiles::load(const QString &path, TDamagedFiles *damaged)
{
    // Unless the file reads whole, the present list stays as it is.
    TIniFile ini;
    // No recent files is an empty file.
    if (ini.read(path, damaged, nullptr, TUserFiles::Empty::Whole) != TFileRead::Whole)
        return false;
    QStringList items;
    // Gaps close up: MRU1 and MRU3 alone become the first and second item.
    for (int n = 1; n <= kMaxItems; ++n) {
        const QString value = ini.value(kRecentFilesSection, key(n));
        if (!value.isEmpty())
            items.append(value);
    }
    setItems(items);
    return true;
}

bool TRecentFiles::save(const QString &path, QString *error) const
{
    TIniFile ini;
    if (QFileInfo::exists(path) && !ini.load(path))
        ini.clear(); // a damaged file was moved aside when it was read
    // With three names, MRU4 to MRU20 are removed; left in place, names of a longer list saved
    // before would come back at the next load.
    for (int n = 1; n <= kMaxItems; ++n) {
        if (n <= m_items.size())
            ini.setValue(kRecentFilesSection, key(n), m_items[n - 1]);
        else
            ini.removeKey(kRecentFilesSection, key(n));
    }
    return ini.save(path, error);
}
