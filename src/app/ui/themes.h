#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class TMainFormCore;
class TSettingsStore;

// The "Themes" menu: the look of the whole program (a Qt style and a palette
// of ours for each theme, "Theme 8" following the desktop), "Visual Style",
// the document tabs' style, menu animations, the status bar and the window's
// transparency. The choices are settings, applied when they are restored.
class TThemes : public QObject
{
    Q_OBJECT
public:
    TThemes(QMainWindow *window, QMenu *viewMenu, TMainFormCore &core);

    QMenu *Menu() const { return m_menu; }
    // Applies the checked theme (the first in the settings' order) and the
    // other choices of the settings.
    void actSetTheme();
    // Checks the theme item, stores the choice and applies it.
    void SelectTheme(const QString &item);
    void ThemeStyleClick();
    void TransparentModeClick();
    void SetTransparentValue(int value);
    // The theme names ("Default", "OfficeK", ...) and the Qt style each uses.
    static QString ThemeName(const QString &item);

    // Information messages of the transparent mode; a message box unless set.
    std::function<void(const QString &)> ShowInformation;

private:
    void applyLook();
    void applyAnimation();
    QAction *item(const QString &name) const;
    TSettingsStore &settings() const;

    QMainWindow *m_window;
    QMenu *m_menu = nullptr;
    QMenu *m_transparentValue = nullptr;
    QString m_desktopStyle;
};
