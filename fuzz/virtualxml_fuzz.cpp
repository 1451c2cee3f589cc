// The compact XML reader: any buffer is read or refused with an EVirtualException, and a
// document that was read is a sound tree (parents, siblings and child counts agree). The
// built-in PHP definitions read from it keep each class-like in the list of its kind.

#include "fuzzsupport.h"

#include "codeinsight/codeitem.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codephpbuiltincontainer.h"
#include "codeinsight/virtualxml.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t keyByte = in.take();
    // Mostly plain, sometimes enciphered with a one-byte key, as the definition files are.
    const QByteArray key = keyByte < 224 ? QByteArray() : QByteArray(1, char(keyByte));
    TVirtualXML xml;
    try {
        xml.LoadFromBuffer(in.rest(), key);
    } catch (const ECodeError &) {
        fuzz::check(xml.Root == nullptr || xml.Root->FirstChild == nullptr, "virtualxml",
                    QStringLiteral("a refused document keeps nodes"));
        return 0;
    }
    std::vector<const TVirtualXmlNode *> todo;
    if (xml.Root)
        todo.push_back(xml.Root);
    while (!todo.empty()) {
        const TVirtualXmlNode *node = todo.back();
        todo.pop_back();
        int count = 0;
        const TVirtualXmlNode *prev = nullptr;
        for (const TVirtualXmlNode *c = node->FirstChild; c; c = c->NextSibling) {
            fuzz::check(c->Parent == node && c->PrevSibling == prev, "virtualxml",
                        QStringLiteral("broken links below <%1>")
                            .arg(QString::fromLatin1(node->Name)));
            prev = c;
            ++count;
            todo.push_back(c);
        }
        fuzz::check(prev == node->LastChild && count == node->ChildCount, "virtualxml",
                    QStringLiteral("<%1> counts %2 children, links %3")
                        .arg(QString::fromLatin1(node->Name))
                        .arg(node->ChildCount)
                        .arg(count));
        for (const TVirtualXmlAttrib *a = node->Attributes; a; a = a->Next)
            DecodeXmlText(a->Value);
        if (node->NodeType == 2)
            DecodeXmlText(node->Text);
    }
    if (key.isEmpty()) {
        TCodeItemManager manager;
        TCodePhpBuiltInContainer builtIns(&manager);
        builtIns.LoadFromBuffer(in.rest(), 1);
        for (const auto &[list, kind] : {std::pair{int(cplClasses), uint8_t(cikClass)},
                                         std::pair{int(cplInterfaces), uint8_t(cikInterface)}}) {
            for (const TCodeItem *item : builtIns.Items(list))
                fuzz::check(item->Kind == kind && item->Class.Members, "virtualxml",
                            QStringLiteral("a class-like in the wrong list or without a body"));
        }
    }
    return 0;
}
