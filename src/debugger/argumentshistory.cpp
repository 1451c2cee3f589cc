/*
 * Drops every equal entry before prepending, so a repeated text moves up.
 */
#include "debugger/argumentshistory.h"

void TArgumentsHistory::Remember(QStringList &history, const QString &text)
{
    if (text.isEmpty())
        return;
    history.removeAll(text);
    history.prepend(text);
}
