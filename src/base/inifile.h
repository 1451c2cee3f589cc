#pragma once

#include "base/userfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// An INI file as the Windows edition kept them: sections in file order, keys in
// order, values taken as they stand. Values that could not survive a line of
// their own (line breaks, blanks at either end, a leading double quote) are
// written in double quotes with backslash escapes and read back the same way.
class TIniFile
{
public:
    // False, with the number of the first bad line, when the text is not an INI
    // file; the lines before it are kept.
    bool parse(const QString &text, int *badLine = nullptr);
    QString toText() const;

    bool load(const QString &path, int *badLine = nullptr);
    // One of the user's files, read whole or found damaged (cut inside a line, no
    // text, a line that is no entry, or something else at its name); the entries are
    // set only from a whole file, and a damaged one is kept aside in damaged.
    TFileRead read(const QString &path, TDamagedFiles *damaged, QString *reason = nullptr,
                   TUserFiles::Empty empty = TUserFiles::Empty::Damaged);
    bool save(const QString &path, QString *error = nullptr) const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    // The line (1-based) an entry was last read from; 0 when it was not read from text.
    // Readers name a bad entry by it: a damaged file's text is never shown.
    int lineOf(const QString &section, const QString &key) const;
    void clear() { m_sections.clear(); }

private:
    struct Entry
    {
        QString key;
        QString value;
        int line = 0;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    Section *find(const QString &name);
    const Section *find(const QString &name) const;
    QList<Section> m_sections;
};
