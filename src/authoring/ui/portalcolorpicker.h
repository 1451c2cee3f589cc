#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>

// Asks the desktop portal (org.freedesktop.portal.Screenshot.PickColor) for a
// colour from the screen: the way to read the screen on Wayland, where a program
// may not grab it itself.
class TPortalColorPicker : public QObject
{
    Q_OBJECT
public:
    // True and the colour when the user picked one; false with a message when
    // no portal answers, or without one when the user gave up.
    static bool Pick(QColor &colour, QString &message);

private slots:
    void response(uint code, const QVariantMap &results);

private:
    bool m_answered = false;
    uint m_code = 2;
    QVariantMap m_results;
};
