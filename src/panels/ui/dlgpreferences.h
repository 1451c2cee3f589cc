#pragma once

#include "panels/preferencesmodel.h"
#include "weblang/api/iwebhighlighters.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class IMainWindowHost;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TListsPage;
class TSchemesPage;
class TSettingsStore;
struct TPreferenceRow;

// The preferences dialog. It edits a copy of the settings (TPreferencesModel):
// the controls are built from the preferences table and read from the store
// when the dialog opens; OK writes the changed values into the store in one
// batch and runs the main window's apply steps by their command names; Cancel
// and Esc write nothing.
class Tdlg_preferences : public QDialog
{
    Q_OBJECT
public:
    Tdlg_preferences(IMainWindowHost &host, TSettingsStore &store, QWidget *parent = nullptr);

    // Pages a caller asks for ("debugger", "on startup", ...); the first one
    // known is selected when the dialog shows.
    QStringList StartPageRequests;
    // Set by the print preview: OK then leaves the open documents alone.
    bool OpenedFromPrintPreview = false;

    // The "Default..." question; tests answer it. Yes when unset is not asked.
    static std::function<bool(const QString &)> ConfirmReset;
    // Shows an error that stops OK; tests catch it.
    static std::function<void(const QString &)> ShowError;

    TPreferencesModel &Model() { return m_model; }
    TSchemesPage *SchemesPage() const { return m_schemes; }
    TListsPage *AutoCompletePage() const { return m_autoComplete; }
    TListsPage *AutoCorrectPage() const { return m_autoCorrect; }
    // The page on show ("General", "Editor", ...).
    QString CurrentPage() const;
    // Selects a tree node by its caption; false when there is none.
    bool SelectNode(const QString &caption);

    // True while an answer the dialog asked of PHP is on its way; OK then goes on
    // once the last one is in.
    bool Asking() const { return m_asking > 0; }

    // The buttons.
    void ButtonOKClick();
    void ButtonDefaultClick();

    // Names of the main window's commands that OK runs, in order.
    static QStringList OkCommands();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildTree();
    QWidget *buildPage(const QString &page);
    QWidget *buildControl(const TPreferenceRow &row);
    void refreshControls();
    void controlChanged(const QString &name, const QVariant &value);
    void nodeSelected(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void runCommand(const QString &name);
    bool writeMarkerFiles(QString &error);
    void addProfilerFolder();
    void addPageButtons();
    void useDefaultPhp();
    // Runs work (a child program) on a worker and hands its answer to done on the
    // window's thread, unless the dialog is gone.
    void askPhp(std::function<QString()> work, std::function<void(const QString &)> done);
    void answered();
    // What the Xdebug version OK needs is asked of: interpreter and php.ini, one
    // string; empty when OK writes no profiler folder.
    QString profilerVersionKey() const;
    bool writeProfilerFolder(QString &error);
    // Makes the profiler folder OK is about to name in php.ini and checks it takes a
    // file. created gets the folders made here, deepest first, for a later failure
    // to take away again.
    bool prepareProfilerFolder(QStringList &created, QString &error);
    void showError(const QString &message);
    // The PHP version and the PHP tag switches act on the running highlighting
    // engine (and the code manager's) while the dialog is open; closing without
    // OK puts back what was in force when it opened.
    void applyLiveOptions(bool withPhpVersion);
    void undoLiveOptions();
    void restyleDocuments();

    IMainWindowHost &m_host;
    TSettingsStore &m_store;
    TPreferencesModel m_model;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_pages = nullptr;
    QHash<QString, QWidget *> m_pageWidgets;
    QHash<QString, QWidget *> m_controls;
    QSet<QString> m_visited;
    bool m_refreshing = false;
    // The profiler folder lives in php.ini, not in the settings.
    QLineEdit *m_profilerOutput = nullptr;
    TSchemesPage *m_schemes = nullptr;
    TListsPage *m_autoComplete = nullptr;
    TListsPage *m_autoCorrect = nullptr;
    bool m_toldDamaged = false;
    std::optional<TWebEngineOptions> m_engineAtOpen;
    bool m_engineChanged = false;
    bool m_phpVersionChanged = false;
    QString m_profilerOutputAtOpen;
    QPushButton *m_okButton = nullptr;
    int m_asking = 0;
    bool m_okWhenAnswered = false;
    // Xdebug major versions by profilerVersionKey().
    QHash<QString, int> m_xdebugMajor;
};
