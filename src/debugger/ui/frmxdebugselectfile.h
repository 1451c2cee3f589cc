#pragma once

#include <QDialog>

class QGroupBox;
class QListWidget;
class QPushButton;

// Asks which open document stands for a file the engine stopped in, or whether
// to download its source from the engine.
class TfrmXdebugSelectFile : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmXdebugSelectFile(QWidget *parent = nullptr);
    // True on Select (chosen: the document's file name) or on the download
    // (chosen empty); false on Cancel.
    static bool Execute(QWidget *parent, const QString &engineFile, const QStringList &candidates,
                        QString &chosen);
    void Fill(const QString &engineFile, const QStringList &candidates);
    // The part after the last "/" or "\".
    static QString FileNamePart(const QString &path);

    QGroupBox *gbMode;
    QListWidget *lbOpenedFiles;
    QPushButton *btnDownload;
    QPushButton *btnSelect;
    QPushButton *btnCancel;
    QString SelectedFile;

private:
    void select();
};
