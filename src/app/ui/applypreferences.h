#pragma once

#include "weblang/api/iwebhighlighters.h"

#include <QObject>

#include <optional>

class QAction;
class TMainForm;
class TSettingsStore;

// Pushes the stored preferences into the components that do not read them
// themselves: the web engine's versions and tag options, the intelligent
// highlighter, the code manager's version and prefixes, the tab layout and
// the file dialogs' filters. Each step is a command of the main window, found
// by its name, so that the preferences dialog runs the same steps after OK.
class TApplyPreferences : public QObject
{
    Q_OBJECT
public:
    explicit TApplyPreferences(TMainForm *form);

    // At the first showing, after the preferences dialog, after an open.
    void ApplyPreferences();
    // The HTML and CSS versions of the web engine and the code manager.
    void aSetHighlighterVersion();
    void actTabLayout();
    // The save dialog's filters from the extension settings.
    void actLoadFileExtension();
    // Writes the colour-scheme files that are missing ("Syntax Error!" when
    // the folder cannot be made).
    void actSetSyntax();
    // Every open document takes its highlighter's scheme file again.
    void loadSyntax();

    // The engine options the settings ask for; unknown list entries keep the
    // engine's own (HTML 5, CSS 3).
    static TWebEngineOptions EngineOptions(const TSettingsStore &settings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *command(const char *name, void (TApplyPreferences::*run)());
    void writeSchemesAfterFirstFrame();

    TMainForm *m_form;
    std::optional<TWebEngineOptions> m_applied;
};
