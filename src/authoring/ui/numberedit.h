#pragma once

#include <QAbstractSpinBox>

// A number field with its arrows, one control for one value. The text is what the
// dialog writes: the user may type any text or empty the field, and it stays as
// typed. The arrows (and the Up and Down keys) step the number in the field within
// 0 to the maximum; Stepped tells what they set, for what follows the arrows only
// (a grid's size follows its arrows, not what is typed).
class TNumberEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    TNumberEdit(int maximum, const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    // The number the field holds; 0 for an empty field or one that is no number.
    int Number() const;

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Stepped(int value);

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_maximum;
};
