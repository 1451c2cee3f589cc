/*
 * Reads, creates, copies, converts and saves projects documents. Input passes through parse, which
 * throws EVelmoraError on malformed XML or a wrong root element, and GetProjects then binds the
 * result. Conversion reads the older layout through generic nodes and fills a new document project
 * by project. Open joins these steps at start: it checks both files, converts the older one only
 * where the current one is missing, and falls back to an empty list. SaveAllowed in its result
 * tells the caller whether a later Save may replace the file on disk.
 */
#include "projects/projectsfile.h"

#include "base/safefile.h"
#include "base/userfiles.h"
#include "base/velmoraerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace ProjectsFile {
namespace {

// Whitespace-only text beside elements is layout, not content.
void dropLayout(const QDomElement &element)
{
    QDomNode child = element.firstChild();
    // Blank text is removed only beside child elements; in an element without any it may be the
    // value itself, such as a caption of one space, and stays.
    const bool hasElements = !element.firstChildElement().isNull();
    while (!child.isNull()) {
        // The sibling is fetched before the child may be removed, since a removed node no longer
        // leads to the next one.
        QDomNode next = child.nextSibling();
        // isText is also true for CDATA sections, hence the separate test for them. The temporary
        // QDomElement is a handle to the same node, so removing through it changes the real tree
        // despite the const parameter.
        if (child.isElement())
            dropLayout(child.toElement());
        else if (hasElements && child.isText() && !child.isCDATASection() &&
                 child.nodeValue().trimmed().isEmpty())
            QDomElement(element).removeChild(child);
        child = next;
    }
}

QDomDocument parse(const QByteArray &data, const QString &what)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(data, &message, &line, &column))
        throw EVelmoraError(
            QStringLiteral("%1: %2 (line %3, column %4)").arg(what, message).arg(line).arg(column));
    dropLayout(document.documentElement());
    if (document.documentElement().tagName() != QLatin1String("projects"))
        throw EVelmoraError(QStringLiteral("%1: the root element is not \"projects\"").arg(what));
    return document;
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EVelmoraError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

// The last component of an older root or library folder; empty when the path
// ends with a delimiter.
QString lastComponent(const QString &path)
{
    const qsizetype cut =
        std::max({path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')),
                  path.lastIndexOf(QLatin1Char(':'))});
    // Without a delimiter cut is -1 and the whole text is returned. For "C:\work\site" the last
    // backslash is at 7, so mid(8) gives "site".
    return path.mid(cut + 1);
}

QString addLocalFolder(const TXMLWorkspaceType &workspace, const QString &path)
{
    // The folder goes into the workspace's flat list of children. It gets its place in the tree
    // only when the caller adds the returned id to the Items of another item.
    const QString id = NewItemId();
    const TXMLWorkspaceItemType item = workspace.Childs().Add();
    item.SetId(id);
    item.SetClassType(QStringLiteral("TFSLocalDirectoryItem"));
    item.SetCaption(lastComponent(path));
    item.SetAttribute(QStringLiteral("path"), path);
    return id;
}

void copyFilterItems(const TXMLProjectNode &from, const TXMLFilterItemsType &to)
{
    const TXMLCollection<TXMLProjectNode> items(from.Element(), "item");
    for (int i = 0; i < items.Count(); ++i) {
        const TXMLProjectNode old = items.Item(i);
        bool okRe = false;
        bool okParser = false;
        bool okProject = false;
        // All three flags are parsed before Add is called, so a skipped item leaves no half-filled
        // element in the new list.
        const bool re = TXMLProjectNode::ParseBool(old.ChildText("regExpr"), &okRe);
        const bool parser = TXMLProjectNode::ParseBool(old.ChildText("isForParser"), &okParser);
        const bool project = TXMLProjectNode::ParseBool(old.ChildText("isForProject"), &okProject);
        if (!okRe || !okParser || !okProject)
            continue;
        const TXMLFilterItemType item = to.Add();
        item.SetMatchPattern(old.ChildText("matchPattern"));
        item.SetRegExpr(re);
        item.SetIsForParser(parser);
        item.SetIsForProject(project);
    }
}

