#pragma once

#include <QString>

class TXMLCodeFormatType;
class TXMLCodeFormatProfileType;

// The settings of one beautifier run. The three counts of line breaks and empty lines
// never go below -1 (their "as in the source" / "no limit" value).
class TCodeFormatOptions
{
public:
    TCodeFormatOptions() { SetDefaults(); }

    void SetDefaults();

#define X(name, type, value) type name = value;
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X

    void SetNewLineAfterPhpStart(int value)
    {
        NewLineAfterPhpStart = value < -1 ? -1 : value;
    }
    void SetNewLineBeforePhpEnd(int value)
    {
        NewLineBeforePhpEnd = value < -1 ? -1 : value;
    }
    void SetMaxEmpytLines(int value)
    {
        MaxEmpytLines = value < -1 ? -1 : value;
    }
    // Applies the floors after a plain copy or assignment of the fields.
    void ApplyFloors();

    // Defaults first, then every element of the profile; a missing or unreadable element
    // keeps its default. False (and the defaults) when the profile cannot be read at all.
    bool LoadFromProfile(const TXMLCodeFormatProfileType &profile);
    // The first profile named name (case-sensitive; empty: the document's last profile).
    // False with the options unchanged when there is none.
    bool LoadProfile(TXMLCodeFormatType &document, QString name);

    bool operator==(const TCodeFormatOptions &other) const;
    bool operator!=(const TCodeFormatOptions &other) const
    {
        return !(*this == other);
    }
};
