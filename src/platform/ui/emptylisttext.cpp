#include "platform/ui/emptylisttext.h"

#include "platform/ui/colourcontrast.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTimer>

EmptyListText::EmptyListText(QAbstractItemView *view, const QString &text)
    : QLabel(text, view->viewport())
    , m_view(view)
{
    setObjectName(QStringLiteral("lblEmptyList"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    view->viewport()->installEventFilter(this);
}

void EmptyListText::Attach(QAbstractItemView *view, const QString &text)
{
    if (!view || !view->viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    new EmptyListText(view, text);
}

bool EmptyListText::IsList(const QAbstractItemView *view)
{
    // A view's header, and the list of a combo box or a completer, are no lists of
    // their own.
    return !qobject_cast<const QHeaderView *>(view) && !view->isWindow() &&
           !view->window()->inherits("QComboBoxPrivateContainer");
}

void EmptyListText::AttachAll(QWidget *widget)
{
    if (!widget)
        return;
    for (QAbstractItemView *view : widget->findChildren<QAbstractItemView *>())
        if (IsList(view))
            Attach(view);
}

QColor EmptyListText::Colour(const QPalette &palette)
{
    // The placeholder colour is often the text colour half transparent: it is taken as
    // it shows on the list's background, then given the contrast text needs.
    const QColor base = palette.color(QPalette::Base);
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    const float alpha = placeholder.alphaF();
    const QColor shown =
        QColor::fromRgbF(placeholder.redF() * alpha + base.redF() * (1 - alpha),
                         placeholder.greenF() * alpha + base.greenF() * (1 - alpha),
                         placeholder.blueF() * alpha + base.blueF() * (1 - alpha));
    // The contrast the accessibility guidelines ask of text.
    return ColourContrast::Readable(shown, base, 4.5);
}

void EmptyListText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Colour(palette()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
}

bool EmptyListText::eventFilter(QObject *watched, QEvent *event)
{
    // Every change of the rows, or of the model, repaints the area: the text follows
    // after the paint, never inside it.
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::Show:
        if (!m_due) {
            m_due = true;
            QTimer::singleShot(0, this, &EmptyListText::follow);
        }
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

void EmptyListText::follow()
{
    m_due = false;
    if (!m_view)
        return;
    const QAbstractItemModel *model = m_view->model();
    const bool empty = !model || model->rowCount(m_view->rootIndex()) == 0;
    const QRect area = m_view->viewport()->rect();
    if (geometry() != area)
        setGeometry(area);
    if (isVisibleTo(m_view->viewport()) != empty)
        setVisible(empty);
}
