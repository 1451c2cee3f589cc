#include "app/ui/mainstatusbar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {
QLabel *addLabel(QStatusBar *bar, const char *name, bool stretch)
{
    auto *label = new QLabel(bar);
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
    InfoLabel = addLabel(bar, "InfoLabel", true);
    PositionLabel = addLabel(bar, "PositionLabel", false);
    ModifiedLabel = addLabel(bar, "ModifiedLabel", false);
    EncodingFormat = addLabel(bar, "EncodingFormat", false);
}

void TMainStatusBar::Clear()
{
    for (QLabel *label : {InfoLabel, PositionLabel, ModifiedLabel, EncodingFormat})
        label->clear();
}
