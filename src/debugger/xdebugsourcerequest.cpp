/*
 * Builds a source command whose f argument is the path converted by PathToSourceUri.
 */
#include "debugger/xdebugsourcerequest.h"

#include "debugger/xdebugtypes.h"

TXdebugSourceRequest::TXdebugSourceRequest(const QString &path)
    : TXdebugRequest(QStringLiteral("source"))
{
    AddArg('f', PathToSourceUri(path));
}
