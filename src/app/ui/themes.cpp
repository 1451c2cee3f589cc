/*
 * Fills the "Themes" menu and turns its check marks into the application's style, palette, menu
 * effects and window opacity. The check marks are the working state: clicks and restored settings
 * both set them first, and applyLook and applyAnimation then read the items, not the settings
 * store. Two tables drive the theme and animation items, tying each item's object name to its
 * boolean setting. The desktop's own style and palette are captured before anything is changed, so
 * that the first theme can bring them back. Transparency is kept apart from this and is not
 * stored.
 */
#include "app/ui/themes.h"

#include "app/mainformcore.h"
#include "app/ui/commandicons.h"
#include "app/settings/settingspersistence.h"
#include "base/frmconstants.h"
#include "base/settingsstore.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>

namespace {
// One row per theme. The caption is what the user reads and the name is what gets stored, and they
// differ: the item "Theme0" shows "Theme 8" and is stored as "Default".
struct Theme
{
    const char *item;
    const char *caption;
    const char *name;
    TBoolSetting checked;
    QRgb window; // 0: the desktop's palette
    QRgb highlight;
    bool dark;
};

// In the order actSetTheme looks for the checked one.
const Theme kThemes[] = {
    {"Theme0", "Theme 8", "Default", Settings::Theme0_Checked, 0, 0, false},
    {"Theme1", "Theme 1", "Aluminum", Settings::Theme1_Checked, 0xffc9ccd1, 0xff5b6b7c, false},
    {"Theme21", "Theme 2", "Eos", Settings::Theme21_Checked, 0xffe8eef7, 0xff3a6ea5, false},
    {"Theme9", "Theme 3", "Office2007", Settings::Theme9_Checked, 0xffc4d8f0, 0xff2a5caa, false},
    {"Theme10", "Theme 4", "Office11Adaptive", Settings::Theme10_Checked, 0xffd8e4f8, 0xff316ac5,
     false},
    {"Theme3", "Office 11 Adaptive 2", "NewOfficeAdaptive", Settings::Theme3_Checked, 0xffe3e9f3,
     0xff4a78c2, false},
    {"Theme12", "Office 11 XP", "Office11XP", Settings::Theme12_Checked, 0xffece9d8, 0xff316ac5,
     false},
    {"Theme4", "Office XP", "NewOffice", Settings::Theme4_Checked, 0xfff0f0f0, 0xff5a6f9a, false},
    {"Theme14", "OfficeK", "OfficeK", Settings::Theme14_Checked, 0xffeae7e0, 0xff8a6d3b, false},
    {"Theme16", "Theme 5", "SentimoX", Settings::Theme16_Checked, 0xff3b3f45, 0xff5e8fd0, true},
    {"Theme17", "Stripes", "Stripes", Settings::Theme17_Checked, 0xffe6e6e6, 0xff6a6a6a, false},
    {"Theme18", "Theme 6", "Whidbey", Settings::Theme18_Checked, 0xfff3f1e7, 0xff3169c6, false},
    {"Theme19", "Theme 7", "Xito", Settings::Theme19_Checked, 0xffdfe6ea, 0xff2f7c8c, false},
    {"Theme22", "Nexos 1", "Nexos2", Settings::Theme22_Checked, 0xff2d2d30, 0xff007acc, true},
    {"Theme23", "Nexos 2", "Nexos3", Settings::Theme23_Checked, 0xff1e2a38, 0xff3d8fd1, true},
    {"Theme24", "Nexos 3", "Nexos4", Settings::Theme24_Checked, 0xff2b2233, 0xff9b59b6, true},
};

struct Animation
{
    const char *item;
    const char *caption;
    TBoolSetting checked;
};
// applyAnimation switches on the index of a row, so moving or inserting rows here means changing
// its case numbers as well.
const Animation kAnimations[] = {
    {"MenuAnimation_none", "None", Settings::MenuAnimation_none_Checked},
    {"MenuAnimation_systemdefault", "System Default",
     Settings::MenuAnimation_systemdefault_Checked},
    {"MenuAnimation_random", "Random", Settings::MenuAnimation_random_Checked},
    {"MenuAnimation_unfold", "Unfold", Settings::MenuAnimation_unfold_Checked},
    {"MenuAnimation_slide", "Slide", Settings::MenuAnimation_slide_Checked},
    {"MenuAnimation_fade", "Fade", Settings::MenuAnimation_fade_Checked},
};

// Matches the item's object name exactly, case included. An unknown name gives nullptr, which
// makes SelectTheme do nothing and ThemeName return an empty string.
const Theme *findTheme(const QString &item)
{
    for (const Theme &theme : kThemes)
        if (item == QLatin1String(theme.item))
            return &theme;
    return nullptr;
}

// Starts from the roles Qt derives from one colour used for both button and window, then replaces
// those that need their own. It suits only themes with a window colour; applyLook takes the
// desktop's palette for a row holding 0.
QPalette paletteOf(const Theme &theme)
{
    const QColor window = QColor::fromRgb(theme.window);
    QPalette palette(window, window);
    const QColor text = theme.dark ? QColor(0xe8, 0xe8, 0xe8) : QColor(Qt::black);
    // Input fields stand out from the window in both directions: white on light themes, darker
    // than the window on dark ones. darker(130) divides the brightness by 1.3, so 0xff2d2d30 goes
    // from 48 to about 37.
    palette.setColor(QPalette::Base, theme.dark ? window.darker(130) : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase,
                     theme.dark ? window.lighter(115) : window.lighter(106));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Highlight, QColor::fromRgb(theme.highlight));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase,
                     theme.dark ? window.lighter(130) : QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::ToolTipText, text);
    // setColor without a group, as used above, writes all groups, the disabled one too. These
    // three lines must therefore come after it, or disabled text would look like enabled text. On
    // dark themes the grey is the text colour divided by 1.6: 232 becomes 145.
    palette.setColor(QPalette::Disabled, QPalette::Text, theme.dark ? text.darker(160) : Qt::gray);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     theme.dark ? text.darker(160) : Qt::gray);
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     theme.dark ? text.darker(160) : Qt::gray);
    return palette;
}

