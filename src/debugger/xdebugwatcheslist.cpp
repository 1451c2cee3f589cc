/*
 * Owns the watches and calls OnListChange after each add, delete or edit of a listed watch.
 * Loading goes through Clear and AddExpression, so it applies Add's checks and notifies item by
 * item.
 */
#include "debugger/xdebugwatcheslist.h"

#include "debugger/xdebugprojectxml.h"

#include <QDomDocument>

TXdebugWatchesList::~TXdebugWatchesList()
{
    OnListChange = nullptr;
}

int TXdebugWatchesList::Add(TXdebugWatches *watch)
{
    // Taken over before the checks, so that both early returns free the watch; it must not be
    // null.
    std::unique_ptr<TXdebugWatches> owned(watch);
    if (watch->Expression().isEmpty())
        return -1;
    for (const auto &w : m_items) {
        if (w->Expression() == watch->Expression())
            return -1;
    }
    // Replaces a handler the watch already had, so that its edits reach the list.
    watch->OnChange = [this](TXdebugWatches *) { notify(); };
    m_items.push_back(std::move(owned));
    notify();
    return Count() - 1;
}

int TXdebugWatchesList::AddExpression(const QString &expression)
{
    return Add(new TXdebugWatches(expression));
}

void TXdebugWatchesList::Delete(int index)
{
    // The index must be within 0 to Count() - 1. Erasing frees the watch, so pointers obtained
    // from Items for it become invalid.
    m_items.erase(m_items.begin() + index);
    notify();
}

void TXdebugWatchesList::Clear()
{
    // Three watches give three notifications, an empty list none.
    for (int i = Count() - 1; i >= 0; --i)
        Delete(i);
}

void TXdebugWatchesList::notify()
{
    if (OnListChange)
        OnListChange(this);
}

void TXdebugWatchesList::LoadFromProject(const QDomElement &debug)
{
    Clear();
    const QDomElement list = debug.firstChildElement(QStringLiteral("watches"));
    for (QDomElement item = list.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        // An item without an eval child gives an empty text, which Add refuses.
        AddExpression(item.firstChildElement(QStringLiteral("eval")).text());
    }
}

void TXdebugWatchesList::SaveToProject(QDomElement &debug) const
{
    QDomElement list = XdebugProjectList(debug, QStringLiteral("watches"), true);
    for (const auto &w : m_items) {
        QDomElement item = debug.ownerDocument().createElement(QStringLiteral("item"));
        XdebugProjectAddText(item, QStringLiteral("eval"), w->Expression());
        list.appendChild(item);
    }
}
