/*
 * Holds an INI file as an ordered list of sections with ordered entries, and reads and writes it
 * as text. Section names and keys are compared without regard to case and keep the spelling they
 * were first given. Parsing stores entries through setValue, the same way callers do, so
 * duplicates follow one rule. The writer quotes just those values the parser might not give back
 * unchanged, and comments are skipped on reading, so saving drops them.
 */
#include "base/inifile.h"

#include "base/safefile.h"

namespace {

bool needsQuoting(const QString &v)
{
    if (v.isEmpty())
        return false;
    // A value that itself starts and ends with a quote would lose both when read back. Backslashes
    // alone need no quoting, since unquote leaves unquoted text as it is.
    if (v.front().isSpace() || v.back().isSpace() || v.front() == QLatin1Char('"'))
        return true;
    // A line break would split the entry into two lines, so it's written as an escape inside
    // quotes.
    return v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'));
}

QString quote(const QString &v)
{
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Undoes quote. Text without a quote at both ends is returned unchanged, so values written by hand
// need no escaping.
QString unquote(const QString &v)
{
    if (v.size() < 2 || v.front() != QLatin1Char('"') || v.back() != QLatin1Char('"'))
        return v;
    QString out;
    for (qsizetype i = 1; i + 1 < v.size(); ++i) {
        QChar c = v[i];
        if (c == QLatin1Char('\\') && i + 2 < v.size()) {
            const QChar n = v[++i];
            c = n == QLatin1Char('n')   ? QChar('\n')
                : n == QLatin1Char('r') ? QChar('\r')
                : n == QLatin1Char('t') ? QChar('\t')
                                        : n;
        }
        out += c;
    }
    return out;
}

} // namespace

// Stops at the first bad line and gives its number, counted from 1; the entries before it stay in
// the object. On success badLine isn't written.
bool TIniFile::parse(const QString &read, int *badLine)
{
    m_sections.clear();
    // Only what the file can hold again: a UTF-16 guess over stray NUL bytes may
    // give lone surrogates, which UTF-8 cannot write.
    const QString text = QString::fromUtf8(read.toUtf8());
    const QStringList lines = TSafeFile::splitLines(text);
    // The section the entries go to: the header seen last, also when it repeats an
    // earlier section.
    QString current;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            // A repeated header opens the earlier section again: [A] with x=1 and later [a] with
            // x=2 give one section A where x is 2.
            if (!find(current))
                m_sections.append({current, {}});
            continue;
        }
        // "=value" is an entry with an empty key, as " =value" always was: the writer
        // writes such an entry so, and the file must read back.
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        // An entry before the first header has no section to go to and counts as a bad line, just
        // like a line without "=".
        if (eq < 0 || m_sections.isEmpty()) {
            if (badLine)
                *badLine = i + 1;
            return false;
        }
        const QString key = lines[i].left(eq).trimmed();
        // Taken from the untrimmed line, so spaces around an unquoted value are part of it.
        const QString value = unquote(lines[i].mid(eq + 1));
        setValue(current, key, value);
        // setValue knows no line numbers, so the entry is looked up again. For a duplicate key
        // this records the last line, the one whose value was kept.
        for (Entry &e : find(current)->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                e.line = i + 1;
    }
    return true;
}

QString TIniFile::toText() const
{
    QString out;
    // Sections without entries are written too, so a bare header survives reading and saving.
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry &e : s.entries)
            out += e.key + QLatin1Char('=') + (needsQuoting(e.value) ? quote(e.value) : e.value) +
                   QLatin1String("\r\n");
        out += QLatin1String("\r\n");
    }
    return out;
}

bool TIniFile::load(const QString &path, int *badLine)
{
    bool ok = false;
    const QByteArray data = TSafeFile::read(path, &ok);
    if (!ok) {
        m_sections.clear();
        if (badLine)
            *badLine = 0;
        return false;
    }
    return parse(TSafeFile::decodeText(data), badLine);
}

TFileRead TIniFile::read(const QString &path, TDamagedFiles *damaged, QString *reason,
                         TUserFiles::Empty empty)
{
    QString why;
    QString text;
    TFileRead found = TUserFiles::ReadText(path, text, &why, empty);
    int badLine = 0;
    // Parsed into a separate object, since parse clears its own first: this one changes only when
    // the file is whole, and keeps its old contents otherwise.
    TIniFile parsed;
    if (found == TFileRead::Whole && !parsed.parse(text, &badLine))
        found = FileDamaged(&why, QStringLiteral("Line %1 is not an entry").arg(badLine));
    if (found == TFileRead::Whole)
        *this = parsed;
    else if (found == TFileRead::Damaged && damaged)
        damaged->keep(path, why);
    // Set on every outcome, so an earlier message in reason is replaced even after success.
    if (reason)
        *reason = why;
    return found;
}

bool TIniFile::save(const QString &path, QString *error) const
{
    return TSafeFile::writeText(path, toText(), TSafeFile::TextFormat::Utf8,
                                TSafeFile::Access::Normal, error);
}

// The pointer leads into m_sections and must not be used after a section has been added.
TIniFile::Section *TIniFile::find(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TIniFile::Section *TIniFile::find(const QString &name) const
{
    // The cast is harmless because the other overload changes nothing; the result is const again.
    return const_cast<TIniFile *>(this)->find(name);
}

QStringList TIniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out.append(s.name);
    return out;
}

QStringList TIniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            out.append(e.key);
    return out;
}

bool TIniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// def stands in for a missing section or key only; a key with an empty value returns the empty
// text.
QString TIniFile::value(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

void TIniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    if (!s) {
        m_sections.append({section, {}});
        // Taken after the append, which may move the sections in memory.
        s = &m_sections.last();
    }
    for (Entry &e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            // The entry keeps its place, the spelling of its key and its line number; only the
            // value changes.
            e.value = value;
            return;
        }
    s->entries.append({key, value});
}

// The line comes from the last parse; 0 means there is no such entry.
int TIniFile::lineOf(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.line;
    return 0;
}

// The section itself stays even when its last entry goes, so its header is still written.
void TIniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = find(section))
        s->entries.removeIf(
            [&](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}
