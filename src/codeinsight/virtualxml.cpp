/*
 * Builds a tree of heap nodes from a small subset of XML and manages that tree. A load clears the
 * document, applies the optional XOR key to its copy of the buffer and runs a one-pass parser,
 * which moves a single position forward and attaches nodes through AddChild. Any failure throws
 * with line and column, after the half-built tree has been cleared again. The document owns its
 * nodes and attributes, so pointers into the tree end with the next load or Clear. Names, values
 * and text are stored raw; decoding entities is a separate step for the caller.
 */
#include "codeinsight/virtualxml.h"

#include <QIODevice>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The minus is allowed in attribute names only: my-key="1" parses, while <my-tag> fails at the
// minus. Ident separately demands a letter as the first character.
bool isIdentChar(char c, bool attribute)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '_'
           || (attribute && c == '-');
}

QString showChar(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
    // control characters. A tab shows as #09, and the end of the data as #00.
    if (uchar(c) < 32)
        return QString::asprintf("#%.2x", uint(uchar(c)));
    return QStringLiteral("\"%1\"").arg(QString::fromLatin1(&c, 1));
}

// The parser over one NUL-terminated buffer.
class Parser
{
public:
    // Only the data pointer is kept, so the buffer must outlive the parser and stay unchanged
    // while it runs.
    Parser(TVirtualXML &doc, const QByteArray &buffer) : Doc(doc), Buf(buffer.constData()) {}

    void Run()
    {
        SkipBlanks();
        // The second byte is read only when the first is "<", so the look ahead cannot pass the
        // closing NUL.
        if (Buf[Pos] == '<' && Buf[Pos + 1] == '?')
            Prolog();
        Element(Doc.Root);
        // Only blanks may follow the root; a second root element or trailing text fails here.
        SkipBlanks();
        if (Buf[Pos] != 0)
            Fail(QStringLiteral("Excepted %1, but found %2!").arg(showChar(0), showChar(Buf[Pos])));
    }

private:
    [[noreturn]] void Fail(const QString &message)
    {
        // Line and column of the failure point; LF, CR, CRLF and LFCR each end one line.
        int line = 1;
        qsizetype lineStart = 0;
        // Lines are counted only on failure, by rereading from the start, so normal parsing
        // carries no line counter.
        for (qsizetype i = 0; i < Pos;) {
            const char c = Buf[i];
            if (c == '\n' || c == '\r') {
                const char d = Buf[i + 1];
                i += (i + 1 < Pos && (d == '\n' || d == '\r') && d != c) ? 2 : 1;
                ++line;
                lineStart = i;
            } else {
                ++i;
            }
        }
        QString text = QString::fromLatin1(Buf + lineStart, Pos - lineStart);
        // The message quotes the line only up to the failure point, and of that at most the last
        // 30 characters.
        if (text.size() > 30)
            text = QStringLiteral("... ") + text.right(30);
        throw EVirtualException(QStringLiteral("Error while parsing XML document at:\r\n"
                                               "[%1, %2] %3\r\n%4")
                                    .arg(line)
                                    .arg(Pos - lineStart + 1)
                                    .arg(text, message));
    }

    void SkipBlanks()
    {
        while (isBlank(Buf[Pos]))
            ++Pos;
    }

    void Expect(char c)
    {
        // On a mismatch the position stays on the offending byte, which is where Fail then points.
        if (Buf[Pos] != c)
            Fail(QStringLiteral("Excepted %1, but found %2!").arg(showChar(c), showChar(Buf[Pos])));
        ++Pos;
    }

    QByteArray Ident(bool attribute = false)
    {
        if (!isLetter(Buf[Pos]))
            Fail(QString::asprintf("Ident excepted but found #%.2x!", uint(uchar(Buf[Pos]))));
        const qsizetype start = Pos;
        while (isIdentChar(Buf[Pos], attribute))
            ++Pos;
        return QByteArray(Buf + start, Pos - start);
    }

    QByteArray Quoted()
    {
        const char quote = Buf[Pos];
        if (quote != '"' && quote != '\'')
            Fail(QString::asprintf("Excepted quoted string but found #%.2x!", uint(uchar(quote))));
        ++Pos;
        const qsizetype start = Pos;
        while (Buf[Pos] != quote) {
            // Control characters, tabs and line breaks included, are not allowed in a value. This
            // check also stops the loop at the closing NUL when the end quote is missing.
            if (uchar(Buf[Pos]) < 32)
                Fail(QStringLiteral("Excepted %1, but found %2!")
                         .arg(showChar(quote), showChar(Buf[Pos])));
            ++Pos;
        }
        QByteArray value(Buf + start, Pos - start);
        ++Pos;
        return value;
    }

