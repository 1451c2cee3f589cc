/*
 * Gives each constructed watch its own id and calls OnChange when SetExpression stores a different
 * text; setting an equal text does nothing.
 */
#include "debugger/xdebugwatches.h"

#include "debugger/xdebugtypes.h"

TXdebugWatches::TXdebugWatches()
    : m_id(NextTransactionId())
{
}

TXdebugWatches::TXdebugWatches(const QString &expression)
    : m_expression(expression)
    , m_id(NextTransactionId())
{
}

void TXdebugWatches::SetExpression(const QString &value)
{
    if (value == m_expression)
        return;
    m_expression = value;
    Changed();
}

void TXdebugWatches::Changed()
{
    if (OnChange)
        OnChange(this);
}
