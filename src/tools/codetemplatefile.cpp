#include "tools/codetemplatefile.h"

#include "base/safefile.h"
#include "tools/codetemplateerror.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

namespace {
const QString kTemplatesRoot = QStringLiteral("codeTemplates");
const QString kTemplatesChilds = QStringLiteral("childs");
const QString kTemplatesNode = QStringLiteral("node");
const QString kTemplatesName = QStringLiteral("name");
const QString kTemplatesIsFolder = QStringLiteral("isFolder");
const QString kTemplatesHlType = QStringLiteral("hlType");
const QString kTemplatesData = QStringLiteral("data");

bool templateFlag(const QString &value)
{
    const QString v = value.trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1") ||
           v == QLatin1String("-1");
}

// XML 1.0 cannot carry most control characters: a text holding one would make
// a file that no reader takes back, so they are left out.
QString xmlSafeTemplateText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        out += c;
    }
    return out;
}

// Deeper than anyone files templates; a deeper file is refused rather than
// handed to code that walks trees recursively.
constexpr int kMaxTemplateDepth = 200;

[[noreturn]] void refuseTemplateFile(const QXmlStreamReader &xml)
{
    throw ECodeTemplateError(QStringLiteral("%1 (line %2, column %3)")
                                 .arg(xml.errorString())
                                 .arg(xml.lineNumber())
                                 .arg(xml.columnNumber()));
}

// Reads the "node" elements of one "childs" list (the reader on its start)
// into parent, and below each folder its own list, without recursion. As the
// element binding does, the first "data" and the first "childs" of a node
// count and anything else is passed over; the text of "data" is all text
// inside it, blanks included.
void readTemplateNodes(QXmlStreamReader &xml, TCodeTemplateNode *parent)
{
    struct Frame
    {
        TCodeTemplateNode *list = nullptr; // in a "childs": where its nodes go
        TCodeTemplateNode *node = nullptr; // in a "node": that node
        bool hadData = false;
        bool hadChilds = false;
    };
    std::vector<Frame> stack{{parent, nullptr}};
    while (!stack.empty()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid)
            refuseTemplateFile(xml);
        if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        Frame &top = stack.back();
        const QStringView name = xml.name();
        if (top.list && name == kTemplatesNode) {
            const QXmlStreamAttributes a = xml.attributes();
            auto node = std::make_unique<TCodeTemplateNode>();
            node->Data.Name = a.value(kTemplatesName).toString();
            node->Data.IsFolder = templateFlag(a.value(kTemplatesIsFolder).toString());
            node->Data.HlType = a.value(kTemplatesHlType).toString();
            TCodeTemplateNode *added = top.list->Insert(std::move(node));
            stack.push_back({nullptr, added});
        } else if (top.node && name == kTemplatesData && !top.hadData) {
            top.hadData = true;
            top.node->Data.Data = TCodeTemplateFile::JoinLines(
                xml.readElementText(QXmlStreamReader::IncludeChildElements));
            if (xml.hasError())
                refuseTemplateFile(xml);
        } else if (top.node && name == kTemplatesChilds && !top.hadChilds &&
                   top.node->Data.IsFolder) {
            top.hadChilds = true;
            // The children of an item are not read.
            if (int(stack.size()) / 2 >= kMaxTemplateDepth)
                throw ECodeTemplateError(QStringLiteral("Folders are nested deeper than %1 levels")
                                             .arg(kMaxTemplateDepth));
            stack.push_back({top.node, nullptr});
        } else {
            if (top.node && name == kTemplatesChilds)
                top.hadChilds = true;
            if (top.node && name == kTemplatesData)
                top.hadData = true;
            xml.skipCurrentElement();
            if (xml.hasError())
                refuseTemplateFile(xml);
        }
    }
}

QDomElement writeTemplateNode(QDomDocument &doc, QDomElement &list, const TCTNodeData &data)
{
    QDomElement node = doc.createElement(kTemplatesNode);
    node.setAttribute(kTemplatesName, xmlSafeTemplateText(data.Name));
    QDomElement text = doc.createElement(kTemplatesData);
    QString written = xmlSafeTemplateText(data.Data);
    // The reader drops the break after the last line, so a text that ends with
    // one gets another: else each save and load would take a line off its end.
    if (written.endsWith(QLatin1Char('\n')) || written.endsWith(QLatin1Char('\r')))
        written += QLatin1String("\r\n");
    if (!written.isEmpty())
        text.appendChild(doc.createTextNode(written));
    node.appendChild(text);
    node.setAttribute(kTemplatesIsFolder,
                      data.IsFolder ? QStringLiteral("True") : QStringLiteral("False"));
    node.setAttribute(kTemplatesHlType, xmlSafeTemplateText(data.HlType));
    QDomElement childs = doc.createElement(kTemplatesChilds);
    node.appendChild(childs);
    list.appendChild(node);
    return childs;
}
} // namespace

TCodeTemplateNodes TCodeTemplateFile::Parse(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    TCodeTemplateNode top;
    if (!xml.readNextStartElement())
        refuseTemplateFile(xml);
    if (xml.name() != kTemplatesRoot)
        throw ECodeTemplateError(QStringLiteral("The root element is \"%1\", not \"%2\"")
                                     .arg(xml.name().toString(), kTemplatesRoot));
    bool hadChilds = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == kTemplatesChilds && !hadChilds) {
            hadChilds = true;
            readTemplateNodes(xml, &top);
        } else {
            xml.skipCurrentElement();
        }
    }
    // The rest must be well-formed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        refuseTemplateFile(xml);
    for (auto &node : top.Children)
        node->Parent = nullptr;
    return std::move(top.Children);
}

TCodeTemplateNodes TCodeTemplateFile::Load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ECodeTemplateError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return Parse(file.readAll());
}

QByteArray TCodeTemplateFile::Write(const std::vector<const TCodeTemplateNode *> &topLevel)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(kTemplatesRoot);
    doc.appendChild(root);
    QDomElement childs = doc.createElement(kTemplatesChilds);
    root.appendChild(childs);
    std::vector<std::pair<const TCodeTemplateNode *, QDomElement>> todo;
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it)
        todo.push_back({*it, childs});
    // Depth first in tree order, without recursion.
    while (!todo.empty()) {
        auto [node, list] = todo.back();
        todo.pop_back();
        QDomElement below = writeTemplateNode(doc, list, node->Data);
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            todo.push_back({it->get(), below});
    }
    return doc.toByteArray(1);
}

void TCodeTemplateFile::Save(const QString &fileName, const QByteArray &xml)
{
    QString error;
    if (!TSafeFile::write(fileName, xml, TSafeFile::Access::Normal, &error))
        throw ECodeTemplateError(QStringLiteral("%1: %2").arg(fileName, error));
}

QString TCodeTemplateFile::JoinLines(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            // The break after the last line is dropped.
            if (i + 1 < text.size())
                out += QLatin1String("\r\n");
            continue;
        }
        out += c;
    }
    return out;
}
