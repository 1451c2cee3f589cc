#include "platform/addresstext.h"

#include <QRegularExpression>

QString WithoutPasswords(const QString &text)
{
    // The user ends at the first ":" and the password at the first "@", as the
    // program's own address reader splits them (a "/" may be in a password).
    static const QRegularExpression address(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s:@/]*):[^\\s@]*@"));
    if (!text.contains(QLatin1String("://")))
        return text;
    QString shown = text;
    shown.replace(address, QStringLiteral("\\1@"));
    return shown;
}
