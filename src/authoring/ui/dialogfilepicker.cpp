/*
 * Asks for a file to open through a replaceable function, and gives the active document's file
 * name, or an empty text when no document is active or it is remote.
 */
#include "authoring/ui/dialogfilepicker.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"

#include <QFileDialog>

std::function<QString(QWidget *, const QString &)> TDialogFilePicker::Ask =
    [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };

QString TDialogFilePicker::DocumentFile(IMainWindowHost &host)
{
    IHostDocument *active = host.DocumentHost().ActiveDocument();
    return active && !active->IsRemote() ? active->FileName() : QString();
}
