#pragma once

// A caret place in an editor: character and line, both 1-based.
struct TBufferCoord
{
    int Char = 0;
    int Line = 0;
    bool operator==(const TBufferCoord &) const = default;
};
