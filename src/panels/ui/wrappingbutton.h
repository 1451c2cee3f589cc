#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <type_traits>

// A check box or option button whose caption wraps onto more lines when the page is
// narrower than it: a long caption ("# 2: Warnings and errors are only displayed in the
// status bar and marked in the gutter") would otherwise make the page scroll sideways.
// Its text, name, key and role stay the button's own.
template <class Button> class TWrappingButton : public Button
{
    static_assert(std::is_same_v<Button, QCheckBox> || std::is_same_v<Button, QRadioButton>);
    static constexpr bool kRadio = std::is_same_v<Button, QRadioButton>;

public:
    explicit TWrappingButton(const QString &text, QWidget *parent = nullptr)
        : Button(text, parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, policyKind());
        policy.setHeightForWidth(true);
        this->setSizePolicy(policy);
    }

    QSize minimumSizeHint() const override
    {
        // The longest word must still fit on its line.
        int word = 0;
        for (const QString &part : this->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = qMax(word, this->fontMetrics().horizontalAdvance(part));
        return QSize(captionLeft() + word, Button::minimumSizeHint().height());
    }

    int heightForWidth(int width) const override
    {
        const QRect lines = this->fontMetrics().boundingRect(
            QRect(0, 0, qMax(1, width - captionLeft()), 10000), flags(), this->text());
        return qMax(Button::sizeHint().height(), lines.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The style draws the mark and the focus frame; the caption is drawn wrapped.
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QString text = option.text;
        option.text.clear();
        painter.drawControl(kRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
        option.text = text;
        const QRect caption = this->style()->subElementRect(
            kRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, this);
        this->style()->drawItemText(&painter, caption, flags(), option.palette, this->isEnabled(),
                                    text, QPalette::WindowText);
    }

    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }

private:
    static QSizePolicy::ControlType policyKind()
    {
        return kRadio ? QSizePolicy::RadioButton : QSizePolicy::CheckBox;
    }
    static int flags()
    {
        return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    }
    // Where the caption starts: after the mark and its spacing.
    int captionLeft() const
    {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        option.rect = QRect(0, 0, 10000, this->height());
        return this->style()
            ->subElementRect(kRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                             &option, this)
            .left();
    }
};
