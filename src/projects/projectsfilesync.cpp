/*
 * Lets several windows write one projects file by merging single projects instead of replacing the
 * whole. Each project gets a key from its name and is turned into bytes, which TKeyedFileMerge
 * works on. Reset sets the state that later changes are measured against, and NoteChanges passes
 * on what differs from it. Write reads the file, applies the merge steps to the live document,
 * saves it and makes the result the new state.
 */
#include "projects/projectsfilesync.h"

#include "base/velmoraerror.h"
#include "projects/projectsfile.h"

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
        // Two projects named "Shop" get the numbers 0 and 1 in document order, so neither
        // overwrites the other in the map. A project without a caption is keyed by an empty name
        // in the same way.
        out.insert(name + QLatin1Char('\n') + QString::number(seen[name]++), e);
    }
    return out;
}

QByteArray TProjectsFileSync::Bytes(const QDomElement &element)
{
    QString text;
    QTextStream stream(&text);
    // Indent -1 makes QDom add no line breaks or indentation, so layout does not count as a
    // difference.
    element.save(stream, -1);
    return text.toUtf8();
}

TKeyedFileMerge::TRecords TProjectsFileSync::records(const QMap<QString, QDomElement> &projects)
{
    TKeyedFileMerge::TRecords out;
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        out.append({it.key(), Bytes(it.value())});
    return out;
}

void TProjectsFileSync::Reset(const TXMLProjectsType &projects)
{
    m_whole = projects.ToXml();
    m_merge.Reset(records(ProjectsByKey(projects.Root())));
}

bool TProjectsFileSync::NoteChanges(const TXMLProjectsType &projects, const QDateTime &now)
{
    // The whole text is compared first, so a mere change of project order also returns true,
    // although the keyed records may be equal.
    if (projects.ToXml() == m_whole)
        return false;
    m_merge.NoteChanges(records(ProjectsByKey(projects.Root())), now);
    return true;
}

TProjectsFileSync::TResult TProjectsFileSync::Write(TXMLProjectsType &projects,
                                                    const QString &fileName,
                                                    const TXMLProjectType *keep)
{
    TResult result;
    const auto write = [&](const QByteArray &data, bool read, const QDateTime &diskTime,
                           QString &error) {
        // While disk stays null, because nothing was read or it did not parse, the merge is
        // skipped and this window's list is saved as it stands.
        std::unique_ptr<TXMLProjectsType> disk;
        if (read) {
            try {
                disk = ProjectsFile::LoadProjectsFromData(data);
            } catch (const EVelmoraError &) {
                // Not this program's writing (ours is whole): this window's list replaces it.
            }
        }
        if (disk) {
            const QMap<QString, QDomElement> theirs = ProjectsByKey(disk->Root());
            const QMap<QString, QDomElement> mine = ProjectsByKey(projects.Root());
            QString kept;
            // QDomElement equality compares the node, not its content, so this finds exactly the
            // loaded project even among equal ones.
            for (auto it = mine.cbegin(); keep && it != mine.cend(); ++it)
                if (it.value() == keep->Element())
                    kept = it.key();
            const QList<TKeyedFileMerge::TStep> steps =
                m_merge.Merge(records(mine), records(theirs), diskTime, kept);
            // Both maps were built before the first step, so the keys keep their meaning while
            // steps add and remove projects.
            for (const TKeyedFileMerge::TStep &step : steps) {
                result.Taken = true;
                if (step.kind == TKeyedFileMerge::TStep::Add) {
                    projects.Root().appendChild(
                        projects.Document().importNode(theirs.value(step.key), true));
                } else if (step.kind == TKeyedFileMerge::TStep::Replace) {
                    // Replaced in place: the element stays the one the project objects wrap.
                    QDomElement element = mine.value(step.key);
                    const QDomElement from = theirs.value(step.key);
                    while (!element.firstChild().isNull())
                        element.removeChild(element.firstChild());
                    const QDomNamedNodeMap attributes = element.attributes();
                    // The attribute map is live and shrinks with each removal, so it is emptied
                    // from its end.
                    for (int i = attributes.count() - 1; i >= 0; --i)
                        element.removeAttribute(attributes.item(i).nodeName());
                    const QDomNamedNodeMap fromAttributes = from.attributes();
                    for (int i = 0; i < fromAttributes.count(); ++i)
                        element.setAttribute(fromAttributes.item(i).nodeName(),
                                             fromAttributes.item(i).nodeValue());
                    // The nodes belong to the document read from disk; importNode makes copies
                    // owned by this one and leaves the source chain intact for nextSibling.
                    for (QDomNode n = from.firstChild(); !n.isNull(); n = n.nextSibling())
                        element.appendChild(projects.Document().importNode(n, true));
                } else {
                    // Earlier steps may have shifted the positions, so the index is looked up anew
                    // by node.
                    for (int i = 0; i < projects.Count(); ++i)
                        if (projects.Project(i)->Element() == mine.value(step.key)) {
                            projects.Delete(i);
                            break;
                        }
                }
            }
        }
        return projects.SaveToFile(fileName, &error);
    };
    // A failure returns before Reset, so the old state remains and unsaved changes still count as
    // changes.
    if (!TKeyedFileMerge::Locked(fileName, write, result.Error))
        return result;
    result.Written = true;
    Reset(projects);
    return result;
}
