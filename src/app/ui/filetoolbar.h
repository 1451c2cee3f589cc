#pragma once

#include <QToolBar>

class TFileMenu;

// The main window's File toolbar: Open, Save, Save As and Save All, each the
// File menu's command of that name and enabled as that command is.
class TFileToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TFileToolbar(TFileMenu *fileMenu, QWidget *parent);
};
