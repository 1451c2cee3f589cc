#pragma once

#include <QWidget>

class QProgressBar;

// The small window that shows the progress of a long beautifier run.
class TCFProgressForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCFProgressForm(QWidget *parent = nullptr);

    QProgressBar *ProgressBar;
};
