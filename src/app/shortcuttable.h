#pragma once

#include <QList>
#include <QString>

// Which command's key each menu item and toolbar button shows. A command keeps
// one key; applying the table copies it to the items named here, in this order,
// the three search items last with the key of the command they stand for.
class TShortcutTable
{
public:
    struct Pair
    {
        const char *item;
        const char *command;
    };
    static const QList<Pair> &Pairs();
    // The command whose key the item shows; the item's own name when the table
    // does not name it.
    static QString CommandOf(const QString &item);
    // The items showing the command's key, in table order.
    static QStringList ItemsOf(const QString &command);
};
