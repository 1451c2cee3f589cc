/*
 * Runs the main window's life as a fixed sequence of steps whose work is supplied by registered
 * handlers. The window events come in as FormCreate, FormShow, FormCloseQuery, FormClose and
 * FormDestroy, and flags keep the show, close and destroy steps from running twice. File names
 * wait in two queues, one for the own command line and one for names handed over by another
 * instance, and timers empty them through OnOpenFile. The settings are saved once, either after an
 * agreed close query or during destruction.
 */
#include "app/mainformcore.h"

#include "app/applogging.h"
#include "app/commandline.h"
#include "base/processrunners.h"
#include "base/velmoraerror.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

TMainFormCore *MainFormCore = nullptr;

namespace {
// Only sets the timer up; nothing runs until start() is called. Because the timers repeat, a
// handler that did not stop its timer would be called again at every interval.
void setUp(QTimer &timer, int interval)
{
    timer.setInterval(interval);
    timer.setSingleShot(false); // each handler stops its own timer, as the others expect
}
} // namespace

TMainFormCore::TMainFormCore(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_programFolder(programFolder)
{
    setUp(TimerOnUpstart, 250);
    setUp(tParamReady, 5000);
    setUp(TimerOpenParam, 1000);
    // Files named on the command line open as soon as the window shows: they
    // are what the user started the program for.
    setUp(tOpenParam, 0);
    setUp(TimerAllowTabMoving, 1000);
    setUp(tFixGettingStarted, 10);
    setUp(TimerSyn, 300);
    setUp(TimerCodeHint, 250);
    SetUpTidyExe(TidyExe);

    connect(&TimerOnUpstart, &QTimer::timeout, this, [this] {
        TimerOnUpstart.stop();
        RunStep(TMainFormStep::StartupAction);
    });
    connect(&tParamReady, &QTimer::timeout, this, &TMainFormCore::ParamReadyTimer);
    connect(&TimerOpenParam, &QTimer::timeout, this, &TMainFormCore::OpenHandedOverFiles);
    connect(&tOpenParam, &QTimer::timeout, this, &TMainFormCore::OpenParamTimer);
    MainFormCore = this;
}

// The global pointer is cleared only if it still names this object, so destroying an older core
// does not unhook a newer one.
TMainFormCore::~TMainFormCore()
{
    if (MainFormCore == this)
        MainFormCore = nullptr;
}

void TMainFormCore::AddStepHandler(TMainFormStep step, std::function<void()> handler)
{
    m_handlers[step].push_back(std::move(handler));
}

void TMainFormCore::AddCloseQuery(std::function<bool()> query)
{
    m_closeQueries.push_back(std::move(query));
}

// Runs the step's handlers in the order they were added; a step without handlers is passed over.
// Adding handlers for another step leaves the map iterator valid. An exception from a handler
// skips the remaining ones and reaches the caller.
void TMainFormCore::RunStep(TMainFormStep step)
{
    const auto it = m_handlers.find(step);
    if (it == m_handlers.end())
        return;
    // A handler may add handlers for later steps; index, not iterators.
    for (size_t i = 0; i < it->second.size(); ++i)
        it->second[i]();
}

void TMainFormCore::FormCreate(const QStringList &parameters)
{
    RunStep(TMainFormStep::CreateBegin);

    // Our own names wait in MemoOpenParameter for tOpenParam; they must not also
    // reach the hand-over queue.
    DebugSwitch = HasDebugSwitch(parameters);
    EnumCommandLineParameters(
        parameters, [](const QString &) {}, MemoOpenParameter);
    RunStep(TMainFormStep::CreateParameters);

    RunStep(TMainFormStep::CreateRemoteColumns);
    RunStep(TMainFormStep::CreateTemplateLanguages);
    RunStep(TMainFormStep::CreateDockServer);
    tParamReady.start();
    ProfilerNames.clear();
    RunStep(TMainFormStep::CreateProjectFilter);
    RunStep(TMainFormStep::CreateErrorHandler);

    // The caption below reads Portable and the file paths further down read SettingsFolder, so the
    // folders are settled before both.
    InitProgramFolders(m_programFolder,
                       OnSettingsFolderChoice ? OnSettingsFolderChoice() : TSettingsFolderChoice());
    m_caption = QStringLiteral("Velmora 8");
    if (Portable)
        m_caption += QStringLiteral(" Portable");
    NewDocumentCount = 0;
    TempFiles.clear();
    RunStep(TMainFormStep::CreateFolders);

    RunStep(TMainFormStep::CreateStartPage);
    RunStep(TMainFormStep::CreateTemplates);
    FormatProgressCount = 0;
    RunStep(TMainFormStep::CreateTrees);
    RunStep(TMainFormStep::CreateToolbars);
    LastProjectIdx = -1;
    RunStep(TMainFormStep::CreateProjects);
    CodeFormatFile = SettingsFolder + QStringLiteral("phpCodeBeautifer.xml");
    RunStep(TMainFormStep::CreateBeautifier);
    SnippetsFile = SettingsFolder + QStringLiteral("codeSnippets.xml");
    TemplatesFile = SettingsFolder + QStringLiteral("codeTemplates.xml");
    RunStep(TMainFormStep::CreateSnippets);
    RunStep(TMainFormStep::CreateHtmlAttributes);
    RunStep(TMainFormStep::CreateSearchSettings);
    RunStep(TMainFormStep::CreateEnd);
    // Set only after the last step. If creation is broken off by an exception this stays false,
    // and FormDestroy then leaves the settings file alone instead of saving a half-built state.
    m_created = true;
}

void TMainFormCore::FormShow()
{
    if (m_shown)
        return;
    // Set before the steps run, so a second show event raised by one of them returns at once.
    m_shown = true;
    RunStep(TMainFormStep::RestoreSettings);
    RunStep(TMainFormStep::ShowDockLayout);
    RunStep(TMainFormStep::ShowDockPanels);
    RunStep(TMainFormStep::ShowPanels);
    RunStep(TMainFormStep::ShowCodeLibrary);
    TimerOnUpstart.start();
}

// The first query that refuses ends the round: later ones are not asked and nothing is saved.
bool TMainFormCore::FormCloseQuery()
{
    for (const auto &query : m_closeQueries) {
        if (!query())
            return false;
    }
    if (!m_settingsSaved) {
        // Set before the step, so FormDestroy does not save a second time.
        m_settingsSaved = true;
        RunStep(TMainFormStep::SaveSettings);
    }
    return true;
}

void TMainFormCore::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    RunStep(TMainFormStep::CloseProject);
    RunStep(TMainFormStep::CloseLastOpenedFiles);
    RunStep(TMainFormStep::CloseFileBrowser);
    RunStep(TMainFormStep::CloseResetRecent);
    RunStep(TMainFormStep::CloseStateFiles);
    // Runs before the CloseTempFiles step, whose handlers therefore find in TempFiles only the
    // names that could not be deleted.
    DeleteTempFiles();
    RunStep(TMainFormStep::CloseTempFiles);
    RunStep(TMainFormStep::CloseToolbars);
    try {
        RunStep(TMainFormStep::CloseDockLayout);
    } catch (...) {
        // A broken layout must not keep the window from closing.
        qCWarning(lcApp) << "The dock layout was not saved:"
                         << ExceptionMessage(std::current_exception());
    }
    Closing = true;
}

