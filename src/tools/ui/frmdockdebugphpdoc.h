#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The "phpDocumentor" panel: the command line of the last run and the
// program's output as it arrives, with Stop while it runs.
class TfrmDockDebugPHPdoc : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDockDebugPHPdoc(QWidget *parent = nullptr);

    void Append(const QString &text);
    void Clear();
    QString Transcript() const;

    QPlainTextEdit *RichEdit1 = nullptr;
    QPushButton *btnStop = nullptr;
};
