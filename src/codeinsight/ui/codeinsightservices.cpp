/*
 * Gives the other parts access to code insight through abstract interfaces, so that they need not
 * see the concrete document types. The functions that load or make a document wrap it in a small
 * local class, and those that take such an interface back cast it down again to reach the
 * document. Beautifier, Navigation and OnInspectorEditor are filled in from outside after
 * construction; a call that needs one of them while it is unset changes nothing.
 */
#include "codeinsight/ui/codeinsightservices.h"

#include "base/velmoraerror.h"
#include "codeinsight/beautifier/codeformatprofiles.h"
#include "codeinsight/codeinsighthtml.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/globalcodefilter.h"
#include "codeinsight/htmlattributevalues.h"
#include "codeinsight/ui/codebeautifiercommands.h"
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

// The beautifier profiles behind the opaque interface.
class TCodeFormatDocument : public ICodeFormatDocument
{
public:
    explicit TCodeFormatDocument(TXMLCodeFormatType document) : Document(std::move(document)) {}
    bool SaveToFile(const QString &fileName) override { return Document.SaveToFile(fileName); }
    TXMLCodeFormatType Document;
};
} // namespace

TCodeInsightServices::TCodeInsightServices(const QString &dataDir, QWidget *window,
                                           TServices &services)
    : m_manager(std::make_unique<TEditorCodeManager>(dataDir, window, services))
{
}

// Defined here because the header only forward-declares TEditorCodeManager, and destroying the
// unique_ptr needs the complete type.
TCodeInsightServices::~TCodeInsightServices() = default;

ICodeManager *TCodeInsightServices::CodeManager()
{
    return m_manager.get();
}

std::unique_ptr<ICodeFormatDocument> TCodeInsightServices::LoadCodeFormat(const QString &fileName)
{
    // The leading :: selects the free function; without it the name would find this member
    // instead.
    return std::make_unique<TCodeFormatDocument>(::LoadCodeFormat(fileName));
}

std::unique_ptr<ICodeFormatDocument> TCodeInsightServices::NewCodeFormat()
{
    return std::make_unique<TCodeFormatDocument>(::NewCodeFormat());
}

// The cast is unchecked: profiles must come from LoadCodeFormat or NewCodeFormat above, since
// TCodeFormatDocument is local to these functions. Another implementation of the interface would
// be undefined behaviour here and in LoadProfile.
void TCodeInsightServices::AddDefaultCodeFormatProfile(ICodeFormatDocument &profiles)
{
    ::AddDefaultCodeFormatProfile(static_cast<TCodeFormatDocument &>(profiles).Document);
}

bool TCodeInsightServices::LoadProfile(ICodeFormatDocument &profiles, const QString &profileName)
{
    // The pointer starts as null, so until the main window's beautifier is set this reports
    // failure and no options change.
    if (!Beautifier)
        return false;
    return Beautifier->Beautifier().Options.LoadProfile(
        static_cast<TCodeFormatDocument &>(profiles).Document, profileName);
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

// The last argument lets an open list follow the parse: no items or three items, with all flags
// and no file, give true; exactly one item, or a file name, gives false. Navigation is a QPointer
// and reads as null once the commands are destroyed.
void TCodeInsightServices::GotoDeclaration(const QList<TCodeDeclaration> &items, int flags,
                                           const QString &file, const QString &word)
{
    // The editor's lookup hands over every declaration when its word names none or several:
    // that list follows the parse.
    if (Navigation)
        Navigation->GotoDeclaration(items, uint8_t(flags), file, word,
                                    items.size() != 1 && flags == TGlobalCodeFilter::ffAll &&
                                        file.isEmpty());
}
