#pragma once

#include <QDockWidget>

// A tool panel's dock. Its title is kept with each "&" doubled, as the tab of its
// group and its menu item take a single one for the mark of an access key; the
// title bar, which marks none, shows it as the caption has it.
class TDockWindow : public QDockWidget
{
    Q_OBJECT
public:
    TDockWindow(const QString &title, QWidget *parent);

protected:
    void initStyleOption(QStyleOptionDockWidget *option) const override;
};