void convertProject(const TXMLProjectNode &old, TXMLProjectType &project)
{
    // Works on a project just added to the new document and fills it section by section: filters,
    // workspace, server, counters and times, debug data. The older node is only read.
    const TXMLProjectNode oldFilters(old.ChildElement("filters"));
    const TXMLFiltersType filters = project.Filters();
    const TXMLProjectNode oldFiles(oldFilters.ChildElement("files"));
    const TXMLProjectNode oldDirs(oldFilters.ChildElement("directories"));
    copyFilterItems(TXMLProjectNode(oldFiles.ChildElement("includeItems")),
                    filters.Files().Include());
    copyFilterItems(TXMLProjectNode(oldFiles.ChildElement("excludeItems")),
                    filters.Files().Exclude());
    copyFilterItems(TXMLProjectNode(oldDirs.ChildElement("includeItems")),
                    filters.Directories().Include());
    copyFilterItems(TXMLProjectNode(oldDirs.ChildElement("excludeItems")),
                    filters.Directories().Exclude());

    const TXMLWorkspaceType workspace = project.Workspace();
    workspace.SetColumns(QString());
    const TXMLWorkspaceItemType root = workspace.Root();
    root.SetClassType(QStringLiteral("TFSVirtualItem"));
    root.SetCaption(old.ChildText("title"));
    // Items refer to each other by id while the children themselves lie in one flat list. With two
    // libraries, Childs receives four items: the root folder, "Libraries" and the two library
    // folders. The root's Items hold only the first two ids, and those of "Libraries" the other
    // two.
    root.Items().Add().SetId(addLocalFolder(workspace, old.ChildText("rootFolder")));
    const QString librariesId = NewItemId();
    const TXMLWorkspaceItemType libraries = workspace.Childs().Add();
    libraries.SetId(librariesId);
    libraries.SetClassType(QStringLiteral("TFSVirtualItem"));
    libraries.SetCaption(QStringLiteral("Libraries"));
    root.Items().Add().SetId(librariesId);
    const TXMLCollection<TXMLProjectNode> oldLibraries(old.ChildElement("libraries"), "library");
    for (int i = 0; i < oldLibraries.Count(); ++i) {
        const QString id = addLocalFolder(workspace, oldLibraries.Item(i).ChildText("rootFolder"));
        // The element handle stays valid while childs grows.
        libraries.Items().Add().SetId(id);
    }

    const TXMLProjectNode oldServer(old.ChildElement("server"));
    const TXMLServerType server = project.Server();
    server.SetUselocalhost(oldServer.ChildText("uselocalhost"));
    server.SetLocalhost(oldServer.ChildText("localhost"));
    server.SetLocalpath(oldServer.ChildText("localpath"));
    server.SetPort(oldServer.ChildText("port"));

    project.SetDescription(old.ChildText("description"));
    // Nothing is read from the older file for these fields: the project counts as created at the
    // moment of conversion and as not opened yet, with an invalid QDateTime as its last open time.
    project.SetOpenCounter(0);
    project.SetCreateTime(QDateTime::currentDateTime());
    project.SetLastOpenTime(QDateTime());
    project.SetTotalOpenTime(0);

    const TXMLProjectNode oldDebug(old.ChildElement("debug"));
    const TXMLDebugType debug = project.Debug();
    const TXMLCollection<TXMLProjectNode> breakpoints(oldDebug.ChildElement("breakpoints"),
                                                      "breakpoint");
    for (int i = 0; i < breakpoints.Count(); ++i) {
        const TXMLProjectNode b = breakpoints.Item(i);
        // As with the filter items, both values must parse before Add, so a rejected breakpoint
        // leaves nothing behind.
        bool okEnabled = false;
        bool okLine = false;
        const bool enabled = TXMLProjectNode::ParseBool(b.ChildText("enabled"), &okEnabled);
        const int line = TXMLProjectNode::ParseInt(b.ChildText("lineno"), &okLine);
        if (!okEnabled || !okLine)
            continue;
        const TXMLBreakpointType item = debug.Breakpoints().Add();
        item.SetEnabled(enabled);
        item.SetFilename(b.ChildText("filename"));
        item.SetLineno(line);
    }
    const TXMLCollection<TXMLProjectNode> watches(oldDebug.ChildElement("watches"), "watch");
    for (int i = 0; i < watches.Count(); ++i)
        debug.Watches().Add().SetEval(watches.Item(i).ChildText("eval"));
    const TXMLProjectNode oldEvaluate(oldDebug.ChildElement("evaluate"));
    // The older layout uses the element name evaluteItem twice: once directly under evaluate for
    // the current expression, and repeatedly under evaluteHistory for the earlier ones. Both
    // lookups depend on that exact spelling.
    debug.Evaluate().Item().SetEval(
        TXMLProjectNode(oldEvaluate.ChildElement("evaluteItem")).ChildText("eval"));
    const TXMLCollection<TXMLProjectNode> history(oldEvaluate.ChildElement("evaluteHistory"),
                                                  "evaluteItem");
    for (int i = 0; i < history.Count(); ++i)
        debug.Evaluate().History().Add().SetEval(history.Item(i).ChildText("eval"));
}

} // namespace

