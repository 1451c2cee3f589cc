/*
 * Keeps the log as the items of a list widget, with no second copy: Lines reads back the text on
 * display, and the Clear command empties the log itself.
 */
#include "debugger/ui/frmxdebugeventlog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

TfrmXdebugEventLog::TfrmXdebugEventLog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmXdebugEventLog"));
    setWindowTitle(QStringLiteral("Event log"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbLog"));
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    auto *copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Ctrl+C copies from the log only while the list or a child of it has the focus, so other
    // panels can use the same keys.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        if (QListWidgetItem *item = m_list->currentItem())
            QApplication::clipboard()->setText(item->text());
    });
    auto *clear = new QAction(QStringLiteral("Clear"), this);
    connect(clear, &QAction::triggered, m_list, &QListWidget::clear);
    m_list->addAction(copy);
    m_list->addAction(clear);
}

void TfrmXdebugEventLog::AddLine(const QString &text)
{
    const QLocale locale;
    // The clock is read once, so the date and the time of a stamp cannot fall on different sides
    // of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    m_list->insertItem(0, locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              locale.toString(now.time(), QLocale::LongFormat) +
                              QStringLiteral(": ") + text);
}

// Gives the lines as displayed, stamp included, from the newest to the oldest.
QStringList TfrmXdebugEventLog::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}