    // Attributes up to the first character that cannot start a name.
    void Attributes(TVirtualXmlNode *node, bool prolog)
    {
        // Appending at the tail keeps document order. Repeated names are all kept, and
        // GetAttribute then finds the first.
        TVirtualXmlAttrib *last = nullptr;
        for (;;) {
            SkipBlanks();
            if (!isLetter(Buf[Pos]))
                return;
            QByteArray name = Ident(true);
            SkipBlanks();
            Expect('=');
            SkipBlanks();
            QByteArray value = Quoted();
            // The prolog is parsed with a null node, so it must never reach the linking below.
            // Names other than these two are read and dropped.
            if (prolog) {
                if (name == "version")
                    Doc.Version = value;
                else if (name == "encoding")
                    Doc.Encoding = value;
                continue;
            }
            auto *attrib = new TVirtualXmlAttrib{name, value, nullptr};
            if (last)
                last->Next = attrib;
            else
                node->Attributes = attrib;
            last = attrib;
        }
    }

    void Prolog()
    {
        Pos += 2;
        if (Ident() != "xml")
            Fail(QStringLiteral("Excepted \"xml\" ident!"));
        Attributes(nullptr, true);
        SkipBlanks();
        Expect('?');
        Expect('>');
    }

    // "<name attrs" then "/>" (false: the element is complete) or ">" (true: its content
    // follows).
    bool OpenElement(TVirtualXmlNode *node)
    {
        SkipBlanks();
        Expect('<');
        node->Name = Ident();
        Attributes(node, false);
        SkipBlanks();
        if (Buf[Pos] == '/') {
            ++Pos;
            Expect('>');
            node->NodeType = 0;
            return false;
        }
        Expect('>');
        node->NodeType = 1;
        return true;
    }

    // "</name>" of an open element.
    void CloseElement(const TVirtualXmlNode *node)
    {
        Expect('<');
        Expect('/');
        // Remembered so that a wrong closing name is reported at its start, not behind it.
        const qsizetype nameAt = Pos;
        if (Ident() != node->Name) {
            Pos = nameAt;
            Fail(QStringLiteral("Excepted \"%1\" closing tag!").arg(QString::fromLatin1(node->Name)));
        }
        SkipBlanks();
        Expect('>');
    }

    // Text of an element that has no children, up to "<" or a control character.
    void Text(TVirtualXmlNode *node, qsizetype start)
    {
        // Goes back before the blanks that Element skipped, as they belong to the text: "<a>
        // x</a>" gives " x".
        Pos = start;
        while (Buf[Pos] != '<'
               && !(uchar(Buf[Pos]) < 32 && !isBlank(Buf[Pos]) && Buf[Pos] != '\t'))
            ++Pos;
        node->Text = QByteArray(Buf + start, Pos - start);
        node->NodeType = 2;
        if (Buf[Pos] == '<' && Buf[Pos + 1] != '/') {
            // Text followed by a child element: report it where the text starts.
            Pos = start;
            SkipBlanks();
            Fail(QStringLiteral("Excepted %1, but found %2!")
                     .arg(showChar('/'), showChar(Buf[Pos])));
        }
    }

    // The root element and everything in it. The open elements are the chain of parents
    // from the current node up, so nesting depth costs heap, never stack.
    void Element(TVirtualXmlNode *root)
    {
        if (!OpenElement(root))
            return;
        TVirtualXmlNode *node = root;
        for (;;) {
            // Kept for Text, which needs the position before the blanks.
            const qsizetype mark = Pos;
            SkipBlanks();
            // An element with nothing but blanks inside closes without reaching Text, so it stays
            // type 1 with no children and no text.
            bool close = Buf[Pos] == '<' && Buf[Pos + 1] == '/';
            if (Buf[Pos] != '<') {
                // Text is accepted only before any child; "<a><b/>x</a>" fails here.
                if (node->ChildCount > 0)
                    Fail(QStringLiteral("Child node cannot have any data!"));
                Text(node, mark);
                // Nothing but the closing tag may follow text, so it is read in the same round.
                close = true;
            }
            if (close) {
                CloseElement(node);
                if (node == root)
                    return;
                node = node->Parent;
                continue;
            }
            // The child joins the tree before its tag is parsed, so a failure inside it leaves no
            // stray node: Clear frees it with the rest. OpenElement fills in the name.
            TVirtualXmlNode *child = Doc.AddChild(node, 1, QByteArray(), QByteArray());
            // An empty child needs no closing tag, so the parent stays current and its next child
            // follows.
            if (OpenElement(child))
                node = child;
        }
    }

    TVirtualXML &Doc;
    const char *Buf;
    qsizetype Pos = 0;
};

} // namespace

TVirtualXML::TVirtualXML()
{
    Clear();
}

TVirtualXML::~TVirtualXML()
{
    FreeNode(Root);
}

