/*
 * Owns the listener thread object and clears the sessions' events before deleting it.
 */
#include "debugger/vmwebxdebugserver.h"

TVmWebXdebugServer::TVmWebXdebugServer(QObject *parent)
    : QObject(parent)
    , m_thread(new TXdebugServerThread)
{
}

TVmWebXdebugServer::~TVmWebXdebugServer()
{
    Sessions()->ClearEvents();
    delete m_thread;
}
