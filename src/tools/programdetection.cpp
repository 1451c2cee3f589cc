/*
 * Fills empty path settings in two steps: a table-driven search of PATH, then one background run
 * per interpreter whose configuration setting is still empty. The search must come first, because
 * the second step reads the interpreter paths it stores. Each run executes the same small script
 * from a shared temporary folder, and its output comes back through the event loop to answered().
 * The list of open asks keeps the runs' records, and Finished is emitted once it is empty.
 */
#include "tools/programdetection.h"

#include "base/programrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
struct ProgramOnPath
{
    TTextSetting setting;
    // Unused places are null and end the search early; a row with four names, like the text
    // comparison one, has no null and ends with the array.
    const char *names[4];
};

// The programs looked for on PATH, each setting with its candidates in order.
const ProgramOnPath kProgramsOnPath[] = {
    {Settings::edt_ftp_Text, {"filezilla"}},
    {Settings::edt_browser_firefox_Text, {"firefox", "firefox-esr"}},
    {Settings::edt_browser_netscape_Text, {"google-chrome", "chromium"}},
    {Settings::edt_browser_opera_Text, {"opera"}},
    {Settings::edtSyntaxCheckPHP_Text, {"php"}},
    {Settings::editDebugPathPHPInterpreter_Text, {"php-cgi"}},
    {Settings::edt_php_debug_Text, {"php-cgi"}},
    {Settings::edt_documentation_Text, {"phpdoc"}},
    {Settings::edtSvnPath_Text, {"svn"}},
    {Settings::edt_xdebug_viewer_Text, {"kcachegrind", "qcachegrind"}},
    {Settings::edt_textdiff_path_Text, {"meld", "kdiff3", "kompare", "diffuse"}},
};

// Each interpreter setting and the configuration setting its answer fills.
const struct
{
    TTextSetting interpreter;
    TTextSetting ini;
} kIniOfInterpreter[] = {
    {Settings::edtSyntaxCheckPHP_Text, Settings::edtSyntaxCheckPHPConfig_Text},
    {Settings::editDebugPathPHPInterpreter_Text, Settings::editDebugPathIni_Text},
    {Settings::edt_php_debug_Text, Settings::edt_php_configuration_Text},
};

const char kIniScript[] = "<?php echo php_ini_loaded_file();\n";
} // namespace

struct TProgramDetection::Ask
{
    TTextSetting ini;
    TProgramRun *run = nullptr; // a child of the detection
};

TProgramDetection::TProgramDetection(TSettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

// Defined here because the unique_ptr members need the complete types Ask and QTemporaryDir, which
// the header only declares.
TProgramDetection::~TProgramDetection() = default;

void TProgramDetection::Detect()
{
    FindPrograms();
    AskInterpreters();
}

void TProgramDetection::FindPrograms()
{
    m_askPending = true;
    for (const ProgramOnPath &entry : kProgramsOnPath) {
        if (!m_settings.value(entry.setting).isEmpty())
            continue;
        for (const char *name : entry.names) {
            if (!name)
                break;
            const QString found = QStandardPaths::findExecutable(QLatin1String(name));
            if (!found.isEmpty()) {
                m_settings.setValue(entry.setting, found);
                break;
            }
        }
    }
    if (m_settings.value(Settings::edtFtpBackup_Text).isEmpty() && !SettingsFolder.isEmpty())
        m_settings.setValue(Settings::edtFtpBackup_Text,
                            QDir(SettingsFolder).filePath(QStringLiteral("Backup/Ftp/")));
    if (m_settings.value(Settings::edt_localserverpath_Text).isEmpty() &&
        QFileInfo(LocalServerFolder).isDir())
        m_settings.setValue(Settings::edt_localserverpath_Text, LocalServerFolder);
}

void TProgramDetection::AskInterpreters()
{
    // A second call, or one without FindPrograms before it, does nothing and emits no Finished.
    if (!m_askPending)
        return;
    m_askPending = false;
    for (const auto &pair : kIniOfInterpreter)
        askIni(pair.interpreter, pair.ini);
    // With no run started, Finished is emitted inside this call, so a listener must be connected
    // beforehand.
    if (m_asks.empty())
        emit Finished();
}

void TProgramDetection::askIni(TTextSetting interpreter, TTextSetting ini)
{
    const QString program = m_settings.value(interpreter);
    if (!m_settings.value(ini).isEmpty() || program.isEmpty() || !QFileInfo(program).isExecutable())
        return;
    // Created at the first question and reused by the later ones; after a failure it is reset, so
    // the next pair tries again.
    if (!m_scriptFolder) {
        m_scriptFolder = std::make_unique<QTemporaryDir>();
        QFile script(m_scriptFolder->filePath(QStringLiteral("ini.php")));
        if (!m_scriptFolder->isValid() || !script.open(QIODevice::WriteOnly) ||
            script.write(kIniScript) < 0) {
            m_scriptFolder.reset();
            return;
        }
    }
    auto ask = std::make_unique<Ask>();
    ask->ini = ini;
    Ask *raw = ask.get();
    raw->run = new TProgramRun(this);
    raw->run->Program = program;
    raw->run->Arguments = {QStringLiteral("-q"), QStringLiteral("-f"),
                           m_scriptFolder->filePath(QStringLiteral("ini.php"))};
    raw->run->WorkingDirectory = m_scriptFolder->path();
    raw->run->MergeErrors = false;
    raw->run->TimeoutMs = AskTimeoutMs;
    raw->run->Background = true;
    // The raw pointer stays valid while m_asks grows, since the vector moves the owning pointers
    // and not the Ask. Being queued, answered() does not delete the run's record in the middle of
    // its signal.
    connect(
        raw->run, &TProgramRun::Finished, this, [this, raw] { answered(raw); },
        Qt::QueuedConnection);
    m_asks.push_back(std::move(ask));
    raw->run->Start();
}

void TProgramDetection::answered(Ask *ask)
{
    const TProgramRunResult &r = ask->run->Result();
    const QString ini = QString::fromLocal8Bit(r.Output).trimmed();
    // Only while still empty: the user may have typed a path meanwhile.
    if (r.Exited && r.ExitCode == 0 && QFileInfo(ini).isFile() &&
        m_settings.value(ask->ini).isEmpty())
        m_settings.setValue(ask->ini, ini);
    for (auto it = m_asks.begin(); it != m_asks.end(); ++it)
        if (it->get() == ask) {
            // The run must be scheduled for deletion before erase frees the Ask that points to it;
            // the loop then stops, as its iterator is no longer valid.
            ask->run->deleteLater();
            m_asks.erase(it);
            break;
        }
    if (m_asks.empty()) {
        // Removed only after the last answer, because interpreters still running use the folder
        // for their script and as their working directory.
        m_scriptFolder.reset();
        emit Finished();
    }
}
