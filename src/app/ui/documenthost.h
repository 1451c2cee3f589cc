#pragma once

#include "app/api/documenthost.h"

class TMainForm;
class TMainChildForm;

// The open documents of the main window as the subsystems reach them.
class TDocumentHost : public IDocumentHost
{
public:
    explicit TDocumentHost(TMainForm *window) : m_window(window) {}

    IHostDocument *ActiveDocument() override;
    bool CloseDocument(IHostDocument *document) override;
    void OpenFileAtLine(const QString &name, int line) override;
    void OpenFileAtColumn(const QString &name, int line, int column) override;
    void OpenFileWithHighlighter(const QString &name, const QString &highlighter) override;
    QList<IHostDocument *> Documents() override;
    void Activate(IHostDocument *document) override;
    void CheckChangedOnDisk() override;
    void SetFileListChooser(TFileListChooser chooser) override;
    IHostDocument *NewDocument(const QString &name, const QString &text) override;
    void JumpHistoryBeginJump() override;
    void JumpHistoryEndJump() override;

    // The document's face for the subsystems, made on first use and kept by it.
    static IHostDocument *Of(TMainChildForm *form);

private:
    TMainForm *m_window;
};
