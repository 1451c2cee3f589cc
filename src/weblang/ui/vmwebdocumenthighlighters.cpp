#include "vmwebdocumenthighlighters.h"

#include "weblang/vmwebadapters.h"

IEditorHighlighter *TVmWebDocumentHighlighters::get(const QString &item)
{
    static const std::map<QString, const char *> adapters = {
        {QStringLiteral("Intelligent highlighting"), "php"},
        {QStringLiteral("PHP"), "phpcli"},
        {QStringLiteral("HTML"), "html5"},
        {QStringLiteral("CSS"), "css"},
        {QStringLiteral("JavaScript"), "js"},
        {QStringLiteral("XML"), "xml"},
        {QStringLiteral("Smarty"), "smarty"},
    };
    const auto name = adapters.find(item);
    if (name == adapters.end())
        return nullptr;
    Made &made = m_made[item];
    if (!made.adapter) {
        made.adapter = vmWebCreateAdapter(name->second);
        if (!made.adapter)
            return nullptr;
        made.adapter->SetEngine(&m_engine); // without an engine an adapter scans nothing
        made.highlighter = std::make_unique<TVmWebEditorHighlighter>(made.adapter.get());
    }
    return made.highlighter.get();
}
