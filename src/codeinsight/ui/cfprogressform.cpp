/*
 * Builds a small titled tool window holding one text-free progress bar, centred on the primary
 * screen; the owner drives the bar.
 */
#include "codeinsight/ui/cfprogressform.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TCFProgressForm::TCFProgressForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ProgressBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("CFProgressForm"));
    setWindowTitle(QStringLiteral("Code Beautifier"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar);
    resize(320, 48);
    // Needs the resize above: at 320 by 48, rect().center() is (159, 23).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
