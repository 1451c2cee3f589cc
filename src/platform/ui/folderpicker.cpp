#include "platform/ui/folderpicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {
TFolderChooser &folderChooser()
{
    static TFolderChooser chooser;
    return chooser;
}

QString withoutTrailingSeparator(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    // The file system's root keeps its one separator.
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}
} // namespace

void SetFolderChooser(TFolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

bool BrowseForFolder(QWidget *parent, const QString &title, const QString &root, QString &folder,
                     bool showEditBox, bool includeFiles, bool allowNewFolder)
{
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder.clear();
    const QString start = !folder.isEmpty() ? folder : root;
    QString chosen;
    if (folderChooser()) {
        chosen = folderChooser()(title, start);
    } else {
        // Qt's own dialog: the options below are not all offered by the native ones.
        QFileDialog dialog(parent, title, start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
        dialog.setOption(QFileDialog::ReadOnly, !allowNewFolder);
        if (!root.isEmpty())
            dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
        // Without the edit box only the tree chooses (the names are Qt's own dialog's).
        if (!showEditBox)
            for (const char *name : {"fileNameEdit", "fileNameLabel"})
                if (QWidget *part = dialog.findChild<QWidget *>(QLatin1String(name)))
                    part->hide();
        // Modal to the application: the other windows wait, as the picker owns the choice.
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return false;
    folder = withoutTrailingSeparator(chosen);
    return true;
}
