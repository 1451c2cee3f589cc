#pragma once

#include <QString>
#include <QStringList>

// The history of script arguments: newest first, each text once.
class TArgumentsHistory
{
public:
    // Puts text at the top (moving it when already there); nothing for an empty text.
    static void Remember(QStringList &history, const QString &text);
};
