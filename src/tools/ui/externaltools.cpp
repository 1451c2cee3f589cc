/*
 * Puts external programs behind menu items: two configurable tools started detached, and a
 * documentation run whose output goes to a dock panel. The constructor adds the actions, the
 * startup steps and a panel factory, so the panel is built only on demand. Program paths are read
 * from the settings at each use, so a changed preference counts at once. The wizard collects a
 * request, Generate() turns it into a process, and m_run is the link through which Stop and
 * IsGenerating() reach that process.
 */
#include "tools/ui/externaltools.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/frmconstants.h"
#include "base/processrunners.h"
#include "base/programfolders.h"
#include "base/programrun.h"
#include "panels/api/ipanelservices.h"
#include "tools/programdetection.h"
#include "tools/ui/dlgphpdoc.h"
#include "tools/ui/frmdockdebugphpdoc.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {
using L = TfrmConstants::Label;

// A folder fails the isFile() test even though its execute permission may be set.
bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

// A command line as the panel shows it; never run by a shell.
QString displayCommand(const QString &program, const QStringList &arguments)
{
    // An argument that is empty or holds whitespace, a quote, a backslash, $ or a backtick is put
    // in single quotes, and each single quote inside is written as '\''. So it's is shown as
    // 'it'\''s', while plain words stay bare. The program path is shown unquoted.
    QStringList words{program};
    for (const QString &a : arguments)
        words << (a.isEmpty() || a.contains(QRegularExpression(QStringLiteral("[\\s'\"\\\\$`]")))
                      ? u'\'' + QString(a).replace(u'\'', QLatin1String("'\\''")) + u'\''
                      : a);
    return words.join(u' ');
}
} // namespace

// The window is the QObject parent and so owns this object. The detection must exist before the
// step handlers that use it can run.
TExternalTools::TExternalTools(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    m_detection = new TProgramDetection(host.Settings(), this);
    host.AddAction({}, QStringLiteral("actDetectPrograms"), QStringLiteral("Detect Programs"), {},
                   [this] { DetectPrograms(); });
    // The settings have just been read: paths the user cleared are found again.
    // The interpreters are asked for their configuration once the window is up,
    // so that their start does not hold up its first painting.
    host.AddStepHandler(TMainFormStep::RestoreSettings, [this] {
        // Set here and not in the constructor, because the folder is known only once the window
        // has fixed it.
        m_detection->SettingsFolder = SettingsFolder;
        m_detection->FindPrograms();
    });
    host.AddStepHandler(TMainFormStep::StartupAction, [this] { m_detection->AskInterpreters(); });

    QMenu *tools = host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    m_textDiff =
        host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btn_textdiff"),
                       QStringLiteral("FileDiff..."), {}, [this] {
                           StartConfigured(Settings::edt_textdiff_path_Text,
                                           TfrmConstants::Text(L::lblTextDiffNotFound) + u'\n' +
                                               TfrmConstants::Text(L::lblConfigPreferences));
                       });
    m_ftp = host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btn_ftp"),
                           QStringLiteral("FileZilla..."), {}, [this] {
                               StartConfigured(
                                   Settings::edt_ftp_Text,
                                   QStringLiteral("The external FTP-client coud not found!\n"
                                                  "In order to execute the external "
                                                  "FTP-client you must specify it under the "
                                                  "preferences."));
                           });
    // The items carry the names the user gave the two programs.
    connect(tools, &QMenu::aboutToShow, this, &TExternalTools::UpdateCaptions);
    // The captions are also set when the settings are restored, so they are right before the menu
    // is first opened.
    host.AddStepHandler(TMainFormStep::RestoreSettings, [this] { UpdateCaptions(); });

    QMenu *php = host.Menu(QStringLiteral("MenuItemPHP"), QStringLiteral("P&HP"));
    // Looked up by object name, so that whichever part comes first creates the submenu and the
    // others share it. A new one must be given that name or the next lookup would miss it.
    QMenu *doc = php->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    if (!doc) {
        doc = php->addMenu(QStringLiteral("phpDocumentor"));
        doc->setObjectName(QStringLiteral("btnDocumentation"));
    }
    // The wizard heads the submenu, whichever part filled it first.
    QAction *wizard =
        host.AddAction({}, QStringLiteral("btnPhpdoc"), QStringLiteral("phpDocumentor..."), {},
                       [this] { ShowPhpDocWizard(); });
    // value(0) gives null for an empty submenu, and insertAction() then appends. Otherwise the
    // wizard and then the separator go in before the old first entry, giving wizard, separator,
    // old entries.
    QAction *first = doc->actions().value(0);
    doc->insertAction(first, wizard);
    if (first)
        doc->insertSeparator(first);

    // The factory connects the Stop button as it makes the panel, so the connection exists however
    // the panel came to be asked for.
    m_panel = std::make_unique<TDeferredPanel<TfrmDockDebugPHPdoc>>(
        host, QStringLiteral("frmDockDebugPHPdoc_1"), QStringLiteral("phpDocumentor"),
        [this, &host] {
            auto *panel = new TfrmDockDebugPHPdoc(host.Window());
            connect(panel->btnStop, &QPushButton::clicked, this, &TExternalTools::StopGenerate);
            return panel;
        });
}

