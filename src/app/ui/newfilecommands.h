#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QToolButton;
class TMainChildForm;
class TMainForm;
class TNewDocumentTree;

// The ways to a new document besides File > New: the toolbar's New menu, the
// "New File" chooser, the start page's list, a double-click on the empty tab
// bar, Duplicate, and the templates dialog behind them.
class TNewFileCommands : public QObject
{
    Q_OBJECT
public:
    explicit TNewFileCommands(TMainForm *form);

    // The toolbar's New menu and its button ("New", a PHP document).
    QMenu *ToolbarNewMenu() const { return m_toolbarMenu; }
    QToolButton *NewButton() const { return m_newButton; }
    // Commands by object name: the toolbar items "btn_newfile_php", ...,
    // "btn_newfile_multi", and "btn_new_file", "btn_duplicate", "btnEditTemplates".
    QAction *Action(const QString &name) const;
    TNewDocumentTree *NewDocumentTree() const { return m_tree; }

    // A toolbar item's command, or a File > New item's ("MenuItemFileNewCSS", ...,
    // "MenuItemFileNewEmpty"); null for an unknown name.
    TMainChildForm *NewFile(const QString &itemName);
    // The command of a chooser entry by its caption ("PHP", ..., "Text").
    TMainChildForm *NewFromChooserEntry(const QString &caption);
    // The command of a start-page entry; SQL entries come with their dialect.
    TMainChildForm *NewFromTreeEntry(const QString &entry, const QString &sqlDialect);
    // The chooser, shown modally; the chosen entry's document or null.
    TMainChildForm *btn_new_fileClick();
    // The templates dialog, shown modally; what it hands back is kept.
    void EditTemplates();
    // A new document with the active one's text, caret and top line.
    TMainChildForm *actCloneFile();

private:
    void addToFileMenu();
    void addStartPageTree();
    void updateStates();
    void registerTemplateLanguages();

    TMainForm *m_form;
    QMenu *m_toolbarMenu;
    QToolButton *m_newButton;
    QAction *m_chooser;
    QAction *m_duplicate;
    QAction *m_templates;
    TNewDocumentTree *m_tree = nullptr;
};
