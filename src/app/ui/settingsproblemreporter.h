#pragma once

#include "app/settings/settingspersistence.h"
#include "base/damagedfiles.h"

#include <QObject>

class QMainWindow;

// Tells the user, in one message box each time, about settings files that
// could not be read (and were kept aside) or could not be written.
class TSettingsProblemReporter : public QObject, public IFileProblemReporter
{
    Q_OBJECT
public:
    explicit TSettingsProblemReporter(QWidget *parent);
    void reportDamagedFiles(const QList<TDamagedFile> &files) override;
    void reportWriteFailures(const QStringList &failures) override;

private:
    QWidget *m_parent;
};

// Lets the settings restore and save the window's placement and ask their
// start-up questions through message boxes owned by Window.
void BindSettingsToWindow(TSettingsPersistence &settings, QMainWindow *window);
