/*
 * Keeps an ordered list of named tree views and turns it into two files and back. The names file
 * alone decides which entries exist and in what order; the JSON only supplies the view for each
 * name. Loading first judges both files, then hands their bytes to the parser, which replaces the
 * list. Names are unique in the list, because adding and reading both look a name up before
 * appending it, and lookups rely on that by taking the first match.
 */
#include "panels/filebrowsersnapshots.h"

#include "base/safefile.h"
#include "base/userfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
QJsonObject snapshotViewToJson(const TFileTreeView &view)
{
    QJsonObject object;
    object.insert(QStringLiteral("root"), view.Root);
    object.insert(QStringLiteral("expanded"), QJsonArray::fromStringList(view.Expanded));
    object.insert(QStringLiteral("selected"), view.Selected);
    object.insert(QStringLiteral("top"), view.Top);
    return object;
}

TFileTreeView snapshotViewFromJson(const QJsonObject &object)
{
    TFileTreeView view;
    view.Root = object.value(QStringLiteral("root")).toString();
    // Entries that are not strings are skipped, since toString() would turn them into empty folder
    // paths. A missing key or one of another type gives an empty value.
    for (const QJsonValue &folder : object.value(QStringLiteral("expanded")).toArray())
        if (folder.isString())
            view.Expanded << folder.toString();
    view.Selected = object.value(QStringLiteral("selected")).toString();
    view.Top = object.value(QStringLiteral("top")).toString();
    return view;
}
} // namespace

QStringList TFileBrowserSnapshots::Names() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names << entry.Name;
    return names;
}

int TFileBrowserSnapshots::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).Name == name)
            return i;
    return -1;
}

TFileTreeView TFileBrowserSnapshots::View(const QString &name) const
{
    const int index = IndexOf(name);
    return index < 0 ? TFileTreeView() : m_entries.at(index).View;
}

int TFileBrowserSnapshots::Put(const QString &name, const TFileTreeView &view)
{
    const int index = IndexOf(name);
    if (index >= 0) {
        // Replacing in place keeps the entry's position, so saving a view again does not reorder
        // the list.
        m_entries[index].View = view;
        return index;
    }
    m_entries.append({name, view});
    return int(m_entries.size()) - 1;
}

int TFileBrowserSnapshots::Remove(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return -1;
    m_entries.removeAt(index);
    if (m_entries.isEmpty())
        return -1;
    // With three entries, removing index 0 gives 0, the entry that moved up; removing index 2
    // gives min(2, 1) = 1, the new last one.
    return qMin(index, int(m_entries.size()) - 1);
}

bool TFileBrowserSnapshots::Read(const QByteArray &data, const QByteArray &content)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Tested before the list is cleared, so data that does not parse leaves the present entries as
    // they were.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject views = document.object().value(QStringLiteral("views")).toObject();
    m_entries.clear();
    for (QString line : TSafeFile::splitLines(TSafeFile::decodeText(content))) {
        // A name is what the file can hold again: text that survives UTF-8, without a
        // byte-order mark in front and without control characters.
        line = QString::fromUtf8(line.toUtf8());
        while (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const bool control =
            std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x20; });
        // One entry a name: a repeated line adds nothing.
        if (line.isEmpty() || control || IndexOf(line) >= 0)
            continue;
        m_entries.append({line, snapshotViewFromJson(views.value(line).toObject())});
    }
    return true;
}

QByteArray TFileBrowserSnapshots::Data() const
{
    QJsonObject views;
    // QJsonObject sorts its keys, so the list order is lost here; the names file is what carries
    // it.
    for (const Entry &entry : m_entries)
        views.insert(entry.Name, snapshotViewToJson(entry.View));
    QJsonObject root;
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("views"), views);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray TFileBrowserSnapshots::Content() const
{
    QByteArray text;
    for (const Entry &entry : m_entries)
        text += entry.Name.toUtf8() + '\n';
    return text;
}

bool TFileBrowserSnapshots::Load(const QString &folder, TDamagedFiles *damaged)
{
    const QDir dir(folder);
    const QString data = dir.filePath(DataFileName());
    const QString content = dir.filePath(ContentFileName());
    QByteArray dataBytes;
    QString dataWhy;
    QString contentWhy;
    // The JSON is parsed here as well as in the later Read call, because only here can a failure
    // be recorded with its reason and the file marked damaged before the list changes.
    TFileRead dataFound = TUserFiles::Read(data, dataBytes, &dataWhy);
    if (dataFound == TFileRead::Whole) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(dataBytes, &error);
        // Valid JSON such as "[]" has no parse error but is no object, hence the second test and
        // its own message.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            dataFound = FileDamaged(&dataWhy, error.error != QJsonParseError::NoError
                                                  ? error.errorString()
                                                  : QStringLiteral("It holds no views"));
    }
    // No snapshots are no names.
    QString contentText;
    const TFileRead contentFound =
        TUserFiles::ReadText(content, contentText, &contentWhy, TUserFiles::Empty::Whole);
    // Both files are looked at before returning, so when both are damaged both are kept.
    if (damaged && dataFound == TFileRead::Damaged)
        damaged->keep(data, dataWhy);
    if (damaged && contentFound == TFileRead::Damaged)
        damaged->keep(content, contentWhy);
    if (dataFound == TFileRead::Damaged || contentFound == TFileRead::Damaged)
        return false;
    // Comes after the damage test: one damaged and one missing file is a failure, not an absence.
    // The list is left unchanged here.
    if (dataFound == TFileRead::Missing || contentFound == TFileRead::Missing)
        return true;
    return Read(dataBytes, contentText.toUtf8());
}

bool TFileBrowserSnapshots::Save(const QString &folder, QString *error) const
{
    const QDir dir(folder);
    // The views are written first, so a new name is listed only once its view is on disk. If that
    // write fails, the names file is not touched.
    return TSafeFile::write(dir.filePath(DataFileName()), Data(), TSafeFile::Access::Normal,
                            error) &&
           TSafeFile::write(dir.filePath(ContentFileName()), Content(), TSafeFile::Access::Normal,
                            error);
}
