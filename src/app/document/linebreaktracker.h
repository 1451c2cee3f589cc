#pragma once

#include "base/documenttext.h"

// The lines of a document that end in another break than the document's style
// (a mixed file), kept at their lines while lines are inserted and removed, so
// that a save writes the breaks of lines the user did not touch as they were.
class TLineBreakTracker
{
public:
    void Reset(const TLineBreaks &breaks = {}) { m_breaks = breaks; }
    const TLineBreaks &Breaks() const { return m_breaks; }
    bool IsEmpty() const { return m_breaks.isEmpty(); }

    // count line breaks were inserted into line `line` (0-based): that line's own
    // break now ends line + count.
    void LinesInserted(qsizetype line, qsizetype count);
    // count line breaks were removed from line `line` on: the breaks of that line
    // and the next count - 1 lines are gone; line + count's break ends line `line`.
    void LinesRemoved(qsizetype line, qsizetype count);

private:
    TLineBreaks m_breaks;
};
