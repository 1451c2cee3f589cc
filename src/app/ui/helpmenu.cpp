/*
 * Builds the main window's Help menu and answers its commands, sending what the user sees or opens
 * through one replaceable shell object. The constructor makes the fixed items at once and leaves
 * the rest to two step handlers: one fills the languages and may start the quiet update check, the
 * other adds the items that depend on registered services. An update check goes from
 * CheckForNewVersion to TUpdateCheck and comes back by signal in checkFinished. An event filter on
 * a status bar label shows and opens the active document's folder.
 */
#include "app/ui/helpmenu.h"

#include "app/qttranslation.h"
#include "app/services/services.h"
#include "app/ui/helpshell.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/windowtranslation.h"
#include "app/updatecheck.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wrappedmessagebox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUrl>
#include <QMouseEvent>
#include <QProcess>
#include <QStatusBar>

namespace {

using L = TfrmConstants::Label;

class TDesktopShell : public IHelpShell
{
public:
    void ShowInformation(const QString &text) override { MessageBox::Information(text); }
    void ShowWarning(const QString &text) override { MessageBox::Warning(text); }
    bool AskYesNo(const QString &text, const QString &checkText, bool *checked) override
    {
        TWrappedMessageBox box(QMessageBox::Information, MessageBox::Title(), text,
                               QMessageBox::Yes | QMessageBox::No, MessageBox::Owner());
        QCheckBox *check = nullptr;
        // Both a caption and a place for the answer are needed; with either missing no check box
        // is made and *checked keeps its value.
        if (!checkText.isEmpty() && checked) {
            check = new QCheckBox(checkText, &box);
            check->setChecked(*checked);
            box.setCheckBox(check);
        }
        const bool yes = box.exec() == QMessageBox::Yes;
        // Read for either button, so a changed tick counts even when the answer is No. The check
        // box is a child of the box and is gone once this function returns.
        if (check)
            *checked = check->isChecked();
        return yes;
    }
    // A failure of the desktop's opener is told when it shows, with the target.
    bool OpenUrl(const QUrl &url) override { return DesktopOpen::OpenUrl(url); }
    bool OpenPath(const QString &path) override { return DesktopOpen::Open(path); }
    bool ShowFileInFolder(const QString &file) override
    {
        // The freedesktop file-manager interface selects the file; without a
        // file manager that offers it the folder opens. The name goes fully
        // encoded, and its commas too: dbus-send splits array items at them.
        const QString uri =
            QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded().replace(',', "%2C"));
        QProcess send;
        // With --print-reply the program waits for the answer, so its exit code tells whether the
        // file manager took the call.
        send.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--reply-timeout=2000"),
                    QStringLiteral("--dest=org.freedesktop.FileManager1"),
                    QStringLiteral("/org/freedesktop/FileManager1"),
                    QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                    QStringLiteral("array:string:") + uri,
                    QStringLiteral("string:")});
        // Blocks the caller for three seconds at most, one more than the reply timeout above, so
        // dbus-send normally gives up first. A program that cannot be started makes the wait
        // return false as well and leads to the folder.
        if (send.waitForFinished(3000) && send.exitStatus() == QProcess::NormalExit
            && send.exitCode() == 0)
            return true;
        send.kill();
        // Named with its class, since a plain call would come back into this override without end.
        return IHelpShell::ShowFileInFolder(file);
    }
};

// Not owned: nothing here deletes it, so whoever sets a shell must keep it alive until it is
// replaced or reset to null.
IHelpShell *g_shell = nullptr;

} // namespace

// Goes through the virtual OpenPath, so a derived shell decides how the folder opens: for
// /home/a/x.ini it is asked for /home/a. The file need not exist, as only its path is used.
bool IHelpShell::ShowFileInFolder(const QString &file)
{
    return OpenPath(QFileInfo(file).absolutePath());
}

