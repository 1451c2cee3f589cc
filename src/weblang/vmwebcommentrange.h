#pragma once

#include "weblang/vmwebtokenizer.h"

class TVmWebBase;

// Where the comment around a point begins and ends, across lines and languages, from
// the token kinds and range states of a web highlighter.
class TVmWebCommentRange
{
public:
    // pos is 1-based (byte column, line); start is the comment's first character and
    // end the position just after its last. False outside a comment.
    static bool GetCommentRange(const TVmWebLines &lines, TVmWebBase &highlighter,
                                TVmWebPoint pos, TVmWebPoint &start, TVmWebPoint &end);
};
