#pragma once

#include "app/settings/settingspersistence.h"
#include "base/damagedfiles.h"

#include <QObject>

class QMainWindow;

// Tells the user about settings files that could not be read at start (and were
// kept aside): once, in the status bar, whose button shows every file and its
// fault; and, in a message box, about files that could not be written.
class TSettingsProblemReporter : public QObject, public IFileProblemReporter
{
    Q_OBJECT
public:
    explicit TSettingsProblemReporter(QWidget *parent);
    void reportDamagedFiles(const QList<TDamagedFile> &files) override;
    void reportWriteFailures(const QStringList &failures) override;
    // One damaged file as the user reads it: its path, where it went, what is wrong.
    static QString DamagedText(const TDamagedFile &file);

private:
    QWidget *m_parent;
};

// Lets the settings restore and save the window's placement and ask their
// start-up questions through message boxes owned by Window.
void BindSettingsToWindow(TSettingsPersistence &settings, QMainWindow *window);
