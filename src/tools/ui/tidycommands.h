#pragma once

#include "app/api/deferredpanel.h"
#include "tools/tidyconfiguration.h"
#include "tools/tidyjob.h"

#include <QObject>
#include <QPointer>

class IMainWindowHost;
class QDockWidget;
class TTidyJob;
class TfrmDockDebugTidy;

// Tools > "HTML Tidy": the four commands that run the markup tidier over the
// active document, and the "HTML Tidy" panel with its messages.
class TTidyCommands : public QObject
{
    Q_OBJECT
public:
    explicit TTidyCommands(IMainWindowHost &host);

    void Run(TTidyCommand command);
    // The message row's file comes to the front with the caret at the start of
    // the row's line, when the message names one.
    void JumpToMessage(int row);

    // The messages panel, made when first shown or asked for.
    TfrmDockDebugTidy *Panel();
    bool IsRunning() const { return m_job != nullptr; }
    // Where the tidier is looked for: beside the program, then on PATH; empty
    // when it is in neither place.
    static QString TidyProgram();

signals:
    // After a run has been handled (text replaced or not, messages listed).
    void RunDone();

private:
    void finished(const QString &fileName);

    IMainWindowHost &m_host;
    std::unique_ptr<TDeferredPanel<TfrmDockDebugTidy>> m_panel;
    QPointer<TTidyJob> m_job;
};

void RegisterTidyCommands(IMainWindowHost &host);
