#pragma once

#include "codeinsight/api/icodeinsightservices.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
class TCodeNavigationCommands;
class TCodeBeautifierCommands;
class TEditorCodeManager;
struct TServices;

// Code insight as the other parts reach it: the one code manager and the HTML facts.
class TCodeInsightServices : public ICodeInsightServices
{
public:
    // dataDir: the folder of the built-in definition files.
    TCodeInsightServices(const QString &dataDir, QWidget *window, TServices &services);
    ~TCodeInsightServices() override;

    ICodeManager *CodeManager() override;
    std::unique_ptr<ICodeFormatDocument> LoadCodeFormat(const QString &fileName) override;
    std::unique_ptr<ICodeFormatDocument> NewCodeFormat() override;
    void AddDefaultCodeFormatProfile(ICodeFormatDocument &profiles) override;
    bool LoadProfile(ICodeFormatDocument &profiles, const QString &profileName) override;
    std::unique_ptr<IHtmlAttributeValues> LoadHtmlAttributeValues(const QString &fileName) override;
    std::unique_ptr<IHtmlAttributeValues> NewHtmlAttributeValues() override;
    bool TagNeedsClosing(const QString &tagName) const override;
    void SetInspectorEditor(EditorControl *editor) override;
    void GotoDeclaration(const QList<TCodeDeclaration> &items, int flags, const QString &file,
                         const QString &word) override;

    TEditorCodeManager &Manager() const { return *m_manager; }
    // The declaration commands of the window, once they are made.
    QPointer<TCodeNavigationCommands> Navigation;
    // The inspector window that follows the editors.
    std::function<void(EditorControl *)> OnInspectorEditor;
    // The main window's beautifier, whose options LoadProfile sets.
    TCodeBeautifierCommands *Beautifier = nullptr;

private:
    std::unique_ptr<TEditorCodeManager> m_manager;
};
