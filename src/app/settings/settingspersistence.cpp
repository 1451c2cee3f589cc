/*
 * Carries the settings and the state files through the main window's life by hanging handlers on
 * the steps of the core. The constructor reads no file itself; the work is done when the core
 * reaches a step: settings and state are read, damage found on the way is gathered in one shared
 * record, the start-up action runs, and at close both are written. restore() fills Store first,
 * because the cipher key, the language, the code page and the placement are taken from it.
 */
#include "app/settings/settingspersistence.h"

#include "base/codepages.h"
#include "base/highlighterscheme.h"
#include "base/languagemanager.h"
#include "app/mainformcore.h"
#include "base/programfolders.h"
#include "base/settingsfile.h"
#include "app/settings/startupaction.h"
#include "base/safefile.h"

#include <QDir>
#include <QFileInfo>

TSettingsPersistence *AppSettings = nullptr;

TSettingsStore &SettingsOrDefaults(TSettingsStore *own)
{
    if (own)
        return *own;
    if (AppSettings)
        return AppSettings->Store;
    // One object shared by all callers, built at the first call that gets this far; a value set in
    // it stays for later callers.
    static TSettingsStore defaults;
    return defaults;
}

int RestoredLanguageIndex(const QString &storedCount, const QString &storedIndex,
                          int languagesFound)
{
    bool countOk = false;
    bool indexOk = false;
    const int count = storedCount.trimmed().toInt(&countOk);
    const int index = storedIndex.trimmed().toInt(&indexOk);
    if (!countOk || !indexOk)
        return -1;
    // An index means something only for the same set of languages. Stored count 5 and index 3 give
    // 3 when five are found, but 0 when six are; index 7 of five gives -1, as does text that is no
    // number.
    if (count != languagesFound)
        return 0;
    return index >= 0 && index < languagesFound ? index : -1;
}

namespace {

// Passes the requests of the start-up action on to the window's On... functions. One that is not
// set gets a neutral answer: confirm() says yes, projectCount() says 0, and the rest do nothing.
// Only openParam is called unchecked, so it must be given. The host keeps a reference to the
// persistence object and must not outlive it.
class StartupHost : public IStartupHost
{
public:
    explicit StartupHost(TSettingsPersistence &p, std::function<void()> openParam,
                         std::function<void(const QString &)> open)
        : m_p(p)
        , m_openParam(std::move(openParam))
        , m_open(std::move(open))
    {
    }
    bool fileExists(const QString &name) override { return QFileInfo(name).isFile(); }
    void openFile(const QString &name) override
    {
        if (m_open)
            m_open(name);
    }
    bool confirm(const QString &question) override
    {
        return m_p.OnConfirm ? m_p.OnConfirm(question) : true;
    }
    void warn(const QString &message) override
    {
        if (m_p.OnWarn)
            m_p.OnWarn(message);
    }
    void newFile(const QString &item) override
    {
        if (m_p.OnNewFile)
            m_p.OnNewFile(item);
    }
    int projectCount() override { return m_p.OnProjectCount ? m_p.OnProjectCount() : 0; }
    void loadProject(int index) override
    {
        if (m_p.OnLoadProject)
            m_p.OnLoadProject(index);
    }
    void openCommandLineFiles() override { m_openParam(); }

private:
    TSettingsPersistence &m_p;
    std::function<void()> m_openParam;
    std::function<void(const QString &)> m_open;
};

} // namespace