// Items appear in the order they are added, so the statements follow the menu from top to bottom.
// Work that needs restored settings or registered services must wait for the step handlers below.
THelpMenu::THelpMenu(TMainForm *form)
    : QObject(form)
    , m_form(form)
    , m_check(new TUpdateCheck(this))
{
    setObjectName(QStringLiteral("HelpMenu"));
    m_menu = form->Menu(QStringLiteral("MenuHelp"), QStringLiteral("He&lp"));
    form->AddAction(QStringLiteral("MenuHelp"), QStringLiteral("MenuItemHelpHelp"),
                    QStringLiteral("&Help..."), {}, [this] { ShowHelp(); });
    m_menu->addSeparator();
    addLink("MenuItemHelpHomepage", "Website", "https://www.velmora.org/");
    addLink("btnResources", "Wiki", "https://www.velmora.org/wiki/");
    addLink("btnTutorials", "Tutorials", "https://www.velmora.org/tutorials/");
    addLink("btnHelpTranslate", "Help translate a language!", "https://www.velmora.org/translate/");
    addLink("MenuItemHelpFeedback", "Contact", "https://www.velmora.org/contact/");
    m_menu->addSeparator();
    m_languages = m_menu->addMenu(QStringLiteral("&Language"));
    m_languages->setObjectName(QStringLiteral("MenuItemLanguage"));
    // Stays grey until FillLanguageMenu finds more than one language.
    m_languages->setEnabled(false);
    m_menu->addSeparator();
    form->AddAction(QStringLiteral("MenuHelp"), QStringLiteral("btn_datafolder"),
                    QStringLiteral("Data Folder..."), {}, [] {
                        // Tested at each click, so a folder created after the start opens too;
                        // while there is none the command does nothing.
                        if (QFileInfo(SettingsFolder).isDir())
                            Shell().OpenPath(SettingsFolder);
                    });
    form->AddAction(QStringLiteral("MenuHelp"), QStringLiteral("btnConfigurationFile"),
                    QStringLiteral("Configuration File..."), {}, [this] {
                        Shell().ShowFileInFolder(m_form->Persistence().settingsFilePath());
                    });
    m_menu->addSeparator();
    form->AddAction(QStringLiteral("MenuHelp"), QStringLiteral("MenuItemHelpNewVersion"),
                    QStringLiteral("Check for New Version"), {},
                    [this] { CheckForNewVersion(true); });
    connect(m_check, &TUpdateCheck::Finished, this, &THelpMenu::checkFinished);

    // The settings restore scans the languages; the menu follows right after.
    TSettingsPersistence &persistence = form->Persistence();
    // A manager set earlier is kept. FillLanguageMenu reads the core's controller directly and not
    // this pointer.
    if (!persistence.Languages)
        persistence.Languages = &form->Core().LanguageController;
    // The menus and commands show the chosen translation, at the start and at a change.
    auto *translation =
        new TWindowTranslation(form, QStringLiteral("TMainForm"), form->Core().LanguageController);
    new TQtTranslation(form->Core().LanguageController, this);
    // The update setting is read inside the handler because its stored value counts only once the
    // settings are restored. Passing false keeps the check quiet unless there is a newer version.
    form->AddStepHandler(TMainFormStep::RestoreSettings, [this, translation] {
        FillLanguageMenu();
        translation->Apply();
        if (m_form->Persistence().Store.value(Settings::chkAppUpdate_Checked))
            CheckForNewVersion(false);
    });
    // The parts register their services and menus before the window is
    // created; Help then goes back to the end of the menu bar.
    form->AddStepHandler(TMainFormStep::CreateEnd, [this] {
        addProvidedCommands();
        // removeAction only takes the title off the bar and does not delete the menu, so adding it
        // again moves it behind the menus added meanwhile.
        m_form->menuBar()->removeAction(m_menu->menuAction());
        m_form->menuBar()->addAction(m_menu->menuAction());
    });

    // The label is found by its object name and must exist by now. Otherwise m_infoLabel stays
    // null, no filter is installed and UpdateInfoLabelHint returns at once.
    if (QStatusBar *bar = form->statusBar())
        m_infoLabel = bar->findChild<QLabel *>(QStringLiteral("InfoLabel"));
    if (m_infoLabel) {
        // Without tracking, a widget gets mouse moves only while a button is held, and the hint
        // would be renewed on entry alone.
        m_infoLabel->setMouseTracking(true);
        m_infoLabel->installEventFilter(this);
    }
}

