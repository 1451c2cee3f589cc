#pragma once

#include "base/settingsstore.h"
#include "app/settings/startupaction.h"
#include "app/settings/statefiles.h"
#include "base/damagedfiles.h"
#include "base/passwordcipher.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <vector>

class TLanguageManager;
class TMainFormCore;

// The language to switch to after the settings file was read, from the stored
// count and index texts and the number of languages found now; -1: no switch.
// A changed count (a language file added or removed) means the first language.
int RestoredLanguageIndex(const QString &storedCount, const QString &storedIndex,
                          int languagesFound);

// Ties the settings store, the state files and the password cipher to the main
// window's life: the settings file and the state files are read at the first
// showing, the start-up action runs after it, and everything is written when
// closing has been agreed. The window supplies what needs a screen through the
// On... functions; none of them is required.
class TSettingsPersistence : public QObject
{
    Q_OBJECT
public:
    // programFolder: the folder of the executable, as the core was given it.
    TSettingsPersistence(TMainFormCore &core, const QString &programFolder,
                         QObject *parent = nullptr);
    ~TSettingsPersistence() override;

    // "velmora.xml" beside the program in the portable edition; an installed
    // program folder is read-only, so there it lives in the default settings
    // folder (fixed, because it holds the choice of the settings folder).
    static QString settingsFilePath(const QString &programFolder);
    QString settingsFilePath() const { return settingsFilePath(m_programFolder); }
    // The names the settings file held when it was restored ("FtpSplitView", ...).
    QSet<QString> StoredNames;

    TSettingsStore Store;
    TStateFiles State;
    TPasswordCipher Cipher;

    IFileProblemReporter *Reporter = nullptr;
    std::function<void(const TWindowPlacement &)> OnRestorePlacement;
    std::function<TWindowPlacement()> OnSavePlacement;
    // After the state files were read, and before they are written at close:
    // the window copies what its own widgets keep (the colour dialog's colours).
    std::function<void()> OnStateRestored;
    std::function<void()> OnStateSaving;
    // Start-up action: the questions and the commands it needs of the window.
    std::function<bool(const QString &)> OnConfirm;
    std::function<void(const QString &)> OnWarn;
    std::function<void(const QString &)> OnNewFile;
    std::function<int()> OnProjectCount;
    std::function<void(int)> OnLoadProject;
    TStartupTexts StartupTexts;
    // When set: scanned for the "Languages" folder at restore, and its active
    // language and count are stored with the settings.
    TLanguageManager *Languages = nullptr;

    // Runs right before the settings file is written, for parts that keep a
    // setting in their own state until then.
    void AddBeforeSave(std::function<void()> handler)
    {
        m_beforeSave.push_back(std::move(handler));
    }

private:
    void restore();
    void keepDamagedSchemes(TDamagedFiles &damaged);
    void restoreCodePage();
    void runStartupAction();
    void saveSettings();
    void saveStateFiles();

    TMainFormCore &m_core;
    QString m_programFolder;
    bool m_openParamStarted = false;
    std::vector<std::function<void()>> m_beforeSave;
};

// The store and the state files of the running main window (nullptr otherwise).
extern TSettingsPersistence *AppSettings;

// The store a window reads: its own when given (tests), else the program's, else one
// holding the defaults (before the main window exists).
TSettingsStore &SettingsOrDefaults(TSettingsStore *own);
