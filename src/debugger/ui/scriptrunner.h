#pragma once

#include "app/api/deferredpanel.h"
#include "debugger/localserver.h"
#include "debugger/phperrorparser.h"
#include "debugger/phpscriptrun.h"
#include "debugger/runfiles.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class IHostDocument;
class IMainWindowHost;
class TPhpErrorPanel;

// Runs, previews and syntax-checks the active document: the working files, the
// interpreter run, the error list on the "PHP" panel and the page in the
// document's preview or an outside browser.
class TScriptRunner : public QObject
{
    Q_OBJECT
public:
    enum TBrowser { Internal, InternetExplorer, Chrome, Firefox, Opera, Safari };
    // Which interpreter settings a command reads.
    enum TInterpreterSettings { DebuggerInterpreter, RunInterpreter };

    // Adds the "PHP" panel's dock and lives as its child. The panel is made when its
    // dock first shows, when a syntax check starts or when a run lists errors.
    explicit TScriptRunner(IMainWindowHost &host);
    ~TScriptRunner() override;

    // The document's Run button and its browser items; Alt+F9.
    void PreviewInBrowser(TBrowser browser);
    // Run with the run interpreter, after the arguments dialog when asked.
    void RunScript(bool askArguments, TBrowser browser);
    // The script with the debugger engine off, shown in the preview.
    void RunWithoutDebugger(bool askArguments);
    void PhpSyntaxCheck();
    // The document as the local web server serves it; the interpreter's own
    // server is started for the root when nothing answers on this machine.
    void PreviewLocalhost(TBrowser browser);
    void OpenPhpIni();
    // A run under the profiler; the new profile it wrote opens in a profile
    // window (and in the viewer program when one is set).
    void Profile(bool askArguments);
    // Where profiler runs write: the settings folder's "tmp" when the
    // preferences say so, else the folder the interpreter's configuration names.
    QString ProfilerFolder();
    // Jump to the file and line of an error row.
    void Jump(const TPhpErrorRow &row);
    // The "PHP" panel, made now if it was not.
    TPhpErrorPanel *Panel();

    // A run or check is under way: waiting for the interpreter to be asked, or
    // running.
    bool IsRunning() const;
    // Ends the run or check under way (it reports Finished); the user's Stop Run.
    void Stop();
    // The profiler run's own debug session waits at a break: its time limit
    // does not run down meanwhile.
    void SetAtBreak(bool atBreak);
    // The port the window's debugger listener takes connections on; 0 when it
    // does not listen. Profiler runs connect there.
    std::function<int()> ListenerPort;
    // A profiler run is under way: its debug session runs on without stopping.
    bool ProfilingRun = false;
    TRunFiles &Files() { return m_files; }
    // Removes the working copies a crashed run left (listed in the settings folder)
    // and lists this run's there from now on.
    void KeepJournal(const QString &settingsFolder);
    QString TempFolder() const { return m_temp.path(); }

signals:
    void Started();
    // A run or check has ended, whatever its outcome.
    void Finished();
    // A profile window was opened.
    void ProfileShown(QWidget *window);

private:
    enum TMode { ModeRun, ModeNoDebug, ModeLint, ModeProfile };
    struct TProfileFile
    {
        QString Path;
        QDateTime Time;
    };
    static QList<TProfileFile> listProfiles(const QString &folder);
    void offerProfiles(const QString &folder, const QList<TProfileFile> &before);
    void start(TMode mode, TInterpreterSettings which, bool askArguments, TBrowser browser);
    // The part of a start after the interpreter has been asked (on a worker).
    void launch(TMode mode, TBrowser browser, const TRunPlan &plan, TPhpStartSettings settings,
                QPointer<QObject> alive, const QString &shortName);
    // The interpreter program, or empty after telling the user it is missing.
    QString interpreter(TInterpreterSettings which);
    QString iniFile(TInterpreterSettings which) const;
    bool writeCopy(IHostDocument *doc, const QString &path);
    void show(IHostDocument *doc, const TRunPlan &plan, TBrowser browser, const QByteArray &output);
    void showInBrowser(const QString &file, TBrowser browser);
    // The program of an outside browser, or empty after telling the user.
    QString browserProgram(TBrowser browser);
    QString queryPrependFile();
    void error(const QString &text);
    void information(const QString &text);
    // The working copies of a run belong to its document: they go when its window closes.
    void own(IHostDocument *doc, const QStringList &files);
    // Lists the rows of a run or check; rows there show the panel.
    void showRows(const QList<TPhpErrorRow> &rows);

    IMainWindowHost &m_host;
    TDeferredPanel<TPhpErrorPanel> m_panel;
    TRunFiles m_files;
    QTemporaryDir m_temp;
    std::unique_ptr<TPhpScriptRun> m_run;
    // Each start takes a new ticket; an answer for an older one is dropped.
    quint64 m_ticket = 0;
    bool m_waiting = false;
    TLocalServer m_server;
    int m_previewCounter = 0;
    QSet<QObject *> m_watched;
};
