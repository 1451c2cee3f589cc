/*
 * Reads and writes the program's list files. The three XML lists share saveList and loadList,
 * steered by a ListFormat that names the root, the columns and the password column; the public
 * functions only pick the format and join the path. Loading fills a local list and hands it over
 * once the whole file has proved good. The auto-correct lines follow the same rule, whereas the
 * code library tree is filled directly while it is read.
 */
#include "base/listfiles.h"

#include "base/safefile.h"
#include "base/userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

struct ListFormat
{
    const char *root;
    // The position here is the column index in a row, for saving and loading alike, so reordering
    // the names moves the data to other columns. passwordColumn counts in the same order.
    QList<const char *> attributes; // caption first
    int passwordColumn;             // -1: none
    // The root of the older form, which holds one element named like the root
    // with the rows inside it; nullptr: the list has no older form.
    const char *olderRoot = nullptr;
};

// Column 3 is "password", counted from 0. A file with the root "database" is read in the older
// form, with its rows inside a "db" element.
const ListFormat kDatabase{
    "db", {"name", "server", "username", "password", "db", "port"}, 3, "database"};
const ListFormat kApplications{"application", {"name", "application", "parameters"}, -1};
const ListFormat kAutocomplete{"autocomplete", {"name", "result"}, -1};

QString joinPath(const QString &folder, const QString &fileName)
{
    // Without a folder the name is used alone; a leading slash would make it an absolute path.
    if (folder.isEmpty())
        return fileName;
    return folder.endsWith(QLatin1Char('/')) ? folder + fileName
                                             : folder + QLatin1Char('/') + fileName;
}

bool saveList(const ListFormat &format, const TListRows &rows, const QString &path,
              const TPasswordCipher *cipher, QString *error)
{
    // The document is built in memory first, so the file is written by a single call.
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.writeStartElement(QLatin1String(format.root));
    for (const QStringList &row : rows) {
        xml.writeStartElement(QStringLiteral("item"));
        for (int i = 0; i < format.attributes.size(); ++i) {
            // A row shorter than the column list gives empty attributes instead of an index out of
            // range.
            QString value = row.value(i);
            if (i == format.passwordColumn && cipher)
                value = cipher->encodeRaw(value);
            xml.writeAttribute(QLatin1String(format.attributes[i]), value);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // The format decides this, not the cipher: a list with a password column is written as private
    // even if no cipher was passed.
    const auto access =
        format.passwordColumn >= 0 ? TSafeFile::Access::Private : TSafeFile::Access::Normal;
    return TSafeFile::write(path, data, access, error);
}

TListLoadResult loadList(const ListFormat &format, TListRows &rows, const QString &path,
                         const TPasswordCipher *cipher, TDamagedFiles *damaged)
{
    QByteArray data;
    QString reason;
    const TFileRead found = TUserFiles::Read(path, data, &reason);
    if (found == TFileRead::Missing)
        return TListLoadResult::Missing;
    if (found == TFileRead::Damaged) {
        if (damaged)
            damaged->keep(path, reason);
        return TListLoadResult::Damaged;
    }
    // Read everything first: a fault half-way must not cost the rows already shown.
    TListRows read;
    QXmlStreamReader xml(data);
    // The depth of the element being read, with the root at 1. Rows sit at depth 2, or at 3 in the
    // older form: database, db, then the row.
    int depth = 0;
    int rowDepth = 2;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1 && format.olderRoot && xml.name() == QLatin1String(format.olderRoot))
                rowDepth = 3;
            if (depth == 2 && rowDepth == 3 && xml.name() != QLatin1String(format.root)) {
                // This call also consumes the end tag, so the loop never sees it and depth must be
                // lowered here. Otherwise the rows after it would be counted one level too deep.
                xml.skipCurrentElement(); // only the wrapping element holds rows
                --depth;
                continue;
            }
            // The root, the wrapper and anything nested inside a row are counted but add no row.
            // The name of a row element is not checked.
            if (depth != rowDepth)
                continue;
            QStringList row;
            const QXmlStreamAttributes attrs = xml.attributes();
            for (int i = 0; i < format.attributes.size(); ++i) {
                // A missing attribute gives an empty string, so each row has as many columns as
                // the format.
                QString value = attrs.value(QLatin1String(format.attributes[i])).toString();
                if (i == format.passwordColumn && cipher)
                    value = cipher->decodeRaw(value);
                row.append(value);
            }
            read.append(row);
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // An error also ends the loop above, so only this test tells a broken file from a finished
    // one.
    if (xml.hasError()) {
        if (damaged)
            damaged->keep(path, xml.errorString());
        return TListLoadResult::Damaged;
    }
    // The caller's rows are replaced here and nowhere else, which leaves them untouched on each
    // earlier return.
    rows = read;
    return TListLoadResult::Loaded;
}

} // namespace

bool SaveDatabaseConnections(const TListRows &rows, const QString &folder, const QString &fileName,
                             const TPasswordCipher &cipher, QString *error)
{
    return saveList(kDatabase, rows, joinPath(folder, fileName), &cipher, error);
}

TListLoadResult LoadDatabaseConnections(TListRows &rows, const QString &folder,
                                        const QString &fileName, const TPasswordCipher &cipher,
                                        TDamagedFiles *damaged)
{
    return loadList(kDatabase, rows, joinPath(folder, fileName), &cipher, damaged);
}

bool SaveApplicationList(const TListRows &rows, const QString &folder, const QString &fileName,
                         QString *error)
{
    return saveList(kApplications, rows, joinPath(folder, fileName), nullptr, error);
}

