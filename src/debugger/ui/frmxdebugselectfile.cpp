/*
 * Matches a file name from the engine against the open documents by name part alone and lets the
 * user pick one. Execute builds the dialog, fills it and runs it modally, then hands back
 * SelectedFile. Select and download both accept the dialog, so an empty SelectedFile is what tells
 * a download from a choice.
 */
#include "debugger/ui/frmxdebugselectfile.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmXdebugSelectFile::TfrmXdebugSelectFile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXdebugSelectFile"));
    setWindowTitle(QStringLiteral("Xdebug"));
    gbMode = new QGroupBox(this);
    gbMode->setObjectName(QStringLiteral("gbMode"));
    gbMode->setToolTip(QStringLiteral("Select file for debugging"));
    lbOpenedFiles = new QListWidget(gbMode);
    lbOpenedFiles->setObjectName(QStringLiteral("lbOpenedFiles"));
    btnDownload = new QPushButton(QStringLiteral("Download from &Xdebug (read-only)"), gbMode);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    // Push buttons in a dialog are auto-default, so Enter would press this one when it has the
    // focus. With that off here and on Cancel, Enter goes to Select.
    btnDownload->setAutoDefault(false);
    auto *group = new QVBoxLayout(gbMode);
    group->addWidget(new QLabel(QStringLiteral("Matched opened files:"), gbMode));
    group->addWidget(lbOpenedFiles);
    group->addWidget(btnDownload);
    btnSelect = new QPushButton(QStringLiteral("&Select"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbMode);
    layout->addLayout(buttons);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmXdebugSelectFile::select);
    connect(lbOpenedFiles, &QListWidget::itemActivated, this, [this] {
        if (btnSelect->isEnabled())
            select();
    });
    connect(btnDownload, &QPushButton::clicked, this, [this] {
        // An earlier choice must not remain, or the caller would take the download for a selected
        // document.
        SelectedFile.clear();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmXdebugSelectFile::FileNamePart(const QString &path)
{
    // lastIndexOf gives -1 when a separator is missing, so the larger value is the last separator
    // of either kind. In "C:\www/a.php" that is 6 and the result is "a.php"; with no separator the
    // cut is -1 and the whole text is returned.
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void TfrmXdebugSelectFile::Fill(const QString &engineFile, const QStringList &candidates)
{
    // The tool tip holds the fixed part of the title, so filling again replaces the old file name
    // instead of adding to it.
    gbMode->setTitle(gbMode->toolTip() + QStringLiteral(" \"") + engineFile + QLatin1Char('"'));
    const QString name = FileNamePart(engineFile);
    lbOpenedFiles->clear();
    // The name part is matched whatever its case: the engine may run on a system
    // that ignores case.
    for (const QString &candidate : candidates)
        if (FileNamePart(candidate).compare(name, Qt::CaseInsensitive) == 0)
            lbOpenedFiles->addItem(candidate);
    // The first match is preselected so that Enter can take it at once. Without a match Select is
    // disabled, leaving download and Cancel.
    if (lbOpenedFiles->count() > 0)
        lbOpenedFiles->setCurrentRow(0);
    btnSelect->setEnabled(lbOpenedFiles->count() > 0);
}

void TfrmXdebugSelectFile::select()
{
    QListWidgetItem *item = lbOpenedFiles->currentItem();
    if (!item) {
        reject();
        return;
    }
    SelectedFile = item->text();
    accept();
}

bool TfrmXdebugSelectFile::Execute(QWidget *parent, const QString &engineFile,
                                   const QStringList &candidates, QString &chosen)
{
    TfrmXdebugSelectFile dialog(parent);
    dialog.Fill(engineFile, candidates);
    // On Cancel chosen keeps the value the caller gave it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.SelectedFile;
    return true;
}
