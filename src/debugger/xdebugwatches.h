/*
 * Pairs an expression with an id fixed at construction and reports edits through one OnChange
 * handler.
 */
#pragma once

#include <QString>

#include <functional>

// One watch expression.
class TXdebugWatches
{
public:
    TXdebugWatches();
    explicit TXdebugWatches(const QString &expression);

    QString Expression() const { return m_expression; }
    void SetExpression(const QString &value);
    int Id() const { return m_id; }
    // Copies the expression alone; this watch keeps its id and handler.
    void Assign(const TXdebugWatches &source) { SetExpression(source.m_expression); }
    void Changed();

    std::function<void(TXdebugWatches *)> OnChange;

private:
    QString m_expression;
    int m_id;
};
