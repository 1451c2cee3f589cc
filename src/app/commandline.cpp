/*
 * Passes command-line parameters on as names, within this process or across to another instance.
 * AbsoluteParameters belongs before HandOverText, because the receiver may run in a different
 * folder. DispatchReceivedParameters undoes HandOverText and needs the parameter count to tell a
 * bare name from a list of lines.
 */
#include "app/commandline.h"

#include "base/textlines.h"

#include <QDir>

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
    // A lone name gets no line break: with a count of 1 the receiver takes the text as it is, so a
    // CR LF would become part of the name.
    if (parameters.size() == 1)
        return parameters.first();
    QString text;
    for (const QString &p : parameters)
        text += p + QStringLiteral("\r\n");
    return text;
}

QStringList AbsoluteParameters(const QStringList &parameters, const QString &workingFolder)
{
    QStringList out;
    out.reserve(parameters.size());
    const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    for (const QString &p : parameters) {
        const bool remote = p.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)
                            || p.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
        // An empty parameter has to pass unchanged, since resolving it would yield the working
        // folder itself. "../a.php" against "/work/src" becomes "/work/a.php".
        if (p.isEmpty() || remote || p.startsWith(QLatin1Char('-')) || QDir::isAbsolutePath(p))
            out << p;
        else
            out << QDir::cleanPath(base.absoluteFilePath(p));
    }
    return out;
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
