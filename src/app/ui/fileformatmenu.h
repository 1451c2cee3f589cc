#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TMainChildForm;
class TMainForm;

// The File menu's "File Encoding" and "File Format" submenus: they change the
// encoding, byte-order mark and line-break style in which the active document
// is written at its next save. The text itself is not converted.
class TFileFormatMenu : public QObject
{
    Q_OBJECT
public:
    // Appends both submenus to menu.
    TFileFormatMenu(TMainForm *form, QMenu *menu);

    QMenu *EncodingMenu() const { return m_encodingMenu; }
    QMenu *FormatMenu() const { return m_formatMenu; }
    QAction *Action(const QString &name) const;

    // Before the encoding submenu opens: its items are offered only while
    // encodings are handled at all, and they show the active document's state.
    void MenuItemFileFileEncodingPopup();
    void EncodingClick(QAction *item, int encoding);
    void btn_encoding_BOMClick();
    void FileFormatWinClick();
    void brnFileEncodingConfigureClick();

private:
    TMainChildForm *activeDocument() const;

    TMainForm *m_form;
    QMenu *m_encodingMenu;
    QMenu *m_formatMenu;
};
