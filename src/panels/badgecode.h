#pragma once

#include <QString>

// The link-back badges: twelve pictures on the project's site and the HTML that
// shows one of them as a link to the home page.
class TBadgeCode
{
public:
    static constexpr int Count = 12;
    static QString HomePage();
    // index 0 to 11, in the dialog's order.
    static QString FileName(int index);
    // One line: a link to the home page around the badge's image.
    static QString Code(int index);
};
