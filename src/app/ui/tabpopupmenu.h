#pragma once

#include <QMenu>

class TDocumentList;
class TDocumentTabs;
class TFileMenu;

// The document tabs' context menu: a right click selects the tab under the
// mouse, then offers Save, Save All, Close, Close All, Close Other,
// Duplicate and "Select File...", each the File menu's command of that name,
// the "Files" submenu of the open documents (filled as it opens), and the
// "File Tabs" choices: the tab style ("None" or "Theme") and "1-2-3
// File Tab Order" (next and previous document follow the tab order).
class TTabPopupMenu : public QMenu
{
    Q_OBJECT
public:
    TTabPopupMenu(TDocumentTabs *documents, TFileMenu *fileMenu, TDocumentList *documentList);

    // The states the items get when the menu opens.
    void PopupTabsPopup();
    // The tabs and the item checks as the settings say (also after they were read).
    void ApplyTabSettings();

private:
    TDocumentTabs *m_documents;
    TFileMenu *m_fileMenu;
};
