#pragma once

#include <QObject>
#include <QUrl>

class IHelpShell;
class QAction;
class QLabel;
class QMenu;
class TMainForm;
class TUpdateCheck;
struct TUpdateCheckResult;

// The Help menu of the main window: the manual, the web links, the update
// check (by hand and at start), the language submenu, the entries into the
// about and preferences dialogs once the panels offer them, and the status
// bar's folder label.
class THelpMenu : public QObject
{
    Q_OBJECT
public:
    explicit THelpMenu(TMainForm *form);
    ~THelpMenu() override;

    // nullptr restores message boxes and the desktop's programs.
    static void SetShell(IHelpShell *shell);
    static IHelpShell &Shell();

    // Where the manual is looked for.
    static QString HelpFilePath();
    // Where "Yes" to a newer version leads (fixed: the version page's address
    // is a setting, this one is not).
    static QUrl DownloadPage();

    QMenu *Menu() const { return m_menu; }
    QMenu *LanguageMenu() const { return m_languages; }
    TUpdateCheck &UpdateCheck() const { return *m_check; }

    void ShowHelp();
    // A manual check reports every outcome; the automatic one only a newer
    // version.
    void CheckForNewVersion(bool manual);
    // The languages the translation manager found, the active one checked.
    void FillLanguageMenu();
    // The status bar's folder label under the mouse, and clicked.
    void UpdateInfoLabelHint();
    void InfoLabelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addLink(const char *name, const char *caption, const char *address);
    void addProvidedCommands();
    void checkFinished(const TUpdateCheckResult &result, bool manual);
    QString activeDocumentFolder() const;

    TMainForm *m_form;
    QMenu *m_menu;
    QMenu *m_languages;
    TUpdateCheck *m_check;
    QLabel *m_infoLabel = nullptr;
};
