#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TDocumentList;
class TMainChildForm;
class TMainForm;
class TSettingsStore;

// The File menu of the main window: new documents per language, Open, the
// save and close commands and the exports. Each command works on the main
// window's documents.
class TFileMenu : public QObject
{
    Q_OBJECT
public:
    enum class ExportKind { Html, Rtf, Latex };

    explicit TFileMenu(TMainForm *form);

    QMenu *Menu() const { return m_menu; }
    // The action of a command by object name ("MenuItemFileSave", ...).
    QAction *Action(const QString &name) const;

    // Writes the document's export; false with the reason in *error.
    static bool ExportDocument(TMainChildForm *form, ExportKind kind, const QString &fileName,
                               QString *error = nullptr);
    // The Open dialog's first folder: the file browser's folder or the active
    // document's, as the preferences choose; empty for the dialog's own choice.
    static QString OpenDialogFolder(const TSettingsStore &settings, const QStringList &fileBrowser,
                                    TMainChildForm *active);
    TDocumentList *DocumentList() const { return m_documentList; }

    // An item elsewhere (toolbar button, popup item) that runs the File menu's
    // command of that name, looked up when it runs (other parts add commands
    // later), and is enabled as that command is when it exists already.
    struct TForwardedCommand
    {
        const char *name;
        const char *text;
        const char *command;
    };
    QAction *AddForwarded(QWidget *owner, const TForwardedCommand &command);

private:
    QAction *add(QMenu *menu, const char *name, const QString &text, void (TFileMenu::*slot)(),
                 const QKeySequence &shortcut = {});
    void openFiles();
    void save();
    void saveAs();
    void saveAll();
    void revert();
    void closeDocument();
    void closeAll();
    void closeOther();
    void exportAs(ExportKind kind);
    void rename();
    void fileInformation();
    void updateStates();
    void menuPopup();

    TMainForm *m_form;
    QMenu *m_menu;
    TDocumentList *m_documentList = nullptr;
};
