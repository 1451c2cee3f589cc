#include "projects/projectsfilesync.h"

#include "base/safefile.h"
#include "base/velmoraerror.h"
#include "projects/projectsfile.h"

#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

#include <memory>

QMap<QString, QDomElement> TProjectsFileSync::ProjectsByKey(const QDomElement &root)
{
    QMap<QString, QDomElement> out;
    QHash<QString, int> seen;
    for (QDomElement e = root.firstChildElement(QStringLiteral("project")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("project"))) {
        // Read without the binding, which would add the elements it misses.
        const QString name = e.firstChildElement(QStringLiteral("workspace"))
                                 .firstChildElement(QStringLiteral("root"))
                                 .attribute(QStringLiteral("caption"));
        out.insert(name + QLatin1Char('\n') + QString::number(seen[name]++), e);
    }
    return out;
}

QByteArray TProjectsFileSync::Bytes(const QDomElement &element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, -1);
    return text.toUtf8();
}

void TProjectsFileSync::remember(const TXMLProjectsType &projects)
{
    m_whole = projects.ToXml();
    m_base.clear();
    const QMap<QString, QDomElement> mine = ProjectsByKey(projects.Root());
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        m_base.insert(it.key(), Bytes(it.value()));
}

void TProjectsFileSync::Reset(const TXMLProjectsType &projects)
{
    remember(projects);
    m_changedAt.clear();
}

bool TProjectsFileSync::NoteChanges(const TXMLProjectsType &projects, const QDateTime &now)
{
    if (projects.ToXml() == m_whole)
        return false;
    const QMap<QString, QDomElement> mine = ProjectsByKey(projects.Root());
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        if (!m_changedAt.contains(it.key()) && m_base.value(it.key()) != Bytes(it.value()))
            m_changedAt.insert(it.key(), now);
    return true;
}

TProjectsFileSync::TResult TProjectsFileSync::Write(TXMLProjectsType &projects,
                                                    const QString &fileName,
                                                    const TXMLProjectType *keep)
{
    TResult result;
    // Another window writes for a moment only; a lock left by a dead one is taken over.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) {
        result.Error = QStringLiteral("Another window keeps the projects file locked");
        return result;
    }
    std::unique_ptr<TXMLProjectsType> disk;
    QDateTime diskTime;
    bool read = false;
    const QByteArray data = TSafeFile::read(fileName, &read);
    if (read) {
        try {
            disk = ProjectsFile::LoadProjectsFromData(data);
            diskTime = QFileInfo(fileName).lastModified();
        } catch (const EVelmoraError &) {
            // Not this program's writing (ours is whole): this window's list replaces it.
        }
    }
    if (disk) {
        const QMap<QString, QDomElement> theirs = ProjectsByKey(disk->Root());
        const QMap<QString, QDomElement> mine = ProjectsByKey(projects.Root());
        const QDomElement kept = keep ? keep->Element() : QDomElement();
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
            const QByteArray theirBytes = Bytes(it.value());
            const auto base = m_base.constFind(it.key());
            const bool inBase = base != m_base.cend();
            if (inBase && *base == theirBytes)
                continue; // the other windows left it as it was
            const auto own = mine.constFind(it.key());
            if (own == mine.cend()) {
                // Added elsewhere; one this window removed stays removed.
                if (!inBase) {
                    projects.Root().appendChild(projects.Document().importNode(it.value(), true));
                    result.Taken = true;
                }
                continue;
            }
            const QByteArray myBytes = Bytes(own.value());
            if (myBytes == theirBytes || own.value() == kept)
                continue;
            const bool changedHere = !inBase || *base != myBytes;
            if (changedHere && m_changedAt.value(it.key()) >= diskTime)
                continue; // the change here is the newer one
            // Replaced in place: the element stays the one the project objects wrap.
            QDomElement element = own.value();
            while (!element.firstChild().isNull())
                element.removeChild(element.firstChild());
            const QDomNamedNodeMap attributes = element.attributes();
            for (int i = attributes.count() - 1; i >= 0; --i)
                element.removeAttribute(attributes.item(i).nodeName());
            const QDomNamedNodeMap from = it.value().attributes();
            for (int i = 0; i < from.count(); ++i)
                element.setAttribute(from.item(i).nodeName(), from.item(i).nodeValue());
            for (QDomNode n = it.value().firstChild(); !n.isNull(); n = n.nextSibling())
                element.appendChild(projects.Document().importNode(n, true));
            result.Taken = true;
        }
        // Removed elsewhere and not changed here: removed here too.
        for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
            if (theirs.contains(it.key()) || it.value() == kept)
                continue;
            const auto base = m_base.constFind(it.key());
            if (base == m_base.cend() || *base != Bytes(it.value()))
                continue;
            for (int i = 0; i < projects.Count(); ++i)
                if (projects.Project(i)->Element() == it.value()) {
                    projects.Delete(i);
                    result.Taken = true;
                    break;
                }
        }
    }
    if (!projects.SaveToFile(fileName, &result.Error))
        return result;
    result.Written = true;
    Reset(projects);
    return result;
}
