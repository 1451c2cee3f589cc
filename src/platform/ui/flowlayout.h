#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and starts a new row where the next item
// would not fit: a row of buttons that wraps instead of hiding what does not
// fit. Its height follows the width it is given.
class TFlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items within rect (only measures when apply is false) and
    // returns the height they take.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};
