#pragma once

#include <QString>

// HTML facts the code insight and the document windows share.
class TCodeInsightHtml
{
public:
    // True for a tag of the engine's table (any letter case) that is no empty
    // element: typing its start tag's ">" may add its end tag.
    static bool TagNeedsClosing(const QString &tagName);
};
