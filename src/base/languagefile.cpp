/*
 * Turns the text of a translation file into a hash looked up by section and key. Load decodes the
 * file and hands it to Parse, which replaces whatever was held before; Text and Has then build
 * their lookup key with the same keyOf that Parse stored under.
 */
#include "base/languagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

namespace {
// Trims before dropping the quotes, so blanks inside them survive. One pass from left to right
// reads \\n as a backslash and an n, not as a line break. An unknown escape such as \q, or a
// backslash at the very end, stays as written.
QString unescape(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        if (n == u'n')
            out += u'\n';
        else if (n == u't')
            out += u'\t';
        else if (n == u'\\')
            out += u'\\';
        else
            out += c, out += n;
    }
    return out;
}

QString keyOf(const QString &section, const QString &key)
{
    // Parse splits at line breaks, so no stored section or key contains one and two different
    // pairs cannot share an entry.
    return section + u'\n' + key;
}
} // namespace

bool TLanguageFile::Load(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Parse(QString::fromUtf8(f.readAll()));
    // Parse has cleared the old name, so an empty one means this file gave none.
    if (m_name.isEmpty())
        m_name = QFileInfo(fileName).completeBaseName();
    return true;
}

void TLanguageFile::Parse(const QString &text)
{
    m_texts.clear();
    m_name.clear();
    QString section;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescape(line.mid(eq + 1));
        if (section.compare(u"Language", Qt::CaseInsensitive) == 0 &&
            key.compare(u"Name", Qt::CaseInsensitive) == 0)
            m_name = value;
        else
            m_texts.insert(keyOf(section, key), value);
    }
}

QString TLanguageFile::Text(const QString &section, const QString &key) const
{
    return m_texts.value(keyOf(section, key));
}

bool TLanguageFile::Has(const QString &section, const QString &key) const
{
    return m_texts.contains(keyOf(section, key));
}