TSettingsPersistence::TSettingsPersistence(TMainFormCore &core, const QString &programFolder,
                                           QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_programFolder(programFolder)
{
    AppSettings = this;
    // The settings folder is chosen before the settings are restored, so its
    // choice is read straight from the file.
    core.OnSettingsFolderChoice = [this] {
        // A store for this one look: Store keeps its defaults until restore() runs, and damage is
        // not recorded here.
        TSettingsStore peek;
        // Only the file itself: what stands in its place (a link) is kept and told
        // when the settings are restored.
        if (!QFileInfo(settingsFilePath()).isSymLink())
            TSettingsFile::fromXml(TSafeFile::read(settingsFilePath()), peek);
        TSettingsFolderChoice choice;
        choice.userPathDefault = peek.value(Settings::rbUserPathDefault_Checked);
        choice.userPathCustom = peek.value(Settings::rbUserPathCustom_Checked);
        choice.userPath = peek.value(Settings::edtUserPath_Text);
        return choice;
    };
    // The cipher gets its key only later, in restore(), once the settings file has been read.
    core.AddStepHandler(TMainFormStep::CreateBegin, [this] { InstallPasswordCallbacks(&Cipher); });
    core.AddStepHandler(TMainFormStep::CreateTemplates,
                        [this] { State.loadTemplates(SettingsFolder, &StartupDamagedFiles()); });
    core.AddStepHandler(TMainFormStep::RestoreSettings, [this] { restore(); });
    // Every part has read its files by now (the panels theirs as they were shown): the
    // user hears of the damaged ones once.
    core.AddStepHandler(TMainFormStep::ShowCodeLibrary,
                        [this] { StartupDamagedFiles().reportTo(Reporter); });
    // Needs Store and State.Recent filled, so this step has to come after RestoreSettings.
    core.AddStepHandler(TMainFormStep::StartupAction, [this] { runStartupAction(); });
    core.AddStepHandler(TMainFormStep::SaveSettings, [this] { saveSettings(); });
    // The shortened list reaches "mru.ini" only if this step comes before CloseStateFiles. Remote
    // names stay, as prune() drops local ones only.
    core.AddStepHandler(TMainFormStep::CloseResetRecent, [this] {
        State.Recent.prune([](const QString &name) { return QFileInfo(name).isFile(); });
    });
    core.AddStepHandler(TMainFormStep::CloseStateFiles, [this] { saveStateFiles(); });
    core.AddStepHandler(TMainFormStep::DestroyEnd, [] { InstallPasswordCallbacks(nullptr); });
}

TSettingsPersistence::~TSettingsPersistence()
{
    // A second object may have taken the pointer over since; only the one it still names may clear
    // it.
    if (AppSettings == this)
        AppSettings = nullptr;
    // The callbacks were given the address of Cipher, a member of this object, so they are taken
    // out before it goes, even if the DestroyEnd step was not reached.
    if (PasswordEncoder)
        InstallPasswordCallbacks(nullptr);
}

QString TSettingsPersistence::settingsFilePath(const QString &programFolder)
{
    if (DetectPortable(programFolder))
        return QDir(programFolder).filePath(TSettingsFile::fileName());
    const QString folder = GetAppDataFolder() + QStringLiteral("/Velmora");
    // On a first run the folder does not exist yet, and the settings could not be written into it;
    // when it is there already, this changes nothing.
    QDir().mkpath(folder);
    return QDir(folder).filePath(TSettingsFile::fileName());
}

void TSettingsPersistence::restore()
{
    // "Data" and "Syntax" exist before anything reads from them.
    EnsureDataFolders();
    TDamagedFiles &damaged = StartupDamagedFiles();
    keepDamagedSchemes(damaged);
    // Names left from an earlier restore would pass for names this file holds.
    StoredNames.clear();
    TSettingsFile::load(settingsFilePath(), Store, &damaged, &StoredNames);
    // The key is itself a setting, so it can be set only after the load above.
    Cipher.setKey(Store.value(Settings::PasswordCipherKey));
    const QString languages = QDir(ProgramFolder).filePath(QStringLiteral("Languages"));
    if (Languages && QFileInfo(languages).isDir()) {
        Languages->ScanFolder(languages);
        const int index = RestoredLanguageIndex(Store.value(Settings::edtLanguageCount_Text),
                                                Store.value(Settings::edtLanguageIndex_Text),
                                                Languages->LanguageCount());
        if (index >= 0)
            Languages->SetActiveIndex(index);
    }
    restoreCodePage();
    // The project index lives in the core while the program runs; runStartupAction() and
    // saveSettings() copy it back into Store.
    m_core.LastProjectIdx = Store.value(Settings::LastProjectIdx);
    if (OnRestorePlacement)
        OnRestorePlacement(Store.placement());
    State.load(SettingsFolder, ProgramFolder, &damaged);
    if (OnStateRestored)
        OnStateRestored();
    m_core.WindowOrderNavigation = !Store.value(Settings::btnFileTab_Checked);
    // With the start page chosen, the command-line files are started from here already. The flag
    // keeps the start-up action, which asks for them whatever the choice, from starting them a
    // second time.
    if (Store.value(Settings::rd_programstart_startpage_Checked)) {
        m_openParamStarted = true;
        m_core.StartOpenParam();
    }
}

void TSettingsPersistence::keepDamagedSchemes(TDamagedFiles &damaged)
{
    // Before the missing schemes are written from the highlighters' colours: a
    // damaged one is moved aside, so a fresh one takes its place.
    const QDir syntax(QDir(SettingsFolder).filePath(QStringLiteral("Syntax")));
    // A folder or a link to nothing in a scheme's place is damage too.
    const QStringList names =
        syntax.entryList({QStringLiteral("*.dat")},
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // The scheme read is thrown away; only the result of reading counts. A missing or whole
        // file is left alone.
        THighlighterScheme scheme;
        QString reason;
        if (scheme.read(syntax.filePath(name), &reason) == TFileRead::Damaged)
            damaged.keep(syntax.filePath(name), reason);
    }
}

void TSettingsPersistence::restoreCodePage()
{
    // ANSI text decodes in the code page chosen in the preferences: first the row of the
    // list, then the number written when the preferences were last accepted.
    QStringList names;
    // FillCodePageList fills both lists, but only the numbers are used: the row is a position in
    // them.
    QList<int> numbers;
    FillCodePageList(names, numbers);
    const int row = Store.value(Settings::codePage_Position);
    if (row >= 0 && row < numbers.size())
        SetActiveCodePage(numbers[row]);
    // Both calls can be made, and the number comes second, so it is the later choice when row and
    // number differ. Text that is no number, an empty one included, leaves the row's choice.
    bool whole = false;
    const int number = Store.value(Settings::edtCodePages_Text).trimmed().toInt(&whole);
    if (whole)
        SetActiveCodePage(number);
}

void TSettingsPersistence::runStartupAction()
{
    // The host lives on the stack for the length of run(). OnOpenFile may be unset; openFile()
    // checks for that.
    StartupHost host(
        *this,
        [this] {
            if (!m_openParamStarted) {
                m_openParamStarted = true;
                m_core.StartOpenParam();
            }
        },
        m_core.OnOpenFile);
    // run() takes the project index from Store, while the core may have changed its own since the
    // restore.
    Store.setValue(Settings::LastProjectIdx, m_core.LastProjectIdx);
    TStartupAction::run(Store, State.Recent,
                        QDir(SettingsFolder).filePath(QStringLiteral("LastOpenedFiles.txt")), host,
                        StartupTexts);
}

void TSettingsPersistence::saveSettings()
{
    // Run first, in the order they were added, so that what they put into Store is part of this
    // write. The values set below replace theirs for the same settings.
    for (const auto &handler : m_beforeSave)
        handler();
    if (Languages) {
        // Index and count are stored as a pair: RestoredLanguageIndex() trusts the index only when
        // the count still fits.
        Store.setValue(Settings::edtLanguageIndex_Text, QString::number(Languages->ActiveIndex()));
        Store.setValue(Settings::edtLanguageCount_Text,
                       QString::number(Languages->LanguageCount()));
    }
    Store.setValue(Settings::LastProjectIdx, m_core.LastProjectIdx);
    // Without the function, the placement already in Store is written again.
    if (OnSavePlacement)
        Store.setPlacement(OnSavePlacement());
    QString error;
    if (!TSettingsFile::save(settingsFilePath(), Store, &error) && Reporter)
        Reporter->reportWriteFailures({settingsFilePath() + QLatin1String(": ") + error});
}

void TSettingsPersistence::saveStateFiles()
{
    if (OnStateSaving)
        OnStateSaving();
    // Both saves add to one list, so the user gets a single report however many files failed.
    QStringList errors;
    State.save(SettingsFolder, &errors);
    State.saveTemplates(SettingsFolder, &errors);
    if (!errors.isEmpty() && Reporter)
        Reporter->reportWriteFailures(errors);
    // Links found only now, by a write (a file no start reads, or one put there while
    // the program ran), were moved aside: the user hears of them too.
    StartupDamagedFiles().reportTo(Reporter);
}