void TMainFormCore::FormDestroy()
{
    if (m_destroyed)
        return;
    // The timers stop before anything is torn down, so that no timeout reaches a part that is
    // already gone.
    m_destroyed = true;
    for (QTimer *t : {&TimerOnUpstart, &tParamReady, &TimerOpenParam, &tOpenParam,
                      &TimerAllowTabMoving, &tFixGettingStarted, &TimerSyn, &TimerCodeHint})
        t->stop();
    // Covers a window destroyed without an agreed close query. It must come before the destroy
    // steps, while the parts that supply the settings still exist.
    if (m_created && !m_settingsSaved) {
        m_settingsSaved = true;
        RunStep(TMainFormStep::SaveSettings);
    }
    RunStep(TMainFormStep::DestroyTrees);
    RunStep(TMainFormStep::DestroyShellViews);
    RunStep(TMainFormStep::DestroyTools);
    RunStep(TMainFormStep::DestroyDocuments);
    RunStep(TMainFormStep::DestroyEnd);
}

void TMainFormCore::CopyDataReceived(quint32 parameterCount, const QString &text)
{
    DispatchReceivedParameters(parameterCount, text,
                               [this](const QString &name) { ParameterReceived(name); });
}

void TMainFormCore::ParameterReceived(const QString &FileName)
{
    // Names that come before the window is ready wait for it instead of being
    // lost; tParamReady starts the queue.
    pFiles << FileName;
    // Starting a running timer begins its interval anew, so names that arrive close together open
    // as one batch: with names at 0 ms and 600 ms, both open at about 1600 ms.
    if (ParamReady)
        TimerOpenParam.start();
}

void TMainFormCore::StartOpenParam()
{
    tOpenParam.start();
}

// From here on hand-overs are opened. A name received 2 seconds after the timer started waits
// until 5 seconds have passed, then one more second for TimerOpenParam.
void TMainFormCore::ParamReadyTimer()
{
    tParamReady.stop();
    ParamReady = true;
    if (!pFiles.isEmpty())
        TimerOpenParam.start();
    emit ParamReadyChanged();
}

void TMainFormCore::OpenHandedOverFiles()
{
    TimerOpenParam.stop();
    // The queue is copied and emptied first, so a name handed over while a file is being opened
    // joins a fresh queue and is not cleared unseen.
    const QStringList names = pFiles;
    pFiles.clear();
    for (const QString &name : names) {
        // Names that are not existing local files are dropped here, whereas OpenParamTimer passes
        // on every name that is not blank.
        if (QFileInfo(name).isFile() && OnOpenFile)
            OnOpenFile(name);
    }
}

void TMainFormCore::OpenParamTimer()
{
    tOpenParam.stop();
    const QStringList names = MemoOpenParameter;
    MemoOpenParameter.clear();
    for (const QString &name : names) {
        if (!name.trimmed().isEmpty() && OnOpenFile)
            OnOpenFile(name);
    }
}

// Tries each file up to ten times, 10 ms apart, as another program may hold it briefly; a file
// that cannot be removed thus blocks for about 100 ms. Its name stays in TempFiles, and the index
// moves on only then, since removing an entry shifts the next one into its place.
void TMainFormCore::DeleteTempFiles()
{
    for (qsizetype i = 0; i < TempFiles.size();) {
        bool deleted = false;
        for (int attempt = 0; attempt < 10 && !deleted; ++attempt) {
            deleted = QFile::remove(TempFiles.at(i));
            if (!deleted)
                QThread::msleep(10);
        }
        if (deleted)
            TempFiles.removeAt(i);
        else
            ++i;
    }
}

void TMainFormCore::OpenDataFolder()
{
    if (QFileInfo(SettingsFolder).isDir())
        OpenLink(SettingsFolder);
}

void TMainFormCore::ShowConfigurationFile(const QString &settingsFile)
{
    // The desktop has no common way to open a folder with one file selected;
    // the folder that holds it is what the user needs to find it.
    OpenLink(QFileInfo(settingsFile).absolutePath());
}
