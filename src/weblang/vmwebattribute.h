#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A colour as the engine knows it: none, an RGB value, or a system colour that the
// window layer resolves from the desktop palette.
struct TVmWebColor
{
    enum Kind : uint8_t { None, Rgb, SystemTooltipBase, SystemInactiveCaptionText };
    Kind kind = None;
    uint32_t rgb = 0; // 0xRRGGBB when kind is Rgb

    static TVmWebColor fromRgb(uint32_t v) { return {Rgb, v}; }
    bool operator==(const TVmWebColor &o) const { return kind == o.kind && rgb == o.rgb; }
};

// One highlighting attribute (colours and font style) under its display name, which is
// also the key colour schemes store it under. Toolkit-neutral: the editor layer maps it
// to its own styles.
class TVmWebAttribute
{
public:
    enum Style : uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    explicit TVmWebAttribute(std::string name);

    const std::string &name() const { return m_name; }
    TVmWebColor foreground() const { return m_foreground; }
    TVmWebColor background() const { return m_background; }
    uint8_t style() const { return m_style; }

    // Each setter calls the change handler when the value really changed.
    void setForeground(TVmWebColor c);
    void setBackground(TVmWebColor c);
    void setStyle(uint8_t style);

    // Records the current values as the defaults a scheme can be reset to.
    void saveDefaults();
    void resetToDefaults();
    TVmWebColor defaultForeground() const { return m_defForeground; }
    TVmWebColor defaultBackground() const { return m_defBackground; }
    uint8_t defaultStyle() const { return m_defStyle; }

    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    void changed();

    std::string m_name;
    TVmWebColor m_foreground;
    TVmWebColor m_background;
    uint8_t m_style = 0;
    TVmWebColor m_defForeground;
    TVmWebColor m_defBackground;
    uint8_t m_defStyle = 0;
    std::function<void()> m_onChange;
};