// The look the program started with: the desktop's.
const QString &desktopStyle()
{
    // Evaluated at the first call only; later calls return the same name even after applyLook has
    // switched the style.
    static const QString name = QApplication::style()->name();
    return name;
}
const QPalette &desktopPalette()
{
    static const QPalette palette = QApplication::palette();
    return palette;
}
} // namespace

// Creates the items and connects them, but applies no theme: that waits for the RestoreSettings
// step, when actSetTheme reads the choices. The tab menu has to exist under the window before this
// runs, since its "File Tabs" submenu is looked up and shared here.
TThemes::TThemes(QMainWindow *window, QMenu *viewMenu, TMainFormCore &core)
    : QObject(window)
    , m_window(window)
{
    // Called for their side effect: the first call of each captures the desktop's look, which must
    // happen before applyLook can replace it.
    desktopStyle();
    desktopPalette();
    m_menu = viewMenu->addMenu(QStringLiteral("Themes"));
    m_menu->setObjectName(QStringLiteral("MenuItemThemes"));
    auto *themes = new QActionGroup(this);
    for (const Theme &theme : kThemes) {
        QAction *action = m_menu->addAction(QLatin1String(theme.caption));
        action->setObjectName(QLatin1String(theme.item));
        action->setCheckable(true);
        themes->addAction(action);
        const QString name = QLatin1String(theme.item);
        // triggered comes from a user's click, not from setChecked, so the methods below can move
        // the check marks without calling SelectTheme again.
        connect(action, &QAction::triggered, this, [this, name] { SelectTheme(name); });
    }
    m_menu->addSeparator();
    QAction *style = m_menu->addAction(QStringLiteral("Visual Style"));
    style->setObjectName(QStringLiteral("ThemeStyle"));
    style->setCheckable(true);
    connect(style, &QAction::triggered, this, &TThemes::ThemeStyleClick);
    // The document tabs' choices are the tab menu's own items.
    if (QMenu *fileTabs = window->findChild<QMenu *>(QStringLiteral("btnFileTabs")))
        m_menu->addMenu(fileTabs);

    QMenu *animations = m_menu->addMenu(QStringLiteral("Menu Animation"));
    animations->setObjectName(QStringLiteral("btnMenuAnimation"));
    auto *animationGroup = new QActionGroup(this);
    for (const Animation &animation : kAnimations) {
        QAction *action = animations->addAction(QLatin1String(animation.caption));
        action->setObjectName(QLatin1String(animation.item));
        action->setCheckable(true);
        animationGroup->addAction(action);
        // The group has already moved the check mark, so writing every row leaves the clicked one
        // true and clears the setting chosen before.
        connect(action, &QAction::triggered, this, [this] {
            for (const Animation &a : kAnimations)
                settings().setValue(a.checked, item(QLatin1String(a.item))->isChecked());
            applyAnimation();
        });
    }

    m_menu->addSeparator();
    QAction *statusbar = m_menu->addAction(QStringLiteral("Statusbar"));
    statusbar->setObjectName(QStringLiteral("btn_view_statusbar"));
    statusbar->setCheckable(true);
    statusbar->setChecked(true);
    connect(statusbar, &QAction::triggered, this,
            [this](bool checked) { m_window->statusBar()->setVisible(checked); });
    QAction *transparent = m_menu->addAction(QStringLiteral("Transparent Mode"));
    transparent->setObjectName(QStringLiteral("TransparentMode"));
    transparent->setCheckable(true);
    connect(transparent, &QAction::triggered, this, &TThemes::TransparentModeClick);
    m_transparentValue = m_menu->addMenu(QStringLiteral("Transparent Value (DEFAULT = 255)"));
    m_transparentValue->setObjectName(QStringLiteral("TransparentValue"));
    // Whether this submenu is enabled doubles as the record of transparent mode; see
    // TransparentModeClick.
    m_transparentValue->setEnabled(false);
    auto *values = new QActionGroup(this);
    // Gives 20, 40 and so on to 240, then 255. Another step of 20 from 240 would be 260 and miss
    // the opaque value, hence the jump.
    for (int value = 20; value <= 255; value = value == 240 ? 255 : value + 20) {
        QAction *action = m_transparentValue->addAction(QString::number(value));
        action->setObjectName(QStringLiteral("TransparentValue%1").arg(value));
        action->setCheckable(true);
        action->setChecked(value == 255);
        values->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] { SetTransparentValue(value); });
        if (value == 255)
            break;
    }
    // The status bar can also be shown or hidden elsewhere, for instance by the toolbar layout, so
    // the mark is refreshed each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        item(QStringLiteral("btn_view_statusbar"))->setChecked(!m_window->statusBar()->isHidden());
    });

    core.AddStepHandler(TMainFormStep::RestoreSettings, [this] { actSetTheme(); });
}

