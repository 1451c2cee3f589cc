#include "platform/ui/wrappedtextfield.h"

#include <QEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The field's text laid out as the field lays it out, at a width for its text (-1: none, one
// line per paragraph).
std::unique_ptr<QTextDocument> laidOut(const QTextDocument &shown, qreal textWidth)
{
    std::unique_ptr<QTextDocument> copy(shown.clone());
    copy->setDefaultFont(shown.defaultFont());
    copy->setDefaultTextOption(shown.defaultTextOption());
    copy->setDocumentMargin(shown.documentMargin());
    copy->setTextWidth(textWidth);
    return copy;
}

} // namespace

TWrappedTextField::TWrappedTextField(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only a window made smaller than its text needs scrolls it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TWrappedTextField::SetText(const QString &text)
{
    setPlainText(text);
    if (m_labelLook)
        document()->setDocumentMargin(0);
    updateGeometry();
}

void TWrappedTextField::SetLabelLook()
{
    m_labelLook = true;
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    takeWindowTextColour();
    updateGeometry();
}

void TWrappedTextField::SetLineLength(int characters)
{
    m_lineLength = characters;
    updateGeometry();
}

void TWrappedTextField::takeWindowTextColour()
{
    // A field draws its text in the palette's text colour, meant for its own background;
    // on the window's background the window's text colour is the one that reads.
    QPalette colours = palette();
    bool changed = false;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = colours.color(group, QPalette::WindowText);
        if (colours.color(group, QPalette::Text) != text) {
            colours.setColor(group, QPalette::Text, text);
            changed = true;
        }
    }
    if (changed)
        setPalette(colours);
}

int TWrappedTextField::heightForWidth(int width) const
{
    // The document is as wide as the viewport, which is the field within its frame.
    const int frame = 2 * frameWidth();
    const auto text = laidOut(*document(), std::max(1, width - frame));
    return int(std::ceil(text->size().height())) + frame;
}

int TWrappedTextField::widthUpTo(int characters) const
{
    const int margins = int(std::ceil(2 * document()->documentMargin()));
    const int oneLine = int(std::ceil(laidOut(*document(), -1)->size().width()));
    return std::min(oneLine, fontMetrics().averageCharWidth() * characters + margins) +
           2 * frameWidth();
}

QSize TWrappedTextField::sizeHint() const
{
    const int width = widthUpTo(m_lineLength);
    return {width, heightForWidth(width)};
}

QSize TWrappedTextField::minimumSizeHint() const
{
    const int margins = int(std::ceil(2 * document()->documentMargin()));
    return {widthUpTo(12), fontMetrics().lineSpacing() + margins + 2 * frameWidth()};
}

void TWrappedTextField::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    if (event->type() == QEvent::PaletteChange && m_labelLook)
        takeWindowTextColour();
}
