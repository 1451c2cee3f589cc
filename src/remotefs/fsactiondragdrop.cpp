/*
 * Checks that the target accepts the drop, lets it add the copy steps, and for a move adds the
 * deletion of the source once those are done.
 */
#include "remotefs/fsactiondragdrop.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fsbaseitem.h"

TFSActionDragDrop::TFSActionDragDrop(const IFSBaseItem &target, const IFSBaseItem &sourceParent,
                                     const IFSBaseItem &draggedItem, uint8_t mode, int index)
    : TFSAction(target), m_mode(mode), m_sourceParent(sourceParent), m_draggedItem(draggedItem),
      m_index(index)
{
}

QString TFSActionDragDrop::GetCaption() const
{
    const QString dragged = m_draggedItem ? m_draggedItem->GetName() : QString();
    const QString target = GetItem()->GetName();
    if (m_mode == dmCopy)
        return QStringLiteral("Copy \"%1\" to \"%2\"").arg(dragged, target);
    if (m_mode == dmMove)
        return QStringLiteral("Move \"%1\" to \"%2\"").arg(dragged, target);
    return QString();
}

bool TFSActionDragDrop::DoExecute()
{
    const IFSBaseItem target = GetItem();
    if (!m_sourceParent || !m_draggedItem)
        return false;
    bool preferCopy = false;
    const TFSDropEffects effects =
        target->DoGetDropEffects(m_sourceParent, m_draggedItem, preferCopy, m_index);
    // The mode is a bit number in the effects: mode 2 tests the value 4. Larger modes are refused
    // before the shift.
    if (m_mode > 7 || !(effects & (1u << m_mode)))
        return false;
    return target->DoDragDrop(*this);
}

bool TFSActionDragDrop::DoAfterChildren()
{
    // A child still listed here did not succeed, so the source is kept.
    if (GetChildCount() > 0)
        return false;
    // Called again after the deletion; the flag prevents a second one and lets the move finish.
    if (m_mode == dmMove && !m_deleteAdded) {
        AddChild(std::make_shared<TFSActionDeleteChild>(m_sourceParent, m_draggedItem));
        m_deleteAdded = true;
    }
    return GetChildCount() == 0;
}
