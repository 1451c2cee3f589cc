/*
 * Sends the active document's text through the tidy program and puts the result back into the
 * editor. Run checks the document and the program and starts a job; the job's Finished signal
 * leads to finished, which replaces the text, lists the messages and emits RunDone. While m_job is
 * set, further commands are ignored, so one job runs at a time. Between the two steps only the
 * file name is kept, and the document is looked up by it again.
 */
#include "tools/ui/tidycommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"
#include "tools/tidyjob.h"
#include "tools/ui/frmdockdebugtidy.h"
#include "tools/ui/toolrunprogress.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

namespace {
void tidyError(QWidget *window, const QString &text)
{
    MessageBox::Critical(text, window);
}

bool isLocalFile(const IHostDocument &document)
{
    // A remote document is turned away before its name is looked up on the local disk; a folder or
    // a missing file fails as well.
    return !document.IsRemote() && !document.FileName().isEmpty() &&
           QFileInfo(document.FileName()).isFile();
}
} // namespace

TTidyCommands::TTidyCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    // The function runs when the panel is first made, so the jump signal is connected there.
    m_panel = std::make_unique<TDeferredPanel<TfrmDockDebugTidy>>(
        host, QStringLiteral("frmDockDebugTidy"), QStringLiteral("HTML Tidy"), [this, &host] {
            auto *panel = new TfrmDockDebugTidy(host.Window());
            connect(panel, &TfrmDockDebugTidy::JumpRequested, this, &TTidyCommands::JumpToMessage);
            return panel;
        });

    QMenu *tools = host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    QMenu *tidy = tools->addMenu(QStringLiteral("HTML Tidy"));
    tidy->setObjectName(QStringLiteral("btnHtmlITidy"));
    struct Item
    {
        const char *name;
        const char *caption;
        TTidyCommand command;
    };
    const Item items[] = {
        {"btnTidyStandard", "W3 Standard", TTidyCommand::Standard},
        {"btnTidyUpgradeToCSS2", "Upgrade to CSS", TTidyCommand::Css},
        {"btnTidyUpgradeToXHTML", "Upgrade to XHTML", TTidyCommand::Xhtml},
        {"btnTidyUpgradeToXML", "Upgrade to XML", TTidyCommand::Xml},
    };
    for (const Item &item : items) {
        // Copied for the lambda, which runs long after this array is gone.
        const TTidyCommand command = item.command;
        tidy->addAction(host.AddAction({}, QLatin1String(item.name), QLatin1String(item.caption),
                                       {}, [this, command] { Run(command); }));
    }
}

QString TTidyCommands::TidyProgram()
{
    // The name is joined on directly, so the folder must end with a separator.
    const QFileInfo beside(ExecutableFolder() + QStringLiteral("tidy"));
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    return QStandardPaths::findExecutable(QStringLiteral("tidy"));
}

void TTidyCommands::Run(TTidyCommand command)
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    if (!document || m_job)
        return;
    if (!isLocalFile(*document)) {
        tidyError(m_host.Window(), TfrmConstants::Text(TfrmConstants::Label::lblFileNotSavedTidy));
        // The run does not go on after saving: the command has to be given again.
        document->Save();
        return;
    }
    const QString program = TidyProgram();
    if (program.isEmpty()) {
        tidyError(m_host.Window(), TfrmConstants::Text(TfrmConstants::Label::lblTidy));
        return;
    }
    // The name is captured instead of the document pointer, which might no longer be valid when
    // the job ends.
    const QString fileName = document->FileName();
    // The text comes from the editor, so changes not yet saved are tidied too.
    auto *job = new TTidyJob(command, program, document->Editor()->allText(), this);
    m_job = job;
    // Connected before Start, so a job that ends at once is still handled.
    connect(job, &TTidyJob::Finished, this, [this, fileName] { finished(fileName); });
    new TToolRunProgress(job->Run(), QStringLiteral("HTML Tidy is running..."), m_host.Window());
    job->Start();
}

void TTidyCommands::finished(const QString &fileName)
{
    TTidyJob *job = m_job.data();
    // Cleared first, so IsRunning is false and a new run is possible by the time RunDone is
    // emitted.
    m_job = nullptr;
    if (!job)
        return;
    // A further signal from this job can no longer lead here.
    job->disconnect(this);
    // Called from inside the job's own report: it goes once that has returned.
    job->deleteLater();
    // A cancelled run shows no error box, but the steps below still take place.
    if (!job->ErrorText().isEmpty() && !job->Run().Result().Cancelled)
        tidyError(m_host.Window(), job->ErrorText());

    // The document may have gone or changed its name while the tidier ran.
    IHostDocument *target = nullptr;
    for (IHostDocument *d : m_host.DocumentHost().Documents())
        if (d->FileName() == fileName)
            target = d;
    if (target && job->HasText()) {
        EditorControl *e = target->Editor();
        // Read before the text is replaced, since that moves the caret.
        const int line = e->caretLine();
        const int column = e->caretColumn();
        IInsertionChannel *channel = m_host.Services().Insertion;
        if (channel && m_host.DocumentHost().ActiveDocument() == target) {
            channel->MemoInsertAll(job->Text());
        } else {
            // The tidied document is not the one the channel writes into.
            e->beginUpdate();
            // Makes selecting and replacing one step for undo.
            e->beginUndoBlock();
            e->selectAll(true);
            e->replaceSelectedText(job->Text());
            e->endUndoBlock();
            e->endUpdate();
        }
        const int last = qMin(line, qMax(0, e->lineCount() - 1));
        // The column is limited by the line's length in bytes, the unit the editor counts in.
        e->setCaret(last, qMin(column, int(e->lineUtf8(last).size())));
    }

    // A run without messages clears what an earlier one showed; none showed before the
    // panel was made.
    if (m_panel->Made() || !job->Messages().isEmpty()) {
        TfrmDockDebugTidy *panel = Panel();
        panel->Clear();
        for (const QString &message : job->Messages())
            panel->AddMessage(message, fileName);
        // The panel comes to the front only when it has messages to show.
        if (QDockWidget *dock = m_panel->Dock(); dock && panel->Count() > 0) {
            dock->show();
            dock->raise();
        }
    }
    emit RunDone();
}

TfrmDockDebugTidy *TTidyCommands::Panel()
{
    return m_panel->Get();
}

void TTidyCommands::JumpToMessage(int row)
{
    // Made, unlike Get, does not create the panel: without one there is no row to jump to.
    TfrmDockDebugTidy *panel = m_panel->Made();
    if (!panel || row < 0 || row >= panel->Count())
        return;
    const QString fileName = panel->FileName(row);
    const int line = TidyMessageLine(panel->Message(row));
    m_host.DocumentHost().OpenFileAtLine(fileName, line);
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    // If another document is in front after opening, its caret is left alone.
    if (!document || document->FileName() != fileName)
        return;
    if (line > 0)
        document->Editor()->setCaret(line - 1, 0);
    document->ShowCodeView();
}

void RegisterTidyCommands(IMainWindowHost &host)
{
    // The constructor makes the host's window the parent, which deletes the object with itself, so
    // no pointer is kept.
    new TTidyCommands(host);
}
