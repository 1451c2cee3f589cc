#pragma once

#include "base/damagedfiles.h"

#include <QList>
#include <QString>

#include <optional>

// A colour scheme of one highlighter as kept in the settings folder's "Syntax"
// folder ("syntax_php2.dat", ...). The file is an INI file with one section per
// attribute, named as the highlighter names the attribute (the web highlighters'
// attribute names such as "PHP: Keyword", the stock lexers' style descriptions
// such as "Keyword"):
//
//     [PHP: Keyword]
//     Foreground=16711680
//     Background=536870911
//     Style=1
//
// Foreground and Background: the colour value 0x00BBGGRR as signed decimal
// text; 536870911 (0x1FFFFFFF) means no colour of its own (the editor's
// default), and so do system colours (top byte set). "#RRGGBB" and "none", the
// form written before, are still read. Style: the sum of 1 bold, 2 italic,
// 4 underline and 8 strike-out; a comma-separated list of those names is still
// read. A key that is missing (or a value that cannot be read) leaves that
// part of the attribute as it is. Sections that name no attribute of the
// highlighter are ignored.
class THighlighterScheme
{
public:
    enum StyleFlag { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    // An RGB colour (0xRRGGBB) or the editor's default (nullopt inside).
    using TColorValue = std::optional<unsigned>;

    struct TAttribute
    {
        QString name;
        std::optional<TColorValue> foreground; // unset: keep
        std::optional<TColorValue> background; // unset: keep
        std::optional<int> style;              // StyleFlag bits; unset: keep
    };

    // False when the file is missing or is not an INI file.
    bool load(const QString &path);
    // As load, telling a damaged file (not an INI file, or a value that cannot be
    // read, as a cut or overwritten file has) from a missing one; Reason says what
    // is wrong. The attributes that could be read are kept.
    TFileRead read(const QString &path, QString *reason = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;

    const QList<TAttribute> &attributes() const { return m_attributes; }
    // The entry for an attribute name (exact), or nullptr.
    const TAttribute *find(const QString &name) const;
    void set(const TAttribute &attribute);

    static QString colorText(const TColorValue &color);
    static std::optional<TColorValue> parseColor(const QString &text);
    static QString styleText(int style);
    static std::optional<int> parseStyle(const QString &text);

private:
    QList<TAttribute> m_attributes;
};
