#pragma once

#include <QColor>
#include <QDialog>

#include <functional>

class QFrame;
class QLineEdit;
class THslColorPicker;

// The "Colors" dialog: a hue, saturation and lightness picker, a screen picker
// and the standard colour dialog, with the choice as "#RRGGBB". The current
// colour is shared by every instance, so an unseeded dialog starts with the
// colour of its last use.
class Tdlg_colors : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_colors(QWidget *parent = nullptr);

    static QColor CurrentColour();
    static void SetCurrentColour(const QColor &colour);
    // The value field as it reads, typed text included.
    QString ValueText() const;
    // Shows the current colour in every control.
    void Refresh();

    // "&Select...": a colour from the screen; false when none was picked or the
    // desktop does not allow it (message tells why). away, when given, is put away
    // (minimised) while the user picks, and comes back as it was. Tests may replace it.
    static std::function<bool(QWidget *away, QColor &colour, QString &message)> PickFromScreen;
    // "Custom...": the standard colour dialog; false when cancelled.
    static std::function<bool(QWidget *parent, QColor &colour)> PickCustom;

    // The dialog seeded with colour: true and the choice on OK; otherwise false
    // and colour unchanged.
    static bool ExecuteColorDialog(QWidget *parent, QColor &colour);

    QLineEdit *edtValue = nullptr;
    QFrame *selColorPanel = nullptr;
    THslColorPicker *ColorPicker = nullptr;

private:
    void takeColour(const QColor &colour, bool setPicker);
    void selectClick();
    void customClick();
};
