/*
 * Presents each TMainChildForm to the rest of the program as an IHostDocument and carries out
 * requests to open, close, activate and jump. Of attaches one adapter to a form and returns that
 * same one afterwards. A jump is stored in PendingJump before the file is opened, since loading
 * may end later; for a file already open it is applied at once. A highlighter request likewise
 * waits for the document's window when there is none yet.
 */
#include "app/ui/documenthost.h"

#include "app/ui/documentlist.h"
#include "app/ui/documentpreview.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/errorhint.h"
#include "app/ui/jumphistorycommands.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/pendingjump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QObject>
#include <QToolButton>

namespace {
// Lives as a child of its document, so it goes with it.
class TFormDocument : public QObject, public IHostDocument
{
public:
    explicit TFormDocument(TMainChildForm *form)
        : QObject(form)
        , m_form(form)
    {
        setObjectName(QStringLiteral("HostDocument"));
    }

    QString FileName() const override
    {
        // A form without a file location gives an empty name, whatever GetFileName would return.
        return m_form->GetFileLocation() == TMainChildForm::flNone ? QString()
                                                                   : m_form->GetFileName();
    }
    QString DocumentPath() const override
    {
        return m_form->GetFileLocation() == TMainChildForm::flNone ? QString()
                                                                   : m_form->GetDocumentPath();
    }
    QString ShortName() const override { return m_form->GetShortFileName(); }
    bool IsRemote() const override { return m_form->GetFileLocation() == TMainChildForm::flRemote; }
    bool IsModified() const override { return m_form->Modified(); }
    QString Highlighter() const override { return m_form->Highlighter; }
    bool SaveCopyTo(const QString &path) override { return m_form->SaveToFile(path); }
    EditorControl *Editor() const override { return m_form->EditMemo; }

    void ShowCodeView() override { m_form->EditorToolbar->btn_editClick(); }
    void ShowPage(const QUrl &url, const QString &source) override
    {
        TEditorToolbar *bar = m_form->EditorToolbar;
        bar->btn_preview->setChecked(true);
        bar->btn_debug->setEnabled(false);
        TDocumentPreview::Of(bar)->ShowPage(url, source);
        bar->ShowPreview();
    }
    void ShowLocalhost(const QUrl &url) override
    {
        TEditorToolbar *bar = m_form->EditorToolbar;
        bar->btn_localhost->setChecked(true);
        bar->btn_debug->setEnabled(false);
        // There is no source text to hand over here, only the address, unlike in ShowPage.
        TDocumentPreview::Of(bar)->ShowPage(url, QString());
        bar->ShowPreview();
    }
    bool IsPreviewShown() const override { return !m_form->EditorToolbar->IsCodeView(); }
    TMainChildForm *Form() const { return m_form; }

