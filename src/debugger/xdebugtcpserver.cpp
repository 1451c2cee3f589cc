/*
 * Queues accepted handles in arrival order until TakeHandle removes them, without creating a
 * socket object.
 */
#include "debugger/xdebugtcpserver.h"

qintptr TXdebugTcpServer::TakeHandle()
{
    return m_handles.isEmpty() ? -1 : m_handles.takeFirst();
}

void TXdebugTcpServer::incomingConnection(qintptr handle)
{
    m_handles.append(handle);
}
