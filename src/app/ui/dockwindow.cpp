/*
 * Turns doubled ampersands back into single ones in the painted title only, leaving the stored
 * title as it was.
 */
#include "app/ui/dockwindow.h"

#include <QStyleOptionDockWidget>

TDockWindow::TDockWindow(const QString &title, QWidget *parent)
    : QDockWidget(title, parent)
{
}

void TDockWindow::initStyleOption(QStyleOptionDockWidget *option) const
{
    QDockWidget::initStyleOption(option);
    option->title.replace(QLatin1String("&&"), QLatin1String("&"));
}