TfrmDockDebugPHPdoc *TExternalTools::PhpDocPanel()
{
    return m_panel->Get();
}

void TExternalTools::DetectPrograms()
{
    // Known only once the window has fixed its folders.
    m_detection->SettingsFolder = SettingsFolder;
    m_detection->Detect();
}

void TExternalTools::UpdateCaptions()
{
    const TSettingsStore &s = m_host.Settings();
    // A name of spaces only counts as unset and gives the standard label. Otherwise " MyDiff "
    // becomes "MyDiff...".
    auto caption = [](const QString &name, L unnamed) {
        const QString trimmed = name.trimmed();
        return trimmed.isEmpty() ? TfrmConstants::Text(unnamed) : trimmed + QLatin1String("...");
    };
    if (m_ftp)
        m_ftp->setText(caption(s.value(Settings::edt_ftpname_Text), L::lblFtpClient));
    if (m_textDiff)
        m_textDiff->setText(caption(s.value(Settings::edt_textdiff_name_Text), L::lblTextDiff));
}

void TExternalTools::showPreferences(const QString &page)
{
    if (IPanelServices *panels = m_host.Services().Panels)
        panels->ShowPreferences({page});
}

void TExternalTools::StartConfigured(TTextSetting setting, const QString &error)
{
    const QString program = m_host.Settings().value(setting);
    // The program starts in its own folder. A path that fails the check and a start that fails
    // both end in the same message and the preferences page.
    if (isProgram(program) && QProcess::startDetached(program, {}, QFileInfo(program).path()))
        return;
    MessageBox::Critical(error, m_host.Window());
    showPreferences(QStringLiteral("integration"));
}

QString TExternalTools::PhpInterpreter() const
{
    const TSettingsStore &s = m_host.Settings();
    // An unusable path is passed over and does not end the search: if the first setting names a
    // deleted file, the second is still tried.
    for (const QString &path : {s.value(Settings::edtSyntaxCheckPHP_Text),
                                s.value(Settings::editDebugPathPHPInterpreter_Text)})
        if (isProgram(path))
            return path;
    return {};
}

