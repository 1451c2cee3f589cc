/*
 * Declares the container for CSS ids and classes and the per-file one that also owns a list of
 * hash values.
 */
#pragma once

#include "codeinsight/codecontainerbase.h"

#include <QStringList>

// These are slot numbers in Lists and must stay below the 2 passed to the base constructor.
enum TCodeCssListIndex { cclIds = 0, cclClasses = 1 };

class TCodeCssContainer : public TCodeContainerBase
{
public:
    explicit TCodeCssContainer(TCodeItemManager *manager) : TCodeContainerBase(manager, 2) {}
    TCodeItem *AddId(const QByteArray &name);
    TCodeItem *AddClass(const QByteArray &name);
};

// One file's CSS; HashValues are the "#..." values (colours) met in it.
class TCodeCssFileContainer : public TCodeCssContainer
{
public:
    using TCodeCssContainer::TCodeCssContainer;
    ~TCodeCssFileContainer() override;
    // Answers for the hash values alone; IsCodeContainerEmpty also looks at the id and class
    // lists.
    bool IsEmpty() const override { return !HashValues || HashValues->isEmpty(); }
    void Clear() override;
    void AddHashValue(const QString &value);

    QStringList *HashValues = nullptr;
};
