#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Access keys of the captions of one menu or menu bar: the underlined character
// that runs an item while its menu is open (or opens a menu with Alt), written as
// "&" before it ("&&" is a plain "&"). Each caption of a menu gets its own key, so
// that a key never chooses between two items.
class TAccessKeys
{
public:
    // The key of a caption, in lower case; a null character when it has none.
    static QChar KeyOf(const QString &caption);

    // The captions with a key each where one can be had. A key a caption gives is
    // kept unless an earlier caption (or taken) holds it; the captions without one
    // get the first free character that starts a word, else the first free letter
    // or digit. Empty captions stay as they are.
    static QStringList Assign(const QStringList &captions, const QList<QChar> &taken = {});
};
