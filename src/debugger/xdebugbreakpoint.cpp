/*
 * Holds one breakpoint's properties and reports changes to them. The setters go through set, which
 * drops assignments of an equal value and passes real changes to Changed. Changed calls OnChange
 * only while no update is open, so a group of changes can end in a single report.
 */
#include "debugger/xdebugbreakpoint.h"

#include "debugger/xdebugtypes.h"

// Indexed by TXdebugBreakpointType, so the order must follow the enumeration.
const char *const TXdebugBreakpointTypeNames[6] = {"line",      "call",        "return",
                                                   "exception", "conditional", "watch"};
const char *const TXdebugBreakpointStateNames[2] = {"enabled", "disabled"};
// Since PHP 7 the engine reports the class "Recoverable fatal error" for what older
// interpreters called "Catchable fatal error"; the old name would never match.
const char *const XdebugExceptionNames[XdebugBreakExceptionCount] = {
    "Warning",      "Notice",      "Strict standards",
    "Parse error",  "Fatal error", "Recoverable fatal error",
    "Unknown error"};

TXdebugBreakpoint::TXdebugBreakpoint()
    : m_id(NextTransactionId())
{
}

TXdebugBreakpoint::~TXdebugBreakpoint()
{
    OnChange = nullptr;
}

template <typename T> void TXdebugBreakpoint::set(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Changed();
}

void TXdebugBreakpoint::SetBreakpointType(TXdebugBreakpointType value)
{
    set(m_type, value);
}

void TXdebugBreakpoint::SetFilename(const QString &value)
{
    set(m_filename, value);
}

void TXdebugBreakpoint::SetLineno(int value)
{
    set(m_lineno, value);
}

void TXdebugBreakpoint::SetState(quint8 value)
{
    set(m_state, value);
}

void TXdebugBreakpoint::SetTemporary(bool value)
{
    set(m_temporary, value);
}

void TXdebugBreakpoint::SetExceptionName(const QString &value)
{
    set(m_exceptionName, value);
}

void TXdebugBreakpoint::SetExpression(const QString &value)
{
    set(m_expression, value);
}

void TXdebugBreakpoint::BeginUpdate()
{
    ++m_updateCount;
}

// Changes made while suspended are not remembered: the caller decides with fire whether to report.
// In nested updates only the outermost call can report, since the count must be back at 0.
void TXdebugBreakpoint::EndUpdate(bool fire)
{
    --m_updateCount;
    if (fire)
        Changed();
}

void TXdebugBreakpoint::Changed()
{
    if (m_updateCount == 0 && OnChange)
        OnChange(this);
}

void TXdebugBreakpoint::Assign(const TXdebugBreakpoint &source)
{
    // Without the suspension, seven differing properties would give seven reports. The closing
    // EndUpdate reports once even if nothing differed.
    BeginUpdate();
    SetBreakpointType(source.m_type);
    SetFilename(source.m_filename);
    SetLineno(source.m_lineno);
    SetState(source.m_state);
    SetTemporary(source.m_temporary);
    SetExceptionName(source.m_exceptionName);
    SetExpression(source.m_expression);
    EndUpdate(true);
}
