#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Every dialog fits the screen it opens on: one larger than the screen's work area
// (a small screen, a desktop scaled up) is made smaller as it shows, its pages
// scrolling, and its owner places it within the work area with its buttons.
class TDialogScreenFit : public QObject
{
    Q_OBJECT
public:
    explicit TDialogScreenFit(QObject *parent);

    // Makes a window that is larger than the room its screen leaves a frame of the
    // window manager's that size.
    static void Fit(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