QString NewItemId()
{
    // A random UUID, so an id can be made without looking at those already in the document.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

std::unique_ptr<TXMLProjectsType> GetProjects(const QDomDocument &document)
{
    return std::make_unique<TXMLProjectsType>(document);
}

std::unique_ptr<TXMLProjectsType> LoadProjectsFromData(const QByteArray &data)
{
    return GetProjects(parse(data, QStringLiteral("projects")));
}

std::unique_ptr<TXMLProjectsType> LoadProjects(const QString &fileName)
{
    // The file name is passed on as the prefix of any parse error, so the message tells which file
    // failed.
    return GetProjects(parse(readFile(fileName), fileName));
}

std::unique_ptr<TXMLProjectsType> NewProjects()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\"")));
    document.appendChild(document.createElement(QStringLiteral("projects")));
    return GetProjects(document);
}

std::unique_ptr<TXMLProjectsType> CloneProjects(const TXMLProjectsType &projects)
{
    // Writing the document out and parsing it again gives a copy that shares no nodes with the
    // source; copying the QDomDocument handle would share them, and edits to one would show in the
    // other.
    return LoadProjectsFromData(projects.ToXml());
}

std::unique_ptr<TXMLProjectsType> UpgradeProjectsV2FromData(const QByteArray &data)
{
    // Both layouts have the root "projects", so the check in parse does not tell them apart; the
    // caller has to know that the data is in the older one.
    const QDomDocument old = parse(data, QStringLiteral("projects.xml"));
    auto projects = NewProjects();
    const TXMLCollection<TXMLProjectNode> oldProjects(old.documentElement(), "project");
    for (int i = 0; i < oldProjects.Count(); ++i)
        convertProject(oldProjects.Item(i), *projects->Add());
    return projects;
}

std::unique_ptr<TXMLProjectsType> UpgradeProjectsV2(const QString &fileName)
{
    return UpgradeProjectsV2FromData(readFile(fileName));
}

