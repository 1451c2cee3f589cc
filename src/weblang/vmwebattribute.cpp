/*
 * Keeps an attribute's current values beside a saved default set. The setters and the reset report
 * through changed(), which runs the one installed handler, if set, and only after a value
 * differed.
 */
#include "weblang/vmwebattribute.h"

TVmWebAttribute::TVmWebAttribute(std::string name)
    : m_name(std::move(name))
{}

void TVmWebAttribute::setForeground(TVmWebColor c)
{
    if (c == m_foreground)
        return;
    m_foreground = c;
    changed();
}

void TVmWebAttribute::setBackground(TVmWebColor c)
{
    if (c == m_background)
        return;
    m_background = c;
    changed();
}

void TVmWebAttribute::setStyle(uint8_t style)
{
    if (style == m_style)
        return;
    m_style = style;
    changed();
}

void TVmWebAttribute::saveDefaults()
{
    m_defForeground = m_foreground;
    m_defBackground = m_background;
    m_defStyle = m_style;
}

void TVmWebAttribute::resetToDefaults()
{
    // Worked out before the assignments overwrite the current values, so a reset that alters
    // several fields notifies once.
    const bool differs = !(m_foreground == m_defForeground) || !(m_background == m_defBackground)
                         || m_style != m_defStyle;
    m_foreground = m_defForeground;
    m_background = m_defBackground;
    m_style = m_defStyle;
    if (differs)
        changed();
}

void TVmWebAttribute::changed()
{
    if (m_onChange)
        m_onChange();
}