THelpMenu::~THelpMenu() = default;

// One shell serves all help menus. The commands ask Shell() when they run and keep no reference,
// so a change counts from the next command on.
void THelpMenu::SetShell(IHelpShell *shell)
{
    g_shell = shell;
}

IHelpShell &THelpMenu::Shell()
{
    // Made at the first call and kept until the program ends.
    static TDesktopShell desktop;
    return g_shell ? *g_shell : desktop;
}

// Only builds the path; ShowHelp tests whether the file is there.
QString THelpMenu::HelpFilePath()
{
    return QDir(ProgramFolder).filePath(QStringLiteral("Help/velmora_manual.chm"));
}

QUrl THelpMenu::DownloadPage()
{
    return QUrl(QStringLiteral("https://www.velmora.org/download/"));
}

// The address is turned into a URL once and copied into the lambda, which calls the static Shell()
// and so needs no pointer to this menu. The texts are read as Latin-1, so other characters cannot
// be passed here.
void THelpMenu::addLink(const char *name, const char *caption, const char *address)
{
    const QUrl url{QString::fromLatin1(address)};
    m_form->AddAction(QStringLiteral("MenuHelp"), QLatin1String(name), QLatin1String(caption), {},
                      [url] { Shell().OpenUrl(url); });
}

void THelpMenu::addProvidedCommands()
{
    // Only what a registered part can carry out gets a menu item; a command
    // whose dialog is missing is left out rather than shown doing nothing.
    IPanelServices *panels = Services().Panels;
    // The panels are optional; without them Help keeps just the items made by the constructor.
    if (!panels)
        return;
    // The look-up by object name among the form's direct children keeps a second item of that name
    // from being added.
    if (panels->HasAbout() && !m_form->findChild<QAction *>(QStringLiteral("MenuItemHelpAbout"),
                                                            Qt::FindDirectChildrenOnly)) {
        m_menu->addSeparator();
        // The service is fetched again at the click instead of being captured, so the command does
        // nothing if the panels are gone by then.
        m_form->AddAction(QStringLiteral("MenuHelp"), QStringLiteral("MenuItemHelpAbout"),
                          QStringLiteral("&About..."), {}, [] {
                              if (IPanelServices *p = Services().Panels)
                                  p->ShowAbout();
                          });
    }
    // This one needs the panel service alone, whereas the item above also asks HasAbout.
    if (!m_form->findChild<QAction *>(QStringLiteral("btnDebugConfigure"),
                                      Qt::FindDirectChildrenOnly)) {
        // Made whether or not a debugger menu is found; without one it is simply not placed in
        // such a menu.
        QAction *configure = m_form->AddAction(
            QString(), QStringLiteral("btnDebugConfigure"), QStringLiteral("Configure..."), {},
            [] {
                if (IPanelServices *p = Services().Panels)
                    p->ShowPreferences({QStringLiteral("debugger")});
            });
        // Into the debugger's menu, when the debugger part made one: never a menu of
        // its own named after an object.
        if (QMenu *debug = m_form->menuBar()->findChild<QMenu *>(
                QStringLiteral("MenuItemDebug"), Qt::FindDirectChildrenOnly))
            debug->addAction(configure);
    }
}

void THelpMenu::ShowHelp()
{
    const QString path = HelpFilePath();
    // Tested at each call, so a manual installed while the program runs is found. A folder of that
    // name does not pass and gives the warning too.
    if (!QFileInfo(path).isFile()) {
        Shell().ShowWarning(TfrmConstants::Text(L::lblNoHelpFound));
        return;
    }
    Shell().OpenPath(path);
}

void THelpMenu::CheckForNewVersion(bool manual)
{
    // Read at each check, so a changed address counts from the next one. The manual flag goes
    // along with the request, and checkFinished uses it to decide whether to speak.
    const QUrl page(m_form->Persistence().Store.value(Settings::VersionPageUrl));
    m_check->Start(page, manual);
}

