#pragma once

#include "base/appmyexec.h"
#include "base/languagemanager.h"
#include "app/api/mainformstep.h"
#include "base/programfolders.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

// The main window's life without the window: creation, first showing, the
// close query, closing and destruction in their fixed order, the timers, the
// command-line and hand-over queues and the temporary files. TMainForm drives it
// from its window events; tests drive it directly. The parts of the program
// plug their work in with AddStepHandler and AddCloseQuery.
class TMainFormCore : public QObject
{
    Q_OBJECT
public:
    // programFolder: the folder of the executable (tests pass their own).
    explicit TMainFormCore(const QString &programFolder, QObject *parent = nullptr);
    ~TMainFormCore() override;

    void AddStepHandler(TMainFormStep step, std::function<void()> handler);
    // A close query answers false to refuse closing; they are asked in the
    // order added (document windows add theirs before the main window's own).
    void AddCloseQuery(std::function<bool()> query);

    // Creation with the command-line parameters (program name excluded).
    // Raises EVelmoraError when the settings folder cannot be made.
    void FormCreate(const QStringList &parameters);
    // The first call restores the settings and runs the show steps; later calls
    // do nothing.
    void FormShow();
    // Asks every close query; when all agree the settings file is written.
    bool FormCloseQuery();
    void FormClose();
    // Writes the settings file first when no agreed close query did.
    void FormDestroy();

    // Received from a second instance: count of its parameters and their text
    // (one name bare, several each ended by CR LF).
    void CopyDataReceived(quint32 parameterCount, const QString &text);
    // One handed-over name (the hand-over's OnParameter).
    void ParameterReceived(const QString &FileName);
    // Starts the command-line timer (the start-up action decides when).
    void StartOpenParam();
    void DeleteTempFiles();

    // Opens a document (local path or "ftp://" address); set by the documents
    // part. Until it is set, names that are due are dropped.
    std::function<void(const QString &)> OnOpenFile;
    // The folder choice of the preferences, read once during creation.
    std::function<TSettingsFolderChoice()> OnSettingsFolderChoice;

    const QString &Caption() const { return m_caption; }
    bool Created() const { return m_created; }
    bool Shown() const { return m_shown; }
    bool SettingsSaved() const { return m_settingsSaved; }

    // Fields other parts share (names as the rest of the program uses them).
    QString SnippetsFile;
    QString TemplatesFile;
    QString CodeFormatFile;
    QStringList ProfilerNames;
    bool ParamReady = false;
    int NewDocumentCount = 0;
    bool Closing = false;
    int FormatProgressCount = 0;
    bool Restored = false;
    bool CloseCancelled = false;
    QStringList TempFiles;
    int LastProjectIdx = -1;
    bool WindowOrderNavigation = false;
    bool DebugSwitch = false;      // "debug" was on the command line
    QStringList MemoOpenParameter; // own command-line names, opened by tOpenParam
    QStringList pFiles;            // handed-over names, opened by TimerOpenParam

    QTimer TimerOnUpstart;      // 250 ms: start-up action
    QTimer tParamReady;         // 5000 ms: hand-overs may be opened
    QTimer TimerOpenParam;      // 1000 ms: opens handed-over files
    QTimer tOpenParam;          // 3000 ms: opens command-line files
    QTimer TimerAllowTabMoving; // 1000 ms
    QTimer tFixGettingStarted;  // 10 ms
    QTimer TimerSyn;            // 300 ms
    QTimer TimerCodeHint;       // 250 ms

    // The run-time translation (the "Languages" folder beside the program).
    TLanguageManager LanguageController;
    // The launcher of the markup tidier (SetUpTidyExe).
    TAppMyExec TidyExe;

    // "Data Folder...": opens the settings folder on the desktop when it exists.
    void OpenDataFolder();
    // "Configuration File...": shows the folder that holds the settings file.
    void ShowConfigurationFile(const QString &settingsFile);

signals:
    // Emitted once ParamReady is set.
    void ParamReadyChanged();
    // The program became the active one again (documents then look for
    // changes made by other programs).
    void ApplicationActivated();

private:
    void RunStep(TMainFormStep step);
    void ParamReadyTimer();
    void OpenParamTimer();
    void OpenHandedOverFiles();

    QString m_programFolder;
    QString m_caption;
    bool m_created = false;
    bool m_shown = false;
    bool m_settingsSaved = false;
    bool m_closed = false;
    bool m_destroyed = false;
    std::map<TMainFormStep, std::vector<std::function<void()>>> m_handlers;
    std::vector<std::function<bool()>> m_closeQueries;
};

// The one main window core while it lives (nullptr otherwise).
extern TMainFormCore *MainFormCore;