TListLoadResult LoadApplicationList(TListRows &rows, const QString &folder, const QString &fileName,
                                    TDamagedFiles *damaged)
{
    return loadList(kApplications, rows, joinPath(folder, fileName), nullptr, damaged);
}

bool SaveAutocompleteList(const TListRows &rows, const QString &folder, const QString &fileName,
                          QString *error)
{
    return saveList(kAutocomplete, rows, joinPath(folder, fileName), nullptr, error);
}

TListLoadResult LoadAutocompleteList(TListRows &rows, const QString &folder,
                                     const QString &fileName, TDamagedFiles *damaged)
{
    return loadList(kAutocomplete, rows, joinPath(folder, fileName), nullptr, damaged);
}

TFileRead ReadAutoCorrectLines(const QString &path, QStringList *lines, QString *reason)
{
    const auto damaged = [reason](const QString &why) { return FileDamaged(reason, why); };
    QString text;
    QString why;
    // No corrections are an empty file; a pair cut by a full disk or a crash has no
    // line break after it.
    const TFileRead found = TUserFiles::ReadText(path, text, &why, TUserFiles::Empty::Whole);
    if (found == TFileRead::Missing)
        return found;
    if (found == TFileRead::Damaged)
        return damaged(why);
    const QStringList read = TSafeFile::splitLines(text);
    for (int i = 0; i < read.size(); ++i) {
        const QString &line = read[i];
        if (line.isEmpty())
            continue;
        // Refuses a line without a tab (-1) and one whose only tab comes first (0), since its
        // original would be empty. The last tab is the one tested, so an original may hold tabs
        // itself.
        if (line.lastIndexOf(QLatin1Char('\t')) <= 0)
            return damaged(QStringLiteral("Line %1 is not an original, a tab and its "
                                          "correction")
                               .arg(i + 1));
    }
    // Blank lines are passed on too, so positions in the list still match the line numbers of the
    // file.
    if (lines)
        *lines = read;
    return TFileRead::Whole;
}

namespace {

// An absent attribute converts as an empty string and fails just like text that is no number.
bool readInt(const QXmlStreamAttributes &attrs, const char *name, int &out)
{
    bool ok = false;
    out = attrs.value(QLatin1String(name)).toInt(&ok);
    return ok;
}

// Deeper nesting than any library needs is refused: the tree is kept as nested
// lists, which are freed one level inside the other.
constexpr int kMaxLibraryDepth = 256;

// Reads the child elements of the element the reader stands on, to any depth, into
// Nodes. Without recursion: the lists being filled are kept, outermost first.
bool readNodes(QXmlStreamReader &xml, QList<TVirtualTreeNode> &nodes, QString *message)
{
    // Holds pointers into the tree under construction. Only the last list is ever appended to, and
    // no pointer into its elements is held at that moment, so a reallocation there leaves the
    // pointers to the outer lists valid. On an XML error the reader returns no further start
    // element, so the lists are popped one by one and the loop ends.
    QList<QList<TVirtualTreeNode> *> open{&nodes};
    while (!open.isEmpty()) {
        if (!xml.readNextStartElement()) { // the end of the element whose list is last
            open.removeLast();
            continue;
        }
        const QXmlStreamAttributes attrs = xml.attributes();
        TVirtualTreeNode node;
        node.Value = attrs.value(QLatin1String("value")).toString();
        if (!readInt(attrs, "imageindex", node.ImageIndex) ||
            !readInt(attrs, "stateindex", node.StateIndex) ||
            !readInt(attrs, "selectedindex", node.SelectedIndex)) {
            if (message)
                *message = QStringLiteral("'%1' is not a valid integer value")
                               .arg(attrs.value(QLatin1String("imageindex")).toString());
            return false;
        }
        // A top-level node is read with one list open, so the size equals the node's level: level
        // 256 is accepted and level 257 refused.
        if (open.size() > kMaxLibraryDepth) {
            if (message)
                *message = QStringLiteral("The library is nested more than %1 levels deep")
                               .arg(kMaxLibraryDepth);
            return false;
        }
        open.last()->append(node);
        // The node just stored becomes the parent of what follows. The pointer must go to the copy
        // in the list, not to the local node.
        open.append(&open.last()->last().Children);
    }
    return true;
}

} // namespace

bool LoadCodeLibraryTree(const QString &fileName, QList<TVirtualTreeNode> &nodes, QString *message)
{
    // Earlier nodes are dropped even if the file then cannot be read.
    nodes.clear();
    bool ok = false;
    const QByteArray data = TSafeFile::read(fileName, &ok);
    QXmlStreamReader xml(data);
    if (!ok || !xml.readNextStartElement()) {
        if (message)
            *message = QStringLiteral("error");
        return false;
    }
    if (!readNodes(xml, nodes, message))
        return false;
    // readNodes returns true on malformed XML as well, so the reader has to be asked afterwards.
    if (xml.hasError()) {
        if (message)
            *message = xml.errorString();
        return false;
    }
    return true;
}

QString CodeLibraryNodeText(const TVirtualTreeNode *node)
{
    return node ? node->Value : QStringLiteral("Search results");
}

// Only the search-results root shows a count, for example "(12)"; other nodes give an empty
// string.
QString CodeLibraryNodeStaticText(const TVirtualTreeNode *node, int childCount)
{
    return node ? QString() : QStringLiteral("(%1)").arg(childCount);
}

int CodeLibraryImageIndex(const TVirtualTreeNode *node, bool selectedImage)
{
    if (!node)
        return 0;
    return selectedImage ? node->ImageIndex : node->SelectedIndex;
}
