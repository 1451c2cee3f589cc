// The projects file and its older layout: any input is read or refused with an
// EVelmoraError; every value a reader asks for reads or raises; a read document
// is written, read again and comes back the same; the start of a run with the
// input as either file never loses it.

#include "fuzzsupport.h"

#include "base/velmoraerror.h"
#include "projects/projectbookmarks.h"
#include "projects/projectfilterclass.h"
#include "projects/projectsfile.h"

#include <QDir>
#include <QDomNamedNodeMap>
#include <QFile>

namespace {

// The document as text with each element's attributes in name order: the
// writer's attribute order is not fixed, the content is.
QString canonical(const QDomNode &node)
{
    // The declaration is the writer's own.
    if (node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml"))
        return QString();
    QString out;
    if (node.isElement()) {
        const QDomElement e = node.toElement();
        out += QLatin1Char('<') + e.tagName();
        QStringList attributes;
        const QDomNamedNodeMap map = e.attributes();
        for (int i = 0; i < map.count(); ++i)
            attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
        attributes.sort();
        out += QLatin1Char(' ') + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
    } else if (node.isCharacterData()) {
        out += node.nodeValue();
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        out += canonical(child);
    return out + QLatin1Char('/');
}

template <class F> void tryRead(F f)
{
    try {
        f();
    } catch (const EVelmoraError &) {
    }
}

void readAll(TXMLProjectsType &projects)
{
    for (int i = 0; i < projects.Count(); ++i) {
        TXMLProjectType *p = projects.Project(i);
        (void)p->Name();
        (void)p->Description();
        tryRead([&] { (void)p->CreateTime(); });
        tryRead([&] { (void)p->LastOpenTime(); });
        tryRead([&] { (void)p->TotalOpenTime(); });
        tryRead([&] { (void)p->OpenCounter(); });
        TProjectFilterClass filter;
        filter.LoadFromXML(p->Filters());
        (void)filter.MatchFile(QStringLiteral("index.php"), 0);
        (void)filter.MatchDirectory(QStringLiteral("src"), 1);
        const TXMLWorkspaceItemsType childs = p->Workspace().Childs();
        for (int k = 0; k < childs.Count(); ++k)
            (void)childs.Item(k).Items().Count();
        const TXMLBookmarksType marks = p->Bookmarks();
        for (int k = 0; k < marks.Count(); ++k)
            (void)ProjectBookmarks::Stored(*p, marks.Item(k).FilePath());
        const TXMLBreakpointsType bps = p->Debug().Breakpoints();
        for (int k = 0; k < bps.Count(); ++k)
            tryRead([&] { (void)bps.Item(k).Lineno(); });
        (void)p->LastOpenedFiles().Count();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    std::unique_ptr<TXMLProjectsType> projects;
    try {
        projects = ProjectsFile::LoadProjectsFromData(input);
    } catch (const EVelmoraError &) {
    }
    if (projects) {
        readAll(*projects);
        const QString path = fuzz::tempFolder() + QStringLiteral("/velmora_projects_saved.xml");
        QString error;
        fuzz::check(projects->SaveToFile(path, &error), "projectsfile", error);
        try {
            auto again = ProjectsFile::LoadProjects(path);
            fuzz::check(canonical(again->Document()) == canonical(projects->Document()),
                        "projectsfile",
                        QStringLiteral("the document changed on the way through the file:\n") +
                            canonical(projects->Document()) + QStringLiteral("\n") +
                            canonical(again->Document()));
        } catch (const EVelmoraError &e) {
            fuzz::fail("projectsfile", QStringLiteral("written file refused: ") + e.Message());
        }
    }
    try {
        auto upgraded = ProjectsFile::UpgradeProjectsV2FromData(input);
        readAll(*upgraded);
    } catch (const EVelmoraError &) {
    }

    // The start of a run: whatever the file holds, it stays on disk (as itself,
    // converted, or as .bak).
    for (const char *name : {"velmora_projects.xml", "projects.xml"}) {
        const QString folder = fuzz::freshFolder(QStringLiteral("start"));
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly))
            fuzz::fail("projectsfile", f.errorString());
        f.write(input);
        f.close();
        ProjectsFile::TStartup s = ProjectsFile::Open(folder);
        fuzz::check(s.Projects != nullptr, "projectsfile", QStringLiteral("no document"));
        const QStringList left = QDir(folder).entryList(QDir::Files);
        fuzz::check(!left.isEmpty(), "projectsfile", QStringLiteral("the file was lost"));
    }
    return 0;
}