TSettingsStore &TThemes::settings() const
{
    return SettingsOrDefaults(nullptr);
}

// The search goes down through the submenus made here, so animation and transparency items are
// found too. An unknown name gives nullptr, which most callers do not expect.
QAction *TThemes::item(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

QString TThemes::ThemeName(const QString &item)
{
    const Theme *theme = findTheme(item);
    return theme ? QLatin1String(theme->name) : QString();
}

void TThemes::actSetTheme()
{
    const TSettingsStore &store = settings();
    item(QStringLiteral("ThemeStyle"))->setChecked(store.value(Settings::ThemeStyle_Checked));
    const Theme *chosen = &kThemes[0];
    // The first true setting in table order wins: with Theme1 and Theme21 both stored as true,
    // Theme1 is taken. With none true the first row, the desktop's look, stays chosen.
    for (const Theme &theme : kThemes)
        if (store.value(theme.checked)) {
            chosen = &theme;
            break;
        }
    item(QLatin1String(chosen->item))->setChecked(true);
    for (const Animation &animation : kAnimations)
        item(QLatin1String(animation.item))->setChecked(store.value(animation.checked));
    // Both calls read the check marks, so they have to follow the code that sets them.
    applyLook();
    applyAnimation();
}

void TThemes::SelectTheme(const QString &name)
{
    const Theme *chosen = findTheme(name);
    if (!chosen)
        return;
    // A click has checked the item already; this covers callers that pass a name.
    item(name)->setChecked(true);
    TSettingsStore &store = settings();
    // Comparing addresses makes exactly one setting true and clears the rest, so the search in
    // actSetTheme finds this theme at the next start.
    for (const Theme &theme : kThemes)
        store.setValue(theme.checked, &theme == chosen);
    store.setValue(Settings::ThemeLayout_Theme, QLatin1String(chosen->name));
    // "Theme 8" is the desktop's look, which always has its visual style.
    if (chosen == &kThemes[0]) {
        item(QStringLiteral("ThemeStyle"))->setChecked(true);
        store.setValue(Settings::ThemeStyle_Checked, true);
    }
    applyLook();
}

void TThemes::ThemeStyleClick()
{
    // With the desktop's theme chosen, a click that cleared the mark is taken back here, before
    // the mark is stored, so the setting stays true.
    if (item(QStringLiteral("Theme0"))->isChecked())
        item(QStringLiteral("ThemeStyle"))->setChecked(true);
    settings().setValue(Settings::ThemeStyle_Checked,
                        item(QStringLiteral("ThemeStyle"))->isChecked());
    applyLook();
}

// Derives style and palette from the check marks alone. With "Visual Style" on, Theme1 gives
// Fusion with its own palette; with it off, the same palette is drawn in the Windows style.
void TThemes::applyLook()
{
    const Theme *chosen = &kThemes[0];
    for (const Theme &theme : kThemes)
        if (item(QLatin1String(theme.item))->isChecked())
            chosen = &theme;
    const bool visualStyle = item(QStringLiteral("ThemeStyle"))->isChecked();
    // Without the visual style every theme draws in the plain classic style.
    QString style = chosen->window == 0 ? desktopStyle() : QStringLiteral("Fusion");
    if (!visualStyle)
        style = QStringLiteral("Windows");
    // A style already in use is not set again, which spares every widget a new polish. If Qt
    // cannot create the style, the current one stays and only the palette changes.
    if (QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0)
        if (QStyle *s = QStyleFactory::create(style))
            QApplication::setStyle(s);
    // The palette follows the style because setting a style can bring in that style's own colours.
    // The icons come last, when the new palette is in place.
    QApplication::setPalette(chosen->window == 0 ? desktopPalette() : paletteOf(*chosen));
    CommandIcons::FollowPalette();
}

void TThemes::applyAnimation()
{
    // Index 1, the system default, applies when no animation item is checked.
    int chosen = 1;
    for (int i = 0; i < int(std::size(kAnimations)); ++i)
        if (item(QLatin1String(kAnimations[i].item))->isChecked())
            chosen = i;
    // As statics these are read on the first run only, before the calls at the end overwrite the
    // desktop's values. Choosing "System Default" later can thus still restore them.
    static const bool animateDefault = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    static const bool fadeDefault = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
    bool animate = false;
    bool fade = false;
    switch (chosen) {
    case 1: // the desktop's choice
        animate = animateDefault;
        fade = fadeDefault;
        break;
    case 2: // random, unfold and slide all roll the menu out
    case 3:
    case 4:
        animate = true;
        break;
    case 5:
        fade = true;
        break;
    default:
        break;
    }
    // Qt plays no single effect while the general switch is off. With both effects off the switch
    // is left as it is.
    if (animate || fade)
        QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, fade);
}

