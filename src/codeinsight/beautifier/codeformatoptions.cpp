/*
 * Fills, loads and compares the beautifier's options by expanding one X-macro list, so an option
 * added to that list takes part in each of these steps without further code. Loading goes from the
 * document to a named profile, then to its elements, whose values replace the defaults, and last
 * through the floors.
 */
#include "codeinsight/beautifier/codeformatoptions.h"

#include "codeinsight/beautifier/codeformatprofiles.h"

namespace {
bool readCodeFormatOption(const TXMLCodeFormatProfileType &p, const char *name, bool fallback)
{
    return p.BoolOption(CodeFormatElementName(name), fallback);
}
int readCodeFormatOption(const TXMLCodeFormatProfileType &p, const char *name, int fallback)
{
    return p.IntOption(CodeFormatElementName(name), fallback);
}
} // namespace

void TCodeFormatOptions::SetDefaults()
{
#define X(name, type, value) name = value;
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
}

void TCodeFormatOptions::ApplyFloors()
{
    SetNewLineAfterPhpStart(NewLineAfterPhpStart);
    SetNewLineBeforePhpEnd(NewLineBeforePhpEnd);
    SetMaxEmpytLines(MaxEmpytLines);
}

bool TCodeFormatOptions::LoadFromProfile(const TXMLCodeFormatProfileType &profile)
{
    SetDefaults();
    if (profile.IsNull())
        return false;
    // Supplies the fallback of each field; its type, bool or int, also picks the overload of
    // readCodeFormatOption.
    const TCodeFormatOptions defaults;
#define X(name, type, value) name = readCodeFormatOption(profile, #name, defaults.name);
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
    // The expansion above assigns the fields directly, past their setters, so a stored -5 becomes
    // -1 only here.
    ApplyFloors();
    return true;
}

bool TCodeFormatOptions::LoadProfile(TXMLCodeFormatType &document, QString name)
{
    if (document.IsNull())
        return false;
    if (name.isEmpty())
        name = document.LastProfileName();
    const TXMLCodeFormatProfileType profile = document.FindProfile(name);
    if (profile.IsNull())
        return false;
    return LoadFromProfile(profile);
}

bool TCodeFormatOptions::operator==(const TCodeFormatOptions &other) const
{
#define X(name, type, value)                                                                       \
    if (name != other.name)                                                                        \
        return false;
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
    return true;
}
