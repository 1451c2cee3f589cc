#pragma once

#include "codeinsight/codejscontainer.h"

class TXML_JS_JavascriptType;
class TXML_JS_InterfaceType;

// The browser's JavaScript environment from the definition files. Window is the global
// object: its members are the globals.
class TCodeJsBuiltInContainer : public TCodeJsContainer
{
public:
    explicit TCodeJsBuiltInContainer(TCodeItemManager *manager);
    ~TCodeJsBuiltInContainer() override;

    // Reads one loaded file; false when its reading stopped at a failure (what was read
    // before stays). replace: later same-name members replace earlier ones.
    bool LoadDefinitions(const TXML_JS_JavascriptType &root, bool replace);

    TCodeItem *Window = nullptr;
    QString LastError;

private:
    void ReadInterface(const TXML_JS_InterfaceType &element, TCodeItem *cls, bool replace);
};

// Type names of the definitions as code insight uses them ("DOMString" -> "String", ...).
QByteArray MapJsTypeName(const QString &type);
