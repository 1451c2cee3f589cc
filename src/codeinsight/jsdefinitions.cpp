/*
 * Parses a definition file and returns its root binding together with the document it owns.
 */
#include "codeinsight/jsdefinitions.h"

TXML_JS_JavascriptType LoadJavascript(const QString &path)
{
    auto document = std::make_shared<QDomDocument>();
    TXML_JS_JavascriptType root(
        LoadXmlBindingRoot(path, QStringLiteral("javascript"), *document));
    root.Document = document;
    return root;
}
