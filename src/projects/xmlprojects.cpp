#include "projects/xmlprojects.h"

#include "base/safefile.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

TXMLProjectsType::TXMLProjectsType(const QDomDocument &document)
    : m_document(document)
{
}

int TXMLProjectsType::Count() const
{
    return TXMLCollection<TXMLProjectNode>(Root(), "project").Count();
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
    return wrap(TXMLCollection<TXMLProjectNode>(Root(), "project").Item(index).Element());
}

TXMLProjectType *TXMLProjectsType::Add()
{
    return wrap(TXMLCollection<TXMLProjectNode>(Root(), "project").Add().Element());
}

TXMLProjectType *TXMLProjectsType::Insert(int index)
{
    return wrap(TXMLCollection<TXMLProjectNode>(Root(), "project").Insert(index).Element());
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

namespace {
// Attributes in name order: the document keeps them unordered, and a file that
// comes out the same for the same content is easier to compare and to merge.
void writeNode(QXmlStreamWriter &xml, const QDomNode &node)
{
    if (node.isElement()) {
        const QDomElement e = node.toElement();
        xml.writeStartElement(e.tagName());
        const QDomNamedNodeMap map = e.attributes();
        QList<QPair<QString, QString>> attributes;
        for (int i = 0; i < map.count(); ++i)
            attributes.append({map.item(i).nodeName(), map.item(i).nodeValue()});
        std::sort(attributes.begin(), attributes.end());
        for (const auto &[name, value] : std::as_const(attributes))
            xml.writeAttribute(name, value);
        for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(xml, child);
        xml.writeEndElement();
    } else if (node.isCDATASection()) {
        xml.writeCDATA(node.nodeValue());
    } else if (node.isText()) {
        // Layout between elements of a hand-written file is not content.
        const bool betweenElements =
            !node.previousSibling().isNull() || !node.nextSibling().isNull();
        if (betweenElements && node.nodeValue().trimmed().isEmpty())
            return;
        // A CR written as itself would come back as a line feed.
        const QStringList pieces = node.nodeValue().split(QLatin1Char('\r'));
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                xml.writeEntityReference(QStringLiteral("#xd"));
            if (!pieces[i].isEmpty())
                xml.writeCharacters(pieces[i]);
        }
    } else if (node.isComment()) {
        xml.writeComment(node.nodeValue());
    } else if (node.isProcessingInstruction() && node.nodeName() != QLatin1String("xml")) {
        xml.writeProcessingInstruction(node.nodeName(), node.nodeValue());
    }
}
} // namespace

QByteArray TXMLProjectsType::ToXml() const
{
    // Always UTF-8 with the version declaration only, whatever a read file declared.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"));
    for (QDomNode n = m_document.firstChild(); !n.isNull(); n = n.nextSibling())
        if (!n.isDocumentType())
            writeNode(xml, n);
    xml.writeEndDocument();
    return out;
}

bool TXMLProjectsType::SaveToFile(const QString &fileName)
{
    return SaveToFile(fileName, nullptr);
}

bool TXMLProjectsType::SaveToFile(const QString &fileName, QString *error)
{
    return TSafeFile::write(fileName, ToXml(), TSafeFile::Access::Private, error);
}
