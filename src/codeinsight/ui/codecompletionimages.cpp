/*
 * Turns a completion entry's kind into a picture position and draws the picture for such a
 * position. Callers first ask ImageIndex for the number and then hand it to Icon, so the numbers
 * returned by the switch and those in the picture table must stay in step. A position missing from
 * the table gives a null icon. Pictures are painted anew on each call and nothing is cached.
 */
#include "codeinsight/ui/codecompletionimages.h"

#include <QPainter>
#include <QPixmap>

int TCodeCompletionImages::ImageIndex(TCodeCompletionImage kind)
{
    switch (kind) {
    case cciPhpClass:
    case cciJsClass:
        return 5;
    case cciPhpFunction:
    case cciPhpKeyword:
    case cciJsFunction:
    case cciJsKeyword:
        return 6;
    case cciPhpVariable:
    case cciJsVariable:
        return 7;
    case cciPhpConstant:
    case cciJsConst:
        return 8;
    case cciHtmlOpenTag:
    case cciHtmlCloseTag:
    case cciHtmlSpecialEntity:
    case cciHtmlTemplate:
        return 16;
    case cciCssProperty:
        return 17;
    case cciHtmlAttribute:
    case cciHtmlAttributeValue:
    case cciCssPropertyValue:
        return 18;
    case cciPhpInterface:
        return 20;
    case cciPhpDoc:
    case cciSmartyTag:
    case cciSmartyVariable:
    case cciSmartyFunction:
        return 33;
    case cciDefault:
    case cciPhpNamespace:
        break;
    }
    // There is no default label, so a compiler that checks switches over enums can report a kind
    // that was left out.
    return -1;
}

QIcon TCodeCompletionImages::Icon(int index)
{
    struct TPicture
    {
        int Index;
        QRgb Colour;
        const char *Letter;
    };
    static const TPicture pictures[] = {
        {5, 0x2F6FBF, "C"},  {6, 0x8E44AD, "f"},  {7, 0x16A085, "v"},
        {8, 0xA0522D, "k"},  {16, 0xD35400, "<"}, {17, 0x27AE60, "p"},
        {18, 0x7F8C8D, "a"}, {20, 0x2980B9, "I"}, {33, 0x95A5A6, "@"},
    };
    for (const TPicture &p : pictures) {
        if (p.Index != index)
            continue;
        QPixmap pixmap(16, 16);
        // A new pixmap starts with undefined contents; without this the corners outside the
        // rounded square could show garbage.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(p.Colour));
        painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(p.Letter));
        // Painting has to be finished before the icon takes the pixmap.
        painter.end();
        return QIcon(pixmap);
    }
    return {};
}