void TExternalTools::ShowPhpDocWizard()
{
    // Both requirements are checked before the dialog appears, so nobody fills it in for nothing.
    // Each failure opens the preferences page where the path is entered.
    if (PhpInterpreter().isEmpty()) {
        MessageBox::Critical(
            QStringLiteral("The phpDocumentor Wizard requires the PHP interpreter from the PHP "
                           "package, which is available free of charge from "
                           "https://www.php.net/downloads.\n\n"
                           "You must download and install this package in order to use the "
                           "phpDocumentor Wizard.\n\n"
                           "Enter the path of the PHP interpreter under Preferences -> Debug & "
                           "Preview."),
            m_host.Window());
        showPreferences(QStringLiteral("run"));
        return;
    }
    // The script only has to be a file; no execute permission is asked for, unlike for the
    // interpreter.
    if (!QFileInfo(m_host.Settings().value(Settings::edt_documentation_Text)).isFile()) {
        MessageBox::Critical(
            QStringLiteral("The phpDocumentor Wizard requires the phpDocumentor script from the "
                           "phpDocumentor package, which is available free of charge from "
                           "https://www.phpdoc.org/.\n\n"
                           "You must download and unzip this package in order to use the "
                           "phpDocumentor Wizard.\n\n"
                           "Enter the path of the phpDocumentor script under Preferences -> "
                           "Integrations."),
            m_host.Window());
        showPreferences(QStringLiteral("integration"));
        return;
    }
    Tdlg_phpdoc wizard(m_host.Window());
    // The same dialog object is shown again after a refusal, so the entries are still there.
    while (wizard.exec() == QDialog::Accepted) {
        TPhpDocRequest request;
        request.Script = m_host.Settings().value(Settings::edt_documentation_Text);
        request.OutputDir = wizard.edt_output_dir->text();
        request.Style = wizard.cb_style->currentText();
        // The file list and the directory are both handed over; UseFiles tells which of them was
        // chosen.
        request.UseFiles = wizard.rb_input_files->isChecked();
        for (int i = 0; i < wizard.lb_input_files->count(); ++i)
            request.Files << wizard.lb_input_files->item(i)->text();
        request.InputDir = wizard.edt_input_dir->text();
        request.Title = wizard.edt_title->text();
        // A refused request leaves the wizard open for a correction.
        if (Generate(request, wizard.chk_open_output->isChecked()))
            break;
    }
}

bool TExternalTools::Generate(TPhpDocRequest request, bool openFolder)
{
    // One run at a time, since the panel, its Stop button and m_run serve a single process.
    if (IsGenerating())
        return false;
    QString error;
    // An empty argument list means the request was refused. Nothing in the panel is touched before
    // this check, so the output of the last run survives a refusal.
    const QStringList arguments = PhpDocArguments(request, &error);
    const QString php = PhpInterpreter();
    if (arguments.isEmpty() || php.isEmpty()) {
        MessageBox::Critical(error.isEmpty() ? QStringLiteral("No PHP interpreter found.") : error,
                             m_host.Window());
        return false;
    }
    if (QDockWidget *dock = m_panel->Dock()) {
        dock->show();
        dock->raise();
    }
    TfrmDockDebugPHPdoc *panel = PhpDocPanel();
    panel->Clear();
    panel->Append(displayCommand(php, arguments) + u'\n');
    auto *run = new TProgramRun(this);
    // m_run is a QPointer and turns null by itself when the run object is deleted.
    m_run = run;
    run->Program = php;
    run->Arguments = arguments;
    run->WorkingDirectory = request.OutputDir;
    run->TimeoutMs = 0; // a large project takes its time; Stop ends it
    // With the panel as context object, Qt drops this connection if the panel is destroyed during
    // the run.
    connect(run, &TProgramRun::OutputArrived, panel,
            [panel](const QByteArray &chunk) { panel->Append(QString::fromLocal8Bit(chunk)); });
    const QString output = request.OutputDir;
    // The panel is asked for anew and may be null here, as the run can outlast it. The folder is
    // opened only if it was wanted, the result has Exited set and the folder exists. The run is
    // deleted later, not at once, because this code is called from its own signal.
    connect(run, &TProgramRun::Finished, this, [this, run, openFolder, output] {
        const TProgramRunResult &r = run->Result();
        if (TfrmDockDebugPHPdoc *panel = m_panel->Made()) {
            if (!r.ErrorText.isEmpty())
                panel->Append(u'\n' + r.ErrorText + u'\n');
            panel->btnStop->setEnabled(false);
        }
        if (openFolder && r.Exited && QFileInfo(output).isDir())
            ShellOpen(output);
        run->deleteLater();
        emit GenerateFinished();
    });
    // Enabled before the start, so that a Finished arriving during Start() would still leave the
    // button disabled.
    panel->btnStop->setEnabled(true);
    run->Start();
    return true;
}

void TExternalTools::StopGenerate()
{
    if (m_run)
        m_run->Cancel();
}

// The run object lives on for a moment after its process has ended, so a non-null m_run alone is
// not enough.
bool TExternalTools::IsGenerating() const
{
    return m_run && m_run->IsRunning();
}

void RegisterExternalTools(IMainWindowHost &host)
{
    // No pointer is kept, as the host's window owns the object.
    new TExternalTools(host);
}
