#pragma once

#include <QString>

// One node of a code templates or snippets tree. Data keeps CR LF line breaks,
// with none after the last line.
struct TCTNodeData
{
    QString Name;
    QString Data;
    bool IsFolder = false;
    QString HlType; // template language name ("PHP"); empty for folders
};