void THelpMenu::checkFinished(const TUpdateCheckResult &result, bool manual)
{
    const QString running = TUpdateCheck::RunningVersion();
    switch (result.kind) {
    case TUpdateCheckResult::Newer: {
        TSettingsStore &store = m_form->Persistence().Store;
        // The check box starts from the stored setting: after a manual check with the automatic
        // one switched off it shows unticked.
        bool again = store.value(Settings::chkAppUpdate_Checked);
        const QString text = QStringLiteral("You are using version ") + running +
                             QStringLiteral(" but version ") + result.available +
                             QStringLiteral(" is available! \n\nThe new version can be "
                                            "downloaded from the Velmora web site. Do you "
                                            "want to visit it now?");
        const bool visit =
            Shell().AskYesNo(text, QStringLiteral("C&heck for updates in the future"), &again);
        // Stored before the page opens and for both answers, so a user who says No can still
        // switch the automatic check on or off.
        store.setValue(Settings::chkAppUpdate_Checked, again);
        if (visit)
            Shell().OpenUrl(DownloadPage());
        break;
    }
    case TUpdateCheckResult::Current:
        if (manual)
            Shell().ShowInformation(TfrmConstants::Text(L::lblCheckNewVersion1) + QLatin1Char(' ') +
                                    running + QLatin1Char(' ') +
                                    TfrmConstants::Text(L::lblCheckNewVersion2));
        break;
    case TUpdateCheckResult::Failed:
        // Saying "current" after a failed look would be wrong; the check at
        // start stays quiet, as it does when all is well.
        if (manual)
            Shell().ShowWarning(QStringLiteral("The newest version could not be looked up at ") +
                                m_form->Persistence().Store.value(Settings::VersionPageUrl) +
                                QStringLiteral("\n") + result.error);
        break;
    }
}

void THelpMenu::FillLanguageMenu()
{
    // Starts from an empty submenu, so filling it again does not list a language twice. The
    // actions the menu owns are deleted together with their connections.
    m_languages->clear();
    const TLanguageManager &languages = m_form->Core().LanguageController;
    auto *group = new QActionGroup(m_languages);
    for (int i = 0; i < languages.LanguageCount(); ++i) {
        QAction *item = m_languages->addAction(languages.LanguageName(i));
        item->setCheckable(true);
        item->setData(i);
        item->setChecked(i == languages.ActiveIndex());
        group->addAction(item);
        // triggered is not sent by setChecked, so marking the active language above does not
        // select it again. The captured index fits this list alone: after a new scan the menu must
        // be filled again.
        connect(item, &QAction::triggered, this,
                [this, i] { m_form->Core().LanguageController.SetActiveIndex(i); });
    }
    m_languages->setEnabled(languages.LanguageCount() > 1);
}

// Gives an empty string when there is no document, when it is not a local file, or when its folder
// is unknown or no longer on the disk. Callers need just one test for having nothing to open.
QString THelpMenu::activeDocumentFolder() const
{
    TMainChildForm *form = m_form->ActiveDocument();
    if (!form || form->GetFileLocation() != TMainChildForm::flLocal)
        return {};
    const QString folder = form->GetFileDir();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void THelpMenu::UpdateInfoLabelHint()
{
    if (!m_infoLabel)
        return;
    const QString folder = activeDocumentFolder();
    if (folder.isEmpty()) {
        // Takes back what an earlier document left, so the hand cursor and the hint do not promise
        // a folder that a click would not open.
        m_infoLabel->setToolTip({});
        m_infoLabel->unsetCursor();
        return;
    }
    m_infoLabel->setToolTip(QStringLiteral("Open folder: ") + folder);
    m_infoLabel->setCursor(Qt::PointingHandCursor);
}

void THelpMenu::InfoLabelClicked()
{
    // The active document or its folder may have changed since the last mouse move, so the hint is
    // renewed and the folder looked up again, not taken from the tooltip.
    UpdateInfoLabelHint();
    const QString folder = activeDocumentFolder();
    if (!folder.isEmpty())
        Shell().OpenPath(folder);
}

// Only looks on: the event then goes to the base class, which returns false, so the label still
// handles it itself.
bool THelpMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_infoLabel) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            UpdateInfoLabelHint();
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                InfoLabelClicked();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
