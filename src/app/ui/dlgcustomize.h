#pragma once

#include <QDialog>
#include <QKeySequence>

#include <functional>

class QKeySequenceEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TToolbars;

// The customizer: which toolbars show, and the key of every command. A key
// another command has is refused with a warning; "Reset All" gives every
// command its part's key again.
class TDlgCustomize : public QDialog
{
    Q_OBJECT
public:
    TDlgCustomize(TToolbars *toolbars, QWidget *parent = nullptr);

    // False, after the warning, when another command has the key.
    bool AssignKey(const QString &command, const QKeySequence &key);
    void ResetAll();
    void SetToolbarShown(const QString &name, bool shown);

    // The warning of a key in use; a message box unless set.
    std::function<void(const QString &)> ShowWarning;

private:
    void fillCommands();
    void fillToolbars();
    QString selectedCommand() const;

    TToolbars *m_toolbars;
    QListWidget *m_toolbarList = nullptr;
    QTreeWidget *m_commands = nullptr;
    QKeySequenceEdit *m_keyEdit = nullptr;
};
