#pragma once

#include <QScrollArea>

// A page of a dialog that scrolls once the dialog is smaller than the page (a small
// screen, a desktop scaled up), and otherwise asks for the page's whole size: the
// dialog opens as large as it would without it, its buttons below the page.
class TPageScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // Takes page.
    explicit TPageScrollArea(QWidget *page, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