void TVirtualXML::FreeChildren(TVirtualXmlNode *node)
{
    // Depth-first without recursion: a child with children of its own hands them to the
    // list still to be freed before it goes, so any nesting depth needs no stack.
    TVirtualXmlNode *pending = node->FirstChild;
    node->FirstChild = node->LastChild = nullptr;
    node->ChildCount = 0;
    while (pending) {
        TVirtualXmlNode *current = pending;
        pending = current->NextSibling;
        if (current->FirstChild) {
            // The children go in front of the rest of the list. With A holding B and C, followed
            // by D, taking A links C to D and continues at B. This relies on LastChild being set
            // whenever FirstChild is.
            current->LastChild->NextSibling = pending;
            pending = current->FirstChild;
        }
        TVirtualXmlAttrib *a = current->Attributes;
        while (a) {
            TVirtualXmlAttrib *next = a->Next;
            delete a;
            a = next;
        }
        delete current;
    }
}

void TVirtualXML::FreeNode(TVirtualXmlNode *node)
{
    // Accepting null lets the constructor call Clear before there is a root.
    if (!node)
        return;
    FreeChildren(node);
    TVirtualXmlAttrib *a = node->Attributes;
    while (a) {
        TVirtualXmlAttrib *next = a->Next;
        delete a;
        a = next;
    }
    delete node;
}

void TVirtualXML::Clear()
{
    FreeNode(Root);
    // A cleared document still has a root, nameless and without children.
    Root = new TVirtualXmlNode;
    Root->NodeType = 1;
    Version = "1.0";
    Encoding = "iso-8859-1";
}

void TVirtualXML::LoadFromStream(QIODevice *stream, const QByteArray &key)
{
    LoadFromBuffer(stream->readAll(), key);
}

void TVirtualXML::LoadFromBuffer(QByteArray buffer, const QByteArray &key)
{
    Clear();
    // The key repeats over the data: with three key bytes, buffer[4] uses key[1]. The test for an
    // empty key also avoids a remainder by zero.
    if (!key.isEmpty()) {
        for (qsizetype i = 0; i < buffer.size(); ++i)
            buffer[i] = char(buffer[i] ^ key[i % key.size()]);
    }
    // A NUL inside the data ends it, as the reader works on a NUL-terminated buffer.
    try {
        Parser(*this, buffer).Run();
    } catch (...) {
        // Also resets the version and encoding that the prolog may already have set.
        Clear();
        throw;
    }
}

QByteArray TVirtualXML::GetAttribute(const TVirtualXmlNode *node, const QByteArray &name,
                                     const QByteArray &defaultValue)
{
    // Names compare case-sensitively. An attribute present with an empty value returns that empty
    // value, not the default.
    for (const TVirtualXmlAttrib *a = node->Attributes; a; a = a->Next) {
        if (a->Name == name)
            return a->Value;
    }
    return defaultValue;
}

TVirtualXmlNode *TVirtualXML::AddChild(TVirtualXmlNode *parent, uint8_t nodeType,
                                       const QByteArray &text, const QByteArray &name)
{
    auto *node = new TVirtualXmlNode;
    node->Name = name;
    node->NodeType = nodeType;
    node->Text = text;
    node->Parent = parent;
    node->PrevSibling = parent->LastChild;
    if (parent->LastChild)
        parent->LastChild->NextSibling = node;
    else
        parent->FirstChild = node;
    parent->LastChild = node;
    ++parent->ChildCount;
    // A node holds either children or text, so gaining a child turns the parent into type 1 and
    // drops its text.
    parent->NodeType = 1;
    parent->Text.clear();
    return node;
}

void TVirtualXML::SetNodeType(TVirtualXmlNode *node, uint8_t nodeType)
{
    if (node->NodeType == nodeType)
        return;
    node->NodeType = nodeType;
    // Keeps children and text exclusive. Switching to type 2 frees the whole subtree, so pointers
    // into it end here.
    if (nodeType == 1)
        node->Text.clear();
    else if (nodeType == 2)
        FreeChildren(node);
}

// Decodes in a single pass, so decoded output is not read again: "&amp;lt;" becomes "&lt;", not
// "<". Other entities pass through unchanged.
QByteArray DecodeXmlText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // A view on the remaining bytes without copying them; it is used only while text is
            // alive.
            const QByteArray rest = QByteArray::fromRawData(text.constData() + i, text.size() - i);
            if (rest.startsWith("&gt;")) {
                out += '>';
                // Three here plus the loop's own step pass the four characters of the entity.
                i += 3;
                continue;
            }
            if (rest.startsWith("&lt;")) {
                out += '<';
                i += 3;
                continue;
            }
            if (rest.startsWith("&amp;")) {
                out += '&';
                i += 4;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
