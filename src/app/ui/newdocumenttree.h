#pragma once

#include <QTreeWidget>

class QAction;
class QMenu;

// The start page's list of new documents: one entry per language, the SQL
// dialects below an "SQL" folder. A double-click or the popup's command
// creates the selected kind.
class TNewDocumentTree : public QTreeWidget
{
    Q_OBJECT
public:
    // Image indexes of the entries and of the folder.
    enum { EntryImage = 8, FolderImage = 9 };

    explicit TNewDocumentTree(QWidget *parent = nullptr);

    // The popup's one command, as it reads for the current node.
    QMenu *Popup() const { return m_popup; }
    QAction *CreateAction() const { return m_create; }
    void PopupNewDocumentPopup();

    // Creates the selected entry's document (nothing for the folder).
    void actNewDocumentTreeRun();

signals:
    // entry is the entry's text; an SQL dialect entry comes as "SQL" with the
    // dialect's caption.
    void CreateDocument(const QString &entry, const QString &sqlDialect);

private:
    QMenu *m_popup;
    QAction *m_create;
};
