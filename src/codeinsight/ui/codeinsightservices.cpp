#include "codeinsight/ui/codeinsightservices.h"

#include "base/velmoraerror.h"
#include "codeinsight/codeinsighthtml.h"
#include "codeinsight/htmlattributevalues.h"
#include "codeinsight/ui/codenavigationcommands.h"
#include "codeinsight/ui/editorcodemanager.h"

namespace {
// The attribute values file behind the opaque interface.
class THtmlAttributeValues : public IHtmlAttributeValues
{
public:
    explicit THtmlAttributeValues(TXMLHtmlAttributeValuesType values)
        : Values(std::move(values))
    {
    }
    TXMLHtmlAttributeValuesType Values;
};
} // namespace

TCodeInsightServices::TCodeInsightServices(const QString &dataDir, QWidget *window,
                                           TServices &services)
    : m_manager(std::make_unique<TEditorCodeManager>(dataDir, window, services))
{
}

TCodeInsightServices::~TCodeInsightServices() = default;

ICodeManager *TCodeInsightServices::CodeManager()
{
    return m_manager.get();
}

std::unique_ptr<ICodeFormatDocument> TCodeInsightServices::LoadCodeFormat(const QString &fileName)
{
    throw EVelmoraError(QStringLiteral("Cannot read the beautifier profiles \"%1\".").arg(fileName));
}

std::unique_ptr<ICodeFormatDocument> TCodeInsightServices::NewCodeFormat()
{
    return nullptr;
}

void TCodeInsightServices::AddDefaultCodeFormatProfile(ICodeFormatDocument &profiles)
{
    (void)profiles;
}

bool TCodeInsightServices::LoadProfile(ICodeFormatDocument &profiles, const QString &profileName)
{
    (void)profiles;
    (void)profileName;
    return false;
}

std::unique_ptr<IHtmlAttributeValues>
TCodeInsightServices::LoadHtmlAttributeValues(const QString &fileName)
{
    return std::make_unique<THtmlAttributeValues>(::LoadHtmlAttributeValues(fileName));
}

std::unique_ptr<IHtmlAttributeValues> TCodeInsightServices::NewHtmlAttributeValues()
{
    return std::make_unique<THtmlAttributeValues>(::NewHtmlAttributeValues());
}

bool TCodeInsightServices::TagNeedsClosing(const QString &tagName) const
{
    return TCodeInsightHtml::TagNeedsClosing(tagName);
}

void TCodeInsightServices::SetInspectorEditor(EditorControl *editor)
{
    if (OnInspectorEditor)
        OnInspectorEditor(editor);
}

void TCodeInsightServices::GotoDeclaration(const QList<TCodeDeclaration> &items, int flags,
                                           const QString &file, const QString &word)
{
    if (Navigation)
        Navigation->GotoDeclaration(items, uint8_t(flags), file, word);
}
