/*
 * Turns the text of a scheme file into a list of attributes and back, with TIniFile doing the INI
 * work. Reading takes each section as one attribute and passes its values through parseColor and
 * parseStyle; saving runs colorText and styleText the other way. The colours and style are
 * optionals, so a part the file doesn't set stays apart from one set to the default. The list
 * keeps the order of the sections, and find and set search it by exact name.
 */
#include "base/highlighterscheme.h"

#include "base/inifile.h"

#include <QFileInfo>

namespace {
const QString kForeground = QStringLiteral("Foreground");
const QString kBackground = QStringLiteral("Background");
const QString kStyle = QStringLiteral("Style");

struct StyleName
{
    const char *name;
    int flag;
};
constexpr StyleName kStyleNames[] = {
    {"Bold", THighlighterScheme::Bold},
    {"Italic", THighlighterScheme::Italic},
    {"Underline", THighlighterScheme::Underline},
    {"StrikeOut", THighlighterScheme::StrikeOut},
};
} // namespace

namespace {
// The colour value of "no colour of its own".
constexpr qint64 kSchemeNoColor = 0x1FFFFFFF;
} // namespace

QString THighlighterScheme::colorText(const TColorValue &color)
{
    // Only the inner optional is tested here; whether the part is set at all is the caller's
    // matter, as in save.
    if (!color)
        return QString::number(kSchemeNoColor);
    // 0x00BBGGRR in decimal.
    const unsigned rgb = *color & 0xFFFFFFu;
    // Swaps the red and blue bytes: 0x112233 becomes 0x332211, written as 3351057.
    const unsigned bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return QString::number(bgr);
}

// There are two levels of result: an empty outer optional means the text can't be read, while a
// filled one holding an empty TColorValue means the editor's default. Callers must test the outer
// level first.
std::optional<THighlighterScheme::TColorValue> THighlighterScheme::parseColor(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return TColorValue();
    bool ok = false;
    if (t.startsWith(QLatin1Char('#'))) {
        // The form older files were written in.
        if (t.size() != 7)
            return std::nullopt;
        const unsigned rgb = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return TColorValue(rgb);
    }
    const qint64 value = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // A signed 32-bit value: "no colour", a system colour (top byte set, which
    // the editor's defaults stand for here) or 0x00BBGGRR.
    const quint32 v = quint32(value);
    // A system colour such as -16777211 is 0xFF000005, with top byte 0xFF and an index below
    // 0x100, so it counts as the default. -1 is 0xFFFFFFFF, fails the index test and is refused
    // below.
    if (value == kSchemeNoColor || (value < 0 && (v >> 24) == 0xFF && (v & 0xFFFFFF) < 0x100))
        return TColorValue();
    if (value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    // The same byte swap as in colorText, in reverse: 255 is pure red and gives 0xFF0000.
    return TColorValue(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

QString THighlighterScheme::styleText(int style)
{
    // The sum of 1 bold, 2 italic, 4 underline and 8 strike-out.
    return QString::number(style & (Bold | Italic | Underline | StrikeOut));
}

// A number is tried first and must lie in 0 to 15; "16" fails without being tried as a name.
// Otherwise "Bold, Italic" gives 1 | 2 = 3. Empty text has no words and so gives 0, a plain style,
// not a failure.
std::optional<int> THighlighterScheme::parseStyle(const QString &text)
{
    bool number = false;
    const int sum = text.trimmed().toInt(&number);
    if (number)
        return sum >= 0 && sum <= 15 ? std::optional<int>(sum) : std::nullopt;
    // The names older files were written with.
    int style = 0;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = part.trimmed();
        if (word.isEmpty())
            continue;
        bool known = false;
        for (const StyleName &s : kStyleNames) {
            if (word.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
                style |= s.flag;
                known = true;
            }
        }
        // One unknown word refuses the whole list, so a half-read style is never returned.
        if (!known)
            return std::nullopt;
    }
    return style;
}

bool THighlighterScheme::load(const QString &path)
{
    // A file with an unreadable value still loads, because read keeps its sections. A missing
    // file, or one that TIniFile refuses, leaves the list empty and gives false.
    return read(path) == TFileRead::Whole || !m_attributes.isEmpty();
}

TFileRead THighlighterScheme::read(const QString &path, QString *reason)
{
    // Cleared before anything can fail, so no attribute of an earlier scheme survives a failed
    // read.
    m_attributes.clear();
    const auto damaged = [reason](const QString &why) { return FileDamaged(reason, why); };
    TIniFile ini;
    QString why;
    // A scheme that sets no colour is written as an empty file.
    const TFileRead found = ini.read(path, nullptr, &why, TUserFiles::Empty::Whole);
    if (found == TFileRead::Missing)
        return found;
    if (found == TFileRead::Damaged)
        return damaged(why);
    QString unreadable;
    // Keeps only the first bad value for the message; the loop goes on so that the remaining
    // attributes are still read.
    const auto note = [&](const QString &section, const QString &key) {
        if (unreadable.isEmpty())
            unreadable = QStringLiteral("Line %1 is no colour or style")
                             .arg(ini.lineOf(section, key));
    };
    for (const QString &section : ini.sections()) {
        TAttribute a;
        a.name = section;
        // The contains test keeps a missing key apart from a bad value: the first just leaves the
        // part unset, the second is noted as damage.
        if (ini.contains(section, kForeground)) {
            a.foreground = parseColor(ini.value(section, kForeground));
            if (!a.foreground)
                note(section, kForeground);
        }
        if (ini.contains(section, kBackground)) {
            a.background = parseColor(ini.value(section, kBackground));
            if (!a.background)
                note(section, kBackground);
        }
        if (ini.contains(section, kStyle)) {
            a.style = parseStyle(ini.value(section, kStyle));
            if (!a.style)
                note(section, kStyle);
        }
        m_attributes << a;
    }
    if (!unreadable.isEmpty())
        return damaged(unreadable);
    // A file with bytes but no section, such as one of comments only, counts as damaged; one of
    // zero bytes is a whole scheme without colours.
    if (m_attributes.isEmpty() && QFileInfo(path).size() > 0)
        return damaged(QStringLiteral("No colour is set in the file"));
    return TFileRead::Whole;
}

// Builds the file anew from the list, so comments and unknown keys of an earlier file aren't
// carried over. An attribute with no part set gets no section, since only setValue creates one
// here.
bool THighlighterScheme::save(const QString &path, QString *error) const
{
    TIniFile ini;
    for (const TAttribute &a : m_attributes) {
        if (a.foreground)
            ini.setValue(a.name, kForeground, colorText(*a.foreground));
        if (a.background)
            ini.setValue(a.name, kBackground, colorText(*a.background));
        if (a.style)
            ini.setValue(a.name, kStyle, styleText(*a.style));
    }
    return ini.save(path, error);
}

// The pointer leads into the list, so it must not be kept across a call of set or read.
const THighlighterScheme::TAttribute *THighlighterScheme::find(const QString &name) const
{
    for (const TAttribute &a : m_attributes)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Replaces the whole entry and merges nothing: a part left unset in the argument becomes unset in
// the scheme too.
void THighlighterScheme::set(const TAttribute &attribute)
{
    for (TAttribute &a : m_attributes) {
        if (a.name == attribute.name) {
            a = attribute;
            return;
        }
    }
    m_attributes << attribute;
}
