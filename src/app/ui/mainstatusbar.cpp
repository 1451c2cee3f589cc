/*
 * Builds the labels of the main window's status bar and formats the fixed-shape texts two of them
 * show. The constructor places the folder label as the stretching one and the other three as
 * permanent ones, and reserves room using the same text functions that callers use for display, so
 * the reserved width and the shown text follow one format. Clear empties the labels but leaves
 * them in place.
 */
#include "app/ui/mainstatusbar.h"

#include "base/frmconstants.h"
#include "platform/ui/statuslabel.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {
// Creates one label of the given class and names it, since lookups go by that name. A stretching
// label takes the spare width on the left; the others become permanent widgets, which stand on the
// right in the order of the calls.
template <class Label> Label *addLabel(QStatusBar *bar, const char *name, bool stretch)
{
    auto *label = new Label(bar);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (stretch)
        bar->addWidget(label, 1);
    else
        bar->addPermanentWidget(label);
    return label;
}
} // namespace

TMainStatusBar::TMainStatusBar(QMainWindow *window)
    : QObject(window)
{
    QStatusBar *bar = window->statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    InfoLabel = addLabel<QLabel>(bar, "InfoLabel", true);
    // The labels that change while the user types keep their room: the folder's
    // label beside them takes what is left, and nothing moves.
    PositionLabel = addLabel<TStatusLabel>(bar, "PositionLabel", false);
    PositionLabel->SetReservedTexts({PositionText(999999, 999)});
    ModifiedLabel = addLabel<TStatusLabel>(bar, "ModifiedLabel", false);
    ModifiedLabel->SetReservedTexts({ModifiedText()});
    EncodingFormat = addLabel<TStatusLabel>(bar, "EncodingFormat", false);
}

void TMainStatusBar::Clear()
{
    for (QLabel *label :
         {InfoLabel, static_cast<QLabel *>(PositionLabel), static_cast<QLabel *>(ModifiedLabel),
          static_cast<QLabel *>(EncodingFormat)})
        label->clear();
}

QString TMainStatusBar::PositionText(qint64 line, qint64 column)
{
    return QStringLiteral("      ") + QString::asprintf("Ln %6lld : Col %3lld",
                                                        static_cast<long long>(line),
                                                        static_cast<long long>(column));
}

QString TMainStatusBar::ModifiedText()
{
    return QLatin1Char(' ') + TfrmConstants::Text(TfrmConstants::Label::lblStatusModified) +
           QStringLiteral("   ");
}
