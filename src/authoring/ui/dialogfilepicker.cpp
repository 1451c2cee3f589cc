#include "authoring/ui/dialogfilepicker.h"

#include <QFileDialog>
#include <QFileInfo>

std::function<QString(QWidget *, const QString &)> TDialogFilePicker::Ask =
    [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };

QString TDialogFilePicker::Written(const QString &file, bool fullPath)
{
    return fullPath ? file : QFileInfo(file).fileName();
}
