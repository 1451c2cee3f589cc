/*
 * Enters CSS ids and classes as items in their sorted lists and gathers a file's distinct hash
 * values. Clear empties the hash list but keeps it for reuse.
 */
#include "codeinsight/codecsscontainer.h"

#include "codeinsight/codeitemmanager.h"

TCodeItem *TCodeCssContainer::AddId(const QByteArray &name)
{
    return Manager->AllocItem(name, cikCssId, true, NeedList(cclIds));
}

TCodeItem *TCodeCssContainer::AddClass(const QByteArray &name)
{
    return Manager->AllocItem(name, cikCssClass, true, NeedList(cclClasses));
}

TCodeCssFileContainer::~TCodeCssFileContainer()
{
    delete HashValues;
}

void TCodeCssFileContainer::Clear()
{
    TCodeCssContainer::Clear();
    if (HashValues)
        HashValues->clear();
}

void TCodeCssFileContainer::AddHashValue(const QString &value)
{
    if (!HashValues)
        HashValues = new QStringList;
    // The search gives the place that keeps the list sorted; a second "#fff" is dropped, while
    // "#FFF" is a separate value.
    auto it = std::lower_bound(HashValues->begin(), HashValues->end(), value);
    if (it == HashValues->end() || *it != value)
        HashValues->insert(it, value);
}
