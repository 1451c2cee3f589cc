#include "base/highlighterscheme.h"

#include "base/inifile.h"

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

QString THighlighterScheme::colorText(const TColorValue &color)
{
    if (!color)
        return QStringLiteral("none");
    return QStringLiteral("#%1").arg(*color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<THighlighterScheme::TColorValue> THighlighterScheme::parseColor(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return TColorValue();
    if (t.size() != 7 || !t.startsWith(QLatin1Char('#')))
        return std::nullopt;
    bool ok = false;
    const unsigned rgb = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return TColorValue(rgb);
}

QString THighlighterScheme::styleText(int style)
{
    QStringList names;
    for (const StyleName &s : kStyleNames)
        if (style & s.flag)
            names << QLatin1String(s.name);
    return names.join(QLatin1Char(','));
}

std::optional<int> THighlighterScheme::parseStyle(const QString &text)
{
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
        if (!known)
            return std::nullopt;
    }
    return style;
}

bool THighlighterScheme::load(const QString &path)
{
    m_attributes.clear();
    TIniFile ini; // fails for a missing file
    if (!ini.load(path))
        return false;
    for (const QString &section : ini.sections()) {
        TAttribute a;
        a.name = section;
        if (ini.contains(section, kForeground))
            a.foreground = parseColor(ini.value(section, kForeground));
        if (ini.contains(section, kBackground))
            a.background = parseColor(ini.value(section, kBackground));
        if (ini.contains(section, kStyle))
            a.style = parseStyle(ini.value(section, kStyle));
        m_attributes << a;
    }
    return true;
}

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

const THighlighterScheme::TAttribute *THighlighterScheme::find(const QString &name) const
{
    for (const TAttribute &a : m_attributes)
        if (a.name == name)
            return &a;
    return nullptr;
}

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