TStartup Open(const QString &settingsFolder, TDamagedFiles *damaged)
{
    // The order of the steps matters: damaged files are moved aside first, then an older file may
    // be converted into the current one, and only then is the current one loaded.
    const QDir folder(settingsFolder);
    const QString current = folder.filePath(QLatin1String(kFileName));
    const QString older = folder.filePath(QLatin1String(kOldFileName));
    TStartup result;
    // A damaged file goes aside whole, told with the other damaged files of the start
    // (or in Problems); where it cannot be moved the list is not saved over it.
    const auto keep = [&](const QString &path, const QString &reason, const QString &what) {
        // A non-empty name from the collector means that the file was moved. That answer becomes
        // SaveAllowed for the current file; for the older one it is ignored, as Save does not
        // write to that name.
        if (damaged)
            return !damaged->keep(path, reason).isEmpty();
        TDamagedFiles own;
        const QString kept = own.keep(path, reason);
        result.Problems << (kept.isEmpty()
                                ? QStringLiteral("%1 cannot be read (%2). It is left as it is.")
                                      .arg(what, reason)
                                : QStringLiteral("%1 cannot be read (%2). It was kept as \"%3\".")
                                      .arg(what, reason, kept));
        return !kept.isEmpty();
    };
    QString reason;
    const TFileRead currentFound = TUserFiles::Check(current, &reason);
    if (currentFound == TFileRead::Damaged)
        result.SaveAllowed = keep(current, reason, QStringLiteral("The projects file"));
    // The variable reason is shared by both checks, so the current file's reason has to be used up
    // before this call.
    const TFileRead olderFound = TUserFiles::Check(older, &reason);
    if (olderFound == TFileRead::Damaged)
        keep(older, reason, QStringLiteral("The older projects file"));
    // With both present the current file is the newer one: converting would replace it.
    // The older one is still read, so that one that is damaged is kept and told too.
    if (olderFound == TFileRead::Whole && currentFound != TFileRead::Missing) {
        try {
            // The converted list is thrown away; only whether an exception comes matters here.
            UpgradeProjectsV2(older);
        } catch (const EVelmoraError &e) {
            keep(older, e.Message(), QStringLiteral("The older projects file"));
        }
    }
    if (olderFound == TFileRead::Whole && currentFound == TFileRead::Missing) {
        try {
            auto converted = UpgradeProjectsV2(older);
            QString error;
            // The older file is renamed only after the converted one has been written, so a failed
            // write leaves the older file in place.
            if (converted->SaveToFile(current, &error)) {
                const QString kept = folder.filePath(QLatin1String(kKeptOldFileName));
                // QFile::rename does not overwrite an existing file, so a copy kept earlier has to
                // go first.
                QFile::remove(kept);
                QFile::rename(older, kept);
            } else {
                result.Problems << QStringLiteral("The converted projects cannot be written to "
                                                  "\"%1\": %2")
                                       .arg(current, error);
                // The run goes on with the converted list in memory. SaveAllowed stays true, so
                // Save can try again at the end, and the next start can convert the untouched
                // older file once more.
                result.Projects = std::move(converted);
                return result;
            }
        } catch (const EVelmoraError &e) {
            keep(older, e.Message(), QStringLiteral("The older projects file"));
        }
    }
    // Existence is tested afresh because currentFound is still Missing when the conversion above
    // has just written the file.
    if (currentFound != TFileRead::Damaged && QFileInfo::exists(current)) {
        try {
            result.Projects = LoadProjects(current);
            return result;
        } catch (const EVelmoraError &e) {
            // A file that passed Check can still fail in parse, for instance through a wrong root
            // element. It is then moved aside here, and the run continues with the empty list
            // below.
            result.SaveAllowed = keep(current, e.Message(), QStringLiteral("The projects file"));
        }
    }
    // Reached when there was nothing to load or when loading or converting failed; only
    // SaveAllowed tells the caller that a file which could not be moved is still in place.
    result.Projects = NewProjects();
    return result;
}

bool Save(TXMLProjectsType &projects, const QString &settingsFolder, QString *error)
{
    // SaveAllowed is not consulted here, so the caller has to check it before saving.
    return projects.SaveToFile(QDir(settingsFolder).filePath(QLatin1String(kFileName)), error);
}

} // namespace ProjectsFile
