#pragma once

#include "codeinsight/codeinsight.h"

#include <QIcon>

// The pictures of completion entries. The list and the code explorer number their pictures
// alike, so an entry kind maps to a position among them (-1: no picture).
class TCodeCompletionImages
{
public:
    static int ImageIndex(TCodeCompletionImage kind);
    // The picture at a position; a null icon for -1 or a position no entry uses.
    static QIcon Icon(int index);
};
