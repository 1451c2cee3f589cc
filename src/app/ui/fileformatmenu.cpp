/*
 * Builds the two File submenus that choose a document's encoding, byte-order mark and line breaks,
 * and keeps their check marks in step with the active document. Tables supply the items, whose
 * object names serve as keys: the handlers find an action again through Action rather than through
 * stored pointers. A click writes the choice into the document's fields, while opening a submenu
 * goes the other way and has the document show its state through ShowFileFormat.
 */
#include "app/ui/fileformatmenu.h"

#include "base/codepages.h"
#include "base/documenttext.h"
#include "panels/api/ipanelservices.h"
#include "app/services/services.h"
#include "app/settings/settingspersistence.h"
#include "base/settingsstore.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {
// One menu entry: the object name used for lookups, the visible text, and the value stored in the
// document.
struct Item
{
    const char *name;
    const char *text;
    int value;
};
constexpr Item kEncodings[] = {
    {"btn_encoding_ansi", "Latin-1/Windows-1252", encAnsi},
    {"btn_encoding_utf8", "UTF-8", encUtf8},
    {"btn_encoding_utf16le", "UTF-16 LE", encUtf16LE},
    {"btn_encoding_utf16be", "UTF-16 BE", encUtf16BE},
};
constexpr Item kStyles[] = {
    {"FileFormatWin", "Windows (CRLF)", lbWindows},
    {"FileFormatUnix", "Unix (LF)", lbUnix},
    {"FileFormatMac", "Mac (CR)", lbMac},
};

// Items that share a group exclude one another, as QActionGroup does by default; a null group
// leaves an independent check box.
QAction *addItem(QMenu *menu, QActionGroup *group, const char *name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    if (group)
        group->addAction(action);
    return action;
}
} // namespace

TFileFormatMenu::TFileFormatMenu(TMainForm *form, QMenu *menu)
    : QObject(form)
    , m_form(form)
{
    m_encodingMenu = menu->addMenu(QStringLiteral("File Encoding"));
    m_encodingMenu->setObjectName(QStringLiteral("MenuItemFileFileEncoding"));
    auto *encodings = new QActionGroup(m_encodingMenu);
    for (const Item &item : kEncodings) {
        QAction *action = addItem(m_encodingMenu, encodings, item.name, QLatin1String(item.text));
        const int value = item.value;
        connect(action, &QAction::triggered, this,
                [this, action, value] { EncodingClick(action, value); });
    }
    // m_formatMenu has no value yet at this point. The call works because Action searches the
    // encoding menu first and finds the name there, so a name from the format menu must not be
    // looked up before that menu exists.
    Action(QStringLiteral("btn_encoding_ansi"))->setChecked(true);
    m_encodingMenu->addSeparator();
    connect(addItem(m_encodingMenu, nullptr, "btn_encoding_BOM", QStringLiteral("Save with BOM")),
            &QAction::triggered, this, &TFileFormatMenu::btn_encoding_BOMClick);
    QAction *configure = m_encodingMenu->addAction(QStringLiteral("Configure File Encoding..."));
    configure->setObjectName(QStringLiteral("brnFileEncodingConfigure"));
    configure->setVisible(false);
    connect(configure, &QAction::triggered, this, &TFileFormatMenu::brnFileEncodingConfigureClick);
    connect(m_encodingMenu, &QMenu::aboutToShow, this,
            &TFileFormatMenu::MenuItemFileFileEncodingPopup);

    m_formatMenu = menu->addMenu(QStringLiteral("File Format"));
    m_formatMenu->setObjectName(QStringLiteral("MenuItemFileFileFormat"));
    auto *styles = new QActionGroup(m_formatMenu);
    for (const Item &item : kStyles)
        connect(addItem(m_formatMenu, styles, item.name, QLatin1String(item.text)),
                &QAction::triggered, this, &TFileFormatMenu::FileFormatWinClick);
    m_formatMenu->addSeparator();
    configure = m_formatMenu->addAction(QStringLiteral("Configure File Format..."));
    configure->setObjectName(QStringLiteral("brnFileFormatConfigure"));
    configure->setVisible(false);
    connect(configure, &QAction::triggered, this, &TFileFormatMenu::brnFileEncodingConfigureClick);
    // The check marks are refreshed at each opening, since another document may have become active
    // since the last one.
    connect(m_formatMenu, &QMenu::aboutToShow, this, [this] {
        if (TMainChildForm *doc = activeDocument())
            doc->ShowFileFormat();
    });
}

// Null for an unknown name. The handlers use the result without a test, so a name changed in the
// tables or the constructor must change in them too.
QAction *TFileFormatMenu::Action(const QString &name) const
{
    if (QAction *action = m_encodingMenu->findChild<QAction *>(name))
        return action;
    return m_formatMenu->findChild<QAction *>(name);
}

TMainChildForm *TFileFormatMenu::activeDocument() const
{
    return m_form->ActiveDocument();
}

// Visibility follows the setting as it stands now, so a changed preference takes effect at the
// next opening without rebuilding the menu.
void TFileFormatMenu::MenuItemFileFileEncodingPopup()
{
    const bool offered = m_form->Documents->Settings().value(Settings::chk_fileencoding_Checked);
    // 8-bit text is named after the code page in force.
    Action(QStringLiteral("btn_encoding_ansi"))->setText(AnsiEncodingName());
    for (const Item &item : kEncodings)
        Action(QLatin1String(item.name))->setVisible(offered);
    Action(QStringLiteral("btn_encoding_BOM"))->setVisible(offered);
    if (TMainChildForm *doc = activeDocument())
        doc->ShowFileFormat();
}

void TFileFormatMenu::EncodingClick(QAction *item, int encoding)
{
    TMainChildForm *doc = activeDocument();
    if (!doc || !item->isChecked())
        return;
    doc->Encoding = encoding;
    // The text is unchanged, so the editor would not count as modified by itself, and the File
    // menu offers Save only for a modified document.
    doc->EditMemo->setModifiedFlag(true);
    doc->UpdateMainWindow();
    doc->ShowFileFormat();
}

void TFileFormatMenu::btn_encoding_BOMClick()
{
    TMainChildForm *doc = activeDocument();
    if (!doc)
        return;
    // The item's own check has already flipped with the click.
    doc->WithBOM = Action(QStringLiteral("btn_encoding_BOM"))->isChecked();
    doc->EditMemo->setModifiedFlag(true);
    doc->UpdateMainWindow();
}

// Shared by the three line-break items. The group has already moved the check when this runs, so
// the checked item is the clicked one: after a click on "Unix (LF)" the loop passes FileFormatWin,
// stops at FileFormatUnix and yields lbUnix. CRLF is the fallback when none is checked.
void TFileFormatMenu::FileFormatWinClick()
{
    TMainChildForm *doc = activeDocument();
    if (!doc)
        return;
    int style = lbWindows;
    for (const Item &item : kStyles) {
        if (Action(QLatin1String(item.name))->isChecked()) {
            style = item.value;
            break;
        }
    }
    doc->LineBreak = style;
    doc->ShowFileFormat();
    doc->actGetFileFormat();
}

// Serves both Configure items, and does nothing when the panels are not available.
void TFileFormatMenu::brnFileEncodingConfigureClick()
{
    if (IPanelServices *panels = Services().Panels)
        panels->ShowPreferences({});
}
