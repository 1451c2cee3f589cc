#pragma once

#include <QString>
#include <QStringList>

#include <functional>

using TParameterEvent = std::function<void(const QString &FileName)>;

// Calls OnParameter with each parameter in order and appends each to memo.
// Every parameter counts as a name, the "debug" switch included.
void EnumCommandLineParameters(const QStringList &parameters, const TParameterEvent &OnParameter,
                               QStringList &memo);

// Decodes one hand-over: with a count of 1 the whole text is one name;
// otherwise each line is one (CR LF, CR or LF end a line; no empty name
// follows a final line break).
void DispatchReceivedParameters(quint32 parameterCount, const QString &text,
                                const TParameterEvent &OnParameter);

// The text a second instance hands over for its parameters.
QString HandOverText(const QStringList &parameters);

// Local names made absolute against workingFolder (the current folder when empty),
// so that another process reads them as this one meant them; remote names and
// switches ("-debug") stay as they are.
QStringList AbsoluteParameters(const QStringList &parameters, const QString &workingFolder = {});

// Whether the parameters hold the switch "debug" ("-" or "/" prefix, any case).
bool HasDebugSwitch(const QStringList &parameters);
