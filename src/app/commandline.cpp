#include "app/commandline.h"

#include "base/textlines.h"

void EnumCommandLineParameters(const QStringList &parameters, const TParameterEvent &OnParameter,
                               QStringList &memo)
{
    Q_ASSERT_X(OnParameter, "EnumCommandLineParameters", "OnParameter cannot be nil");
    for (const QString &p : parameters) {
        OnParameter(p);
        memo << p;
    }
}

void DispatchReceivedParameters(quint32 parameterCount, const QString &text,
                                const TParameterEvent &OnParameter)
{
    Q_ASSERT_X(OnParameter, "DispatchReceivedParameters", "OnParameter cannot be nil");
    if (parameterCount == 1) {
        OnParameter(text);
        return;
    }
    for (const QString &line : SplitTextLines(text))
        OnParameter(line);
}

QString HandOverText(const QStringList &parameters)
{
    if (parameters.size() == 1)
        return parameters.first();
    QString text;
    for (const QString &p : parameters)
        text += p + QStringLiteral("\r\n");
    return text;
}

bool HasDebugSwitch(const QStringList &parameters)
{
    for (const QString &p : parameters) {
        if ((p.startsWith(u'-') || p.startsWith(u'/')) &&
            p.mid(1).compare(u"debug", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
