/*
 * Base for files whose content can be loaded and saved: the public calls start an action, while
 * the transfer itself is left to the derived kind's DoLoadStream and DoSaveStream.
 */
#pragma once

#include "remotefs/fsfilebase.h"

class TFSFileItem : public TFSFileBase
{
public:
    TFSFileItem(bool async, const QString &path);

    qint64 GetSize() const { return m_size; }
    void SetSize(qint64 size) { m_size = size; }
    bool Assign(const IFSBaseItem &source) override;
    // A file is a leaf: it contains no item and has no children.
    bool Contains(const IFSBaseItem &) const override { return false; }
    bool DoHasChildren() override { return false; }

    IFSActionLoadStream LoadStream(const TFSActionHandler &handler = {},
                                   TFSRunMode mode = rmDefault);
    IFSActionSaveStream SaveStream(const QByteArray &content, const TFSActionHandler &handler = {},
                                   TFSRunMode mode = rmDefault);

    virtual bool DoLoadStream(TFSActionLoadStream &action) = 0;
    virtual bool DoSaveStream(TFSActionSaveStream &action) = 0;

protected:
    // The run mode of a load or save asked with rmDefault.
    virtual TFSRunMode StreamMode() const { return rmDefault; }

private:
    // Stays -1 until a size is set; atomic, since it is read and written without the field lock of
    // TFSFileBase.
    std::atomic<qint64> m_size{-1};
};
