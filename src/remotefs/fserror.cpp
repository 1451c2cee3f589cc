#include "remotefs/fserror.h"

#include <cstring>

void RaiseOSError(const QString &context, int errorNumber)
{
    QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw EFSError(text, QStringLiteral("EOSError"));
}
