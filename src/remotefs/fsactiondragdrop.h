#pragma once

#include "remotefs/fsaction.h"

// Copies or moves an item onto a folder. The target folder does the work through child
// actions; a move deletes the source in a last step, after every copy step succeeded.
class TFSActionDragDrop : public TFSAction
{
public:
    TFSActionDragDrop(const IFSBaseItem &target, const IFSBaseItem &sourceParent,
                      const IFSBaseItem &draggedItem, uint8_t mode, int index);
    IFSBaseItem GetTarget() const { return GetItem(); }
    int GetIndex() const { return m_index; }
    IFSBaseItem GetSourceParent() const { return m_sourceParent; }
    IFSBaseItem GetDraggedItem() const { return m_draggedItem; }
    uint8_t GetMode() const { return m_mode; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;
    bool DoAfterChildren() override;

private:
    uint8_t m_mode;
    IFSBaseItem m_sourceParent;
    IFSBaseItem m_draggedItem;
    int m_index;
    bool m_deleteAdded = false;
};
