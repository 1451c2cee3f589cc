#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class TDocumentTabs;
class TMainChildForm;

// The lists of open documents: "Files..." picks one from a list, the "Files"
// submenu names each document (" *" when modified, the active one checked).
// Choosing an entry brings that document to the front.
class TDocumentList : public QObject
{
    Q_OBJECT
public:
    // The submenu becomes a child of parentMenu.
    TDocumentList(TDocumentTabs *documents, QMenu *parentMenu);

    QAction *ShowFilesAction() const { return m_showFiles; }
    QMenu *FilesMenu() const { return m_filesMenu; }

    // Asks for one of the open documents and activates it.
    void ShowFiles();
    // Refills the submenu (done each time it opens).
    void FillFilesMenu();
    // Fills a menu with one item per open document, as the submenu is filled: the
    // tab menu's "Files" submenu has its own.
    void FillDocumentsMenu(QMenu *menu);
    // Brings the document to the front and gives its editor the focus.
    static void ActivateDocument(TDocumentTabs *documents, TMainChildForm *form);
    // A part's own picker for "Files..."; the plain list without one.
    static std::function<int(const QString &caption, const QStringList &names)> Chooser;

private:
    TDocumentTabs *m_documents;
    QAction *m_showFiles;
    QMenu *m_filesMenu;
    // The items of the open documents, the one in front checked.
    QActionGroup *m_front = nullptr;
};
