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

    // Shows the window. A window manager maps a new window in its own time, after
    // the program asks: the program goes on with its work meanwhile, and then has the
    // splash painted with WaitPainted.
    void Show();
    // Paints the shown window on the screen before returning, waiting at most timeoutMs
    // for the window manager to map it; without waiting the splash would reach the
    // screen only once the main window is built, when it has nothing left to cover.
    void WaitPainted(int timeoutMs = 500);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
