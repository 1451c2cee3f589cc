/*
 * Builds a modal-style question whose four buttons each end the dialog with their own result code,
 * so the caller learns the answer from the dialog's result. The text is set separately before
 * showing, optionally together with a position that keeps the found line visible.
 */
#include "tools/ui/searchconfirmdialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Confirm replace"));
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    lblConfirmation->setWordWrap(true);
    // Found text may contain markup such as <b>; plain format shows it literally instead of
    // rendering it.
    lblConfirmation->setTextFormat(Qt::PlainText);
    const auto button = [this](const char *name, const QString &caption, int result) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Cancel is 0, the same value as QDialog::Rejected, so Escape gives the same result as the
        // Cancel button.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btnReplace = button("btnReplace", QStringLiteral("&Yes"), Yes);
    btnSkip = button("btnSkip", QStringLiteral("&No"), No);
    btnCancel = button("btnCancel", QStringLiteral("Cancel"), Cancel);
    btnReplaceAll = button("btnReplaceAll", QStringLiteral("Yes to &all"), All);
    btnReplace->setDefault(true);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(lblConfirmation, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnReplace, btnSkip, btnCancel, btnReplaceAll})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void TConfirmReplaceDialog::SetReplaceText(const QString &found)
{
    lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\"?").arg(found));
}

void TConfirmReplaceDialog::SetReplaceText(const QString &found, int below, int above)
{
    SetReplaceText(found);
    // Resize after the text changes, because the height used below depends on it.
    adjustSize();
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    int top = below;
    // QRect::bottom() is top + height - 1, hence the + 1. With an area of 0 to 1039, height 120,
    // below 1000 and above 980, 1120 exceeds 1040, so top becomes 860.
    if (top + size.height() > area.bottom() + 1)
        top = above - size.height();
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires; a dialog taller than the screen starts at its top edge.
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    move(area.left() + (area.width() - size.width()) / 2, top);
}