void TThemes::TransparentModeClick()
{
    const auto say = [this](TfrmConstants::Label label) {
        const QString text = TfrmConstants::Text(label);
        if (ShowInformation)
            ShowInformation(text);
        else
            MessageBox::Information(text, m_window);
    };
    QAction *mode = item(QStringLiteral("TransparentMode"));
    // The click has already toggled the item's own mark, so the submenu's enabled state tells
    // whether the mode was on. If it was, everything returns to opaque and 255 is checked, so the
    // next start of the mode begins there.
    if (m_transparentValue->isEnabled()) {
        mode->setChecked(false);
        m_window->setWindowOpacity(1.0);
        item(QStringLiteral("TransparentValue255"))->setChecked(true);
        m_transparentValue->setEnabled(false);
        say(TfrmConstants::Label::lblAppTrans2);
        return;
    }
    say(TfrmConstants::Label::lblAppTrans1);
    // The mark must be set before the loop, because SetTransparentValue does nothing while the
    // mode is unchecked.
    mode->setChecked(true);
    m_transparentValue->setEnabled(true);
    for (QAction *value : m_transparentValue->actions())
        if (value->isChecked())
            SetTransparentValue(value->text().toInt());
}

void TThemes::SetTransparentValue(int value)
{
    if (!item(QStringLiteral("TransparentMode"))->isChecked())
        return;
    // A value without a menu item still sets the opacity but moves no mark.
    if (QAction *action = item(QStringLiteral("TransparentValue%1").arg(value)))
        action->setChecked(true);
    // Dividing by 255.0 keeps the fraction: 200 gives about 0.78, where integer division would
    // give 0.
    m_window->setWindowOpacity(value / 255.0);
}
