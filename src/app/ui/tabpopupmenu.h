#pragma once

#include <QMenu>

class TDocumentTabs;
class TFileMenu;

// The document tabs' context menu: a right click selects the tab under the
// mouse, then offers Save, Save All, Close, Close All, Close Other,
// Duplicate and "Select File...", each the File menu's command of that name.
class TTabPopupMenu : public QMenu
{
    Q_OBJECT
public:
    TTabPopupMenu(TDocumentTabs *documents, TFileMenu *fileMenu, QAction *selectFile);

    // The states the items get when the menu opens.
    void PopupTabsPopup();

private:
    TDocumentTabs *m_documents;
    TFileMenu *m_fileMenu;
};
