#include "authoring/ui/numberedit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

TNumberEdit::TNumberEdit(int maximum, const QString &text, QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_maximum(maximum)
{
    // The text is never read back into a number while typing, so it stays as typed.
    setKeyboardTracking(false);
    setText(text);
}

void TNumberEdit::setText(const QString &text)
{
    lineEdit()->setText(text);
}

int TNumberEdit::Number() const
{
    bool ok = false;
    const int number = text().trimmed().toInt(&ok);
    return ok ? number : 0;
}

void TNumberEdit::stepBy(int steps)
{
    const int number = qBound(0, Number() + steps, m_maximum);
    setText(QString::number(number));
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this))
        selectAll();
    emit Stepped(number);
}

QAbstractSpinBox::StepEnabled TNumberEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const int number = Number();
    StepEnabled enabled = StepNone;
    if (number < m_maximum)
        enabled |= StepUpEnabled;
    if (number > 0)
        enabled |= StepDownEnabled;
    return enabled;
}

QSize TNumberEdit::sizeHint() const
{
    // Room for the largest number the arrows give, as a spin box of that range has.
    ensurePolished();
    const int width =
        fontMetrics().horizontalAdvance(QString::number(m_maximum) + QLatin1Char(' ')) + 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                     QSize(width, lineEdit()->sizeHint().height()), this);
}

QSize TNumberEdit::minimumSizeHint() const
{
    return sizeHint();
}
