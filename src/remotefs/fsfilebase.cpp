/*
 * Keeps the path and date of a file or folder behind a lock of its own and ties the item's
 * lifetime to its registry entry: Register makes the entry, the destructor takes it out.
 */
#include "remotefs/fsfilebase.h"

#include "remotefs/fsfileiteminstances.h"

TFSFileBase::TFSFileBase(bool async, const QString &path) : TFSBaseItem(async), m_path(path) {}

TFSFileBase::~TFSFileBase()
{
    if (m_registry)
        m_registry->RemoveObject(GetPath(), this);
}

QString TFSFileBase::GetPath() const
{
    QMutexLocker lock(&m_fieldLock);
    return m_path;
}

QDateTime TFSFileBase::GetDate() const
{
    QMutexLocker lock(&m_fieldLock);
    return m_date;
}

void TFSFileBase::SetPath(const QString &path)
{
    QMutexLocker lock(&m_fieldLock);
    m_path = path;
}

void TFSFileBase::SetDate(const QDateTime &date)
{
    QMutexLocker lock(&m_fieldLock);
    m_date = date;
}

bool TFSFileBase::Assign(const IFSBaseItem &source)
{
    auto f = FSSupports<TFSFileBase>(source);
    if (!f || f.get() == this)
        return bool(f);
    // Getters and setters each take and release one item's lock, so two items assigned to each
    // other at once cannot deadlock.
    SetPath(f->GetPath());
    SetDate(f->GetDate());
    return true;
}

void TFSFileBase::Register(TFSFileItemInstances *registry, TFSFileBase *item)
{
    // The registry is not owned and must outlive the item, whose destructor uses it.
    item->m_registry = registry;
    registry->Add(item->GetPath(), item);
}
