#pragma once

#include <QString>

// The texts of the layer, iFrame and window.open dialogs.
class TPositionedElements
{
public:
    struct TLayer
    {
        QString Id;
        QString Position = QStringLiteral("absolute");
        QString Top = QStringLiteral("100");
        QString Left = QStringLiteral("100");
        QString Width = QStringLiteral("100");
        QString Height = QStringLiteral("100");
        QString ZIndex;
        bool Escape = false;
    };
    // A division around content; a bare number as a length gets "px".
    static QString Layer(const TLayer &layer, const QString &content);
    static const char *const LayerPositions[4];

    static QString IFrame(const QString &url, const QString &width, const QString &height);

    // The feature texts of the window's option boxes, in their order (the
    // first, "toolbar", is always on).
    static const char *const WindowFeatures[8];
    // window.open("url", "name","features,height=h,width=w"); features holds
    // the eight slots, empty for an unchecked box. Blanks in the name become
    // underscores; the URL and the name are written as JavaScript strings.
    static QString WindowOpen(const QString &url, const QString &name, const QString (&features)[8],
                              const QString &width, const QString &height);

    // text as the inside of a double-quoted JavaScript string, safe inside a
    // script element as well.
    static QString JavaScriptString(const QString &text);
    // A length as CSS: a bare number gets "px", anything else stays as typed.
    static QString CssLength(const QString &value);
};