    bool Save() override
    {
        // Events run during the wait can close the form, and this adapter is deleted with it. From
        // the loop on, only this local guarded pointer is used, never a member.
        QPointer<TMainChildForm> form = m_form;
        m_form->actSave();
        // A save may finish later (a write on a worker); wait for it, boundedly.
        QElapsedTimer waited;
        waited.start();
        while (form && form->PendingSaves > 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // True only when the form still exists, no save is pending and no change is left; running
        // out of the 30 seconds with a save pending therefore gives false.
        return form && form->PendingSaves == 0 && !form->Modified();
    }
    QString DebuggerFileName() const override { return m_form->GetDebuggerFileName(); }
    void SetDebuggerFileName(const QString &name) override { m_form->SetDebuggerFileName(name); }
    void SetMarkedLine(int line) override
    {
        // Without a hint object for the form the mark is dropped silently.
        if (TErrorHint *hint = TErrorHint::Of(m_form))
            hint->SetMarkedLine(line);
    }
    void ShowPhpError(int line, const QString &message) override
    {
        if (TErrorHint *hint = TErrorHint::Of(m_form))
            hint->ShowPhpError(line, message);
    }
    void UpdateBreakpointList() override { m_form->UpdateBreakpointList(); }

private:
    // Not owned: the form is this object's parent and so outlives it.
    TMainChildForm *m_form;
};
} // namespace

IHostDocument *TDocumentHost::Of(TMainChildForm *form)
{
    if (!form)
        return nullptr;
    // TFormDocument has no Q_OBJECT, so findChild cannot look for it by type; the object name set
    // in its constructor finds it and the cast confirms it. Changing the name in one place only
    // would make a new adapter at each call.
    if (auto *known = dynamic_cast<TFormDocument *>(
            form->findChild<QObject *>(QStringLiteral("HostDocument"), Qt::FindDirectChildrenOnly)))
        return known;
    return new TFormDocument(form);
}

IHostDocument *TDocumentHost::ActiveDocument()
{
    return Of(m_window->ActiveDocument());
}

bool TDocumentHost::CloseDocument(IHostDocument *document)
{
    // A null pointer or another implementation of IHostDocument fails the cast, and the answer is
    // false.
    auto *known = dynamic_cast<TFormDocument *>(document);
    return known && m_window->Documents->CloseDocument(known->Form());
}

void TDocumentHost::OpenFileAtLine(const QString &name, int line)
{
    // A jump to a line (a search hit, a message, a to-do) goes into the Back and
    // Forward history like a jump to a code item.
    if (line > 0) {
        m_window->JumpHistory->JumpHistoryBeginJump();
        m_window->PendingJump->Set(name, line - 1, 0, true);
    } else {
        // A jump still waiting from an earlier request must not be applied to this file, which was
        // asked for without a line.
        m_window->PendingJump->Clear();
    }
    if (!m_window->FindOpenDocument(name)) {
        m_window->OpenFile(name);
        // The pending jump stays set here, to be applied once the file has loaded.
        return;
    }
    if (line > 0)
        m_window->ApplyPendingJump(m_window->ActiveDocument());
}

void TDocumentHost::OpenFileAtColumn(const QString &name, int line, int column)
{
    if (line <= 0) {
        OpenFileAtLine(name, line);
        return;
    }
    // A jump to a code item goes into the Back and Forward history: from the caret as it
    // is now to the item, once a window shows it (a file still loading shows it later).
    m_window->JumpHistory->JumpHistoryBeginJump();
    m_window->PendingJump->Set(name, line - 1, qMax(0, column), true);
    if (!m_window->FindOpenDocument(name)) {
        m_window->OpenFile(name);
        return;
    }
    m_window->ApplyPendingJump(m_window->ActiveDocument());
}

void TDocumentHost::OpenFileWithHighlighter(const QString &name, const QString &highlighter)
{
    m_window->OpenFile(name);
    // The window appears when the load has finished.
    const QString key = TDocumentTabs::DocumentKey(name);
    // Covers a file that was open before or whose window was made during OpenFile; the signal
    // below would not come for it.
    if (TMainChildForm *open = m_window->Documents->DocumentByPath(key)) {
        m_window->Documents->SetHighlighterItem(open, highlighter);
        return;
    }
    // Serves as the context of the connection, so deleting it disconnects the lambda; the window
    // as parent limits its life.
    auto *once = new QObject(m_window);
    QObject::connect(m_window->Documents, &TDocumentTabs::DocumentWindowCreated, once,
                     [this, once, key, highlighter](TMainChildForm *form) {
                         // Windows of other files may be created first; they are passed over and
                         // the connection stays.
                         if (TDocumentTabs::DocumentKey(form->GetFileName()) != key)
                             return;
                         m_window->Documents->SetHighlighterItem(form, highlighter);
                         // Deleted later, not at once, because the lambda running now belongs to
                         // the connection that goes with this object.
                         once->deleteLater();
                     });
}

QList<IHostDocument *> TDocumentHost::Documents()
{
    QList<IHostDocument *> documents;
    // Of makes the adapters still missing, so each open form appears in the list, in the order of
    // the tabs object's own list.
    for (TMainChildForm *form : m_window->Documents->Documents())
        documents << Of(form);
    return documents;
}

void TDocumentHost::Activate(IHostDocument *document)
{
    if (auto *known = dynamic_cast<TFormDocument *>(document))
        m_window->ActivateDocument(known->Form());
}

void TDocumentHost::CheckChangedOnDisk()
{
    // Emits the core's signal directly, so its listeners run without the application having been
    // activated.
    emit m_window->Core().ApplicationActivated();
}

void TDocumentHost::SetFileListChooser(TFileListChooser chooser)
{
    // The chooser is a static member, so one setting serves the whole program and replaces the one
    // before.
    TDocumentList::Chooser = std::move(chooser);
}

IHostDocument *TDocumentHost::NewDocument(const QString &name, const QString &text)
{
    // If no window is created, Of passes the null on to the caller.
    return Of(m_window->Documents->CreateDocumentWindow(nullptr, {}, name, text));
}

void TDocumentHost::JumpHistoryBeginJump()
{
    // Uses the same history object as OpenFileAtLine and OpenFileAtColumn, so a caller's own jumps
    // share it with theirs.
    m_window->JumpHistory->JumpHistoryBeginJump();
}

void TDocumentHost::JumpHistoryEndJump()
{
    m_window->JumpHistory->JumpHistoryEndJump();
}
