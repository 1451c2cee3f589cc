/*
 * Keeps two lists used as stacks, newest place last, with the current place between them. Back and
 * Forward both run through step, which moves one place across, and a menu click is a run of such
 * steps. AddJump only records; Execute is emitted by step alone.
 */
#include "base/jumphistory.h"

TVmWebJumpHistoryManager::TVmWebJumpHistoryManager(QObject *parent)
    : QObject(parent)
{
}

void TVmWebJumpHistoryManager::SetJumpOrigin(const QString &fileName, TBufferCoord caret)
{
    m_origin = {fileName, caret};
}

void TVmWebJumpHistoryManager::ClearJumpOrigin()
{
    m_origin = {};
}

void TVmWebJumpHistoryManager::AddJump(const QString &fileName, TBufferCoord caret)
{
    // A new jump makes the places ahead unreachable, so they are dropped.
    m_forward.clear();
    m_current = {fileName, caret};
    // The origin stays set: a second jump without a new origin records it again.
    if (m_origin.Caret.Line > 0)
        m_back.append(m_origin);
    emit menusChanged();
}

void TVmWebJumpHistoryManager::Back()
{
    step(m_back, m_forward);
}

void TVmWebJumpHistoryManager::Forward()
{
    step(m_forward, m_back);
}

void TVmWebJumpHistoryManager::step(QList<TVmWebJumpHistoryManagerItem> &from,
                                    QList<TVmWebJumpHistoryManagerItem> &to)
{
    if (from.isEmpty())
        return;
    // With back [A, B] and current C, Back leaves back [A], current B and forward [C].
    to.append(m_current);
    m_current = from.takeLast();
    if (m_updateCount == 0) {
        emit menusChanged();
        emit Execute(m_current.FileName, m_current.Caret);
    }
}

void TVmWebJumpHistoryManager::BackEntryClicked(int index)
{
    entryClicked(true, index);
}

void TVmWebJumpHistoryManager::ForwardEntryClicked(int index)
{
    entryClicked(false, index);
}

void TVmWebJumpHistoryManager::entryClicked(bool back, int index)
{
    auto &list = back ? m_back : m_forward;
    if (index < 0 || index >= list.size())
        return;
    const int steps = int(list.size()) - 1 - index;
    // While the count is raised, step emits nothing. Index 0 of three entries takes two silent
    // steps, then one that emits.
    ++m_updateCount;
    for (int i = 0; i < steps; ++i)
        back ? Back() : Forward();
    --m_updateCount;
    back ? Back() : Forward();
}

QList<TVmWebJumpHistoryManager::MenuEntry>
TVmWebJumpHistoryManager::menuOf(const QList<TVmWebJumpHistoryManagerItem> &list)
{
    QList<MenuEntry> entries;
    // Newest first, yet each entry keeps its list position, which entryClicked expects.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        entries.append(
            {QStringLiteral("%1 [%2]").arg(list[i].FileName).arg(list[i].Caret.Line), i});
    return entries;
}
