#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The output window of the version-control commands: the program's output
// (standard error too) and an "Ok" button; Ok and Escape close it.
class TdlgGit : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgGit(const QString &caption, const QString &output, QWidget *parent = nullptr);

    QPlainTextEdit *mOutput = nullptr;
    QPushButton *btnOk = nullptr;
};
