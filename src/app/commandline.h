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

// Whether the parameters hold the switch "debug" ("-" or "/" prefix, any case).
bool HasDebugSwitch(const QStringList &parameters);
