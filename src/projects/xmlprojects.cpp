#include "projects/xmlprojects.h"

#include "base/safefile.h"

#include <QSaveFile>

TXMLProjectsType::TXMLProjectsType(const QDomDocument &document) : m_document(document) {}

int TXMLProjectsType::Count() const
{
    return TXMLCollection<TXMLNode>(Root(), "project").Count();
}

TXMLProjectType *TXMLProjectsType::wrap(const QDomElement &element)
{
    if (element.isNull())
        return nullptr;
    for (const auto &p : m_projects)
        if (p->Element() == element)
            return p.get();
    m_projects.push_back(std::make_unique<TXMLProjectType>(element));
    return m_projects.back().get();
}

TXMLProjectType *TXMLProjectsType::Project(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    return wrap(TXMLCollection<TXMLNode>(Root(), "project").Item(index).Element());
}

TXMLProjectType *TXMLProjectsType::Add()
{
    return wrap(TXMLCollection<TXMLNode>(Root(), "project").Add().Element());
}

TXMLProjectType *TXMLProjectsType::Insert(int index)
{
    return wrap(TXMLCollection<TXMLNode>(Root(), "project").Insert(index).Element());
}

void TXMLProjectsType::Delete(int index)
{
    TXMLProjectType *project = Project(index);
    if (!project)
        return;
    const QDomElement element = project->Element();
    std::erase_if(m_projects, [&](const auto &p) { return p->Element() == element; });
    QDomElement root = Root();
    root.removeChild(element);
}

void TXMLProjectsType::Clear()
{
    while (Count() > 0)
        Delete(0);
}

int TXMLProjectsType::IndexOf(const IXMLProjectType *project) const
{
    const auto *typed = dynamic_cast<const TXMLProjectType *>(project);
    if (!typed)
        return -1;
    int i = 0;
    for (QDomElement e = Root().firstChildElement("project"); !e.isNull();
         e = e.nextSiblingElement("project"), ++i)
        if (e == typed->Element())
            return i;
    return -1;
}

QByteArray TXMLProjectsType::ToXml() const
{
    // The text is always UTF-8: a declaration read from another file must not
    // name another encoding.
    QDomNode first = m_document.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml"))
        first.toProcessingInstruction().setData(QStringLiteral("version=\"1.0\""));
    return m_document.toByteArray(-1);
}

bool TXMLProjectsType::SaveToFile(const QString &fileName)
{
    return SaveToFile(fileName, nullptr);
}

bool TXMLProjectsType::SaveToFile(const QString &fileName, QString *error)
{
    return TSafeFile::write(fileName, ToXml(), TSafeFile::Access::Private, error);
}
