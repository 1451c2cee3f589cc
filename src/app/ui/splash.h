#pragma once

#include <QWidget>

// The start-up window: borderless, white, centred, with the program's picture,
// the version and the edition. It closes itself once it loses the focus or the
// main window is shown.
class TSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TSplash(bool portable, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
