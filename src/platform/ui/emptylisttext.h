#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractItemView;

// The text an item view shows in the middle of its area while it has no rows under its
// root: a list that shows nothing at all looks broken.
class EmptyListText : public QLabel
{
    Q_OBJECT
public:
    // Puts the text over view, unless its area already has a text of its own (a label).
    static void Attach(QAbstractItemView *view,
                       const QString &text = QStringLiteral("There are no items to show."));
    // Every list inside widget.
    static void AttachAll(QWidget *widget);
    // Whether the view is a list of its own (not a header, nor a pop-up's list).
    static bool IsList(const QAbstractItemView *view);
    // The text's colour on a list of that palette: the placeholder colour, as strong
    // as text must be to read.
    static QColor Colour(const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    EmptyListText(QAbstractItemView *view, const QString &text);
    void follow();

    QPointer<QAbstractItemView> m_view;
    bool m_due = false;
};
