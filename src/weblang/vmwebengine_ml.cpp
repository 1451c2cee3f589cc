// The markup lexer: language procedure of swlML and its twelve range procedures, and the
// tag, attribute and entity lookups.

#include "weblang/vmwebengine.h"
#include "weblang/vmwebmltables.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The SVG (1.1 and 2) and MathML elements an HTML 5 page may hold inline, lower case and
// sorted; HTML's own names (a, script, style, title) are not here. "font" is, for SVG fonts:
// HTML 5 dropped its own. Their attributes are all accepted, as on any tag the tables do not
// know.
constexpr std::string_view kForeignElements[] = {
    "altglyph", "altglyphdef", "altglyphitem", "animate", "animatecolor", "animatemotion",
    "animatetransform", "annotation", "annotation-xml", "apply", "bvar", "ci", "circle",
    "clippath", "cn", "color-profile", "condition", "csymbol", "cursor", "defs", "degree",
    "desc", "discard", "domainofapplication", "ellipse", "feblend", "fecolormatrix",
    "fecomponenttransfer", "fecomposite", "feconvolvematrix", "fediffuselighting",
    "fedisplacementmap", "fedistantlight", "fedropshadow", "feflood", "fefunca", "fefuncb",
    "fefuncg", "fefuncr", "fegaussianblur", "feimage", "femerge", "femergenode",
    "femorphology", "feoffset", "fepointlight", "fespecularlighting", "fespotlight", "fetile",
    "feturbulence", "filter", "font", "font-face", "font-face-format", "font-face-name",
    "font-face-src", "font-face-uri", "foreignobject", "g", "glyph", "glyphref", "hkern",
    "image", "line", "lineargradient", "logbase", "lowlimit", "maction", "marker", "mask",
    "menclose", "merror", "metadata", "mfenced", "mfrac", "mglyph", "mi", "missing-glyph",
    "mlabeledtr", "mlongdiv", "mmultiscripts", "mn", "mo", "mover", "mpadded", "mpath",
    "mphantom", "mprescripts", "mroot", "mrow", "ms", "mscarries", "mscarry", "msgroup",
    "msline", "mspace", "msqrt", "msrow", "mstack", "mstyle", "msub", "msubsup", "msup",
    "mtable", "mtd", "mtext", "mtr", "munder", "munderover", "none", "otherwise", "path",
    "pattern", "piece", "piecewise", "polygon", "polyline", "radialgradient", "rect",
    "semantics", "set", "stop", "switch", "symbol", "text", "textpath", "tref", "tspan",
    "uplimit", "use", "view", "vkern"};

// The name is folded into a stack buffer because the list is lower case and binary_search compares
// bytes. The list must stay sorted by byte value, where "-" comes before every letter: "font"
// precedes "font-face", which precedes "font-face-format".
bool foreignElement(const char *name, int len)
{
    char lower[24];
    // The buffer takes names of up to 23 characters, and the longest entry has 19, so a longer
    // name cannot match and is turned away before the copy. An entry of 24 characters or more
    // would need a larger buffer.
    if (len <= 0 || len >= int(sizeof lower))
        return false;
    for (int i = 0; i < len; ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    return std::binary_search(std::begin(kForeignElements), std::end(kForeignElements),
                              std::string_view(lower, size_t(len)));
}

// Whether an attribute of the XML namespaces: xmlns and xmlns:*, xml:* and xlink:*, which
// HTML 5 allows on its foreign elements and reads on its own (xmlns, xml:lang).
bool namespacedAttribute(const char *name, int len)
{
    // Folds the name but not the prefix, so prefixes must be given in lower case. The length is
    // compared first, which keeps the loop inside the name.
    const auto startsWith = [&](std::string_view prefix) {
        if (len < int(prefix.size()))
            return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i])
                return false;
        }
        return true;
    };
    // The strict comparisons demand at least one character after the colon: "xml:lang" passes,
    // while "xml:" with its 4 characters does not. Plain "xmlns" has to match exactly.
    return (len == 5 && startsWith("xmlns")) || (len > 6 && startsWith("xmlns:"))
           || (len > 4 && startsWith("xml:")) || (len > 6 && startsWith("xlink:"));
}

// The table's index of a tag name, -1 when it has none.
int tagIndex(std::string_view name)
{
    // A case-sensitive linear scan, meant for finding a few fixed names once and not for use on
    // each token.
    for (int i = 0; i < vmweb::MLTagCount; ++i) {
        if (vmweb::MLTags[i].name == name)
            return i;
    }
    return -1;
}

// Every stop class holds NUL and no other class does, so both kinds of skipping end at the line's
// terminator without a length check. Every stop class also holds "<" and "{", because an embedded
// language may open at either of them. A new class must keep to both rules.
enum : uint32_t {
    cLetter = 1u << 0,
    cName = 1u << 1,       // A..Z a..z 0..9 - _ :
    cEntity = 1u << 2,     // A..Z a..z 0..9 _
    cHex = 1u << 3,
    cDigit = 1u << 4,
    cSpace = 1u << 5,      // 1..32
    cTextStop = 1u << 6,   // NUL space & < > {
    cCloseStop = 1u << 7,  // NUL space < > {
    cCommentStop = 1u << 8,      // NUL - < {
    cCommentCloseStop = 1u << 9, // NUL < > {
    cSQStop = 1u << 10,    // NUL ' < {
    cDQStop = 1u << 11,    // NUL " < {
    cUnquotedStop = 1u << 12,    // NUL space / < > {
    cCdataStop = 1u << 13, // NUL space < ] {
};

// NUL is the end of the set and so can never be found in it, which is why the table below tests c
// == 0 on its own.
constexpr bool in(const char *set, unsigned c)
{
    for (; *set; ++set) {
        if (static_cast<unsigned char>(*set) == c)
            return true;
    }
    return false;
}

// One word of class bits per byte value, filled in at compile time. Bytes from 128 up get no bits
// at all, so they never stop a scan and count as text, but they cannot start or continue a name.
struct CharClasses
{
    uint32_t t[256];
    constexpr CharClasses()
        : t()
    {
        for (unsigned c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            const bool digit = c >= '0' && c <= '9';
            const bool space = c >= 1 && c <= 32;
            uint32_t v = 0;
            if (letter)
                v |= cLetter;
            if (letter || digit || in("-_:", c))
                v |= cName;
            if (letter || digit || c == '_')
                v |= cEntity;
            if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
                v |= cHex;
            if (digit)
                v |= cDigit;
            if (space)
                v |= cSpace;
            if (c == 0 || space || in("&<>{", c))
                v |= cTextStop;
            if (c == 0 || space || in("<>{", c))
                v |= cCloseStop;
            if (c == 0 || in("-<{", c))
                v |= cCommentStop;
            if (c == 0 || in("<>{", c))
                v |= cCommentCloseStop;
            if (c == 0 || in("'<{", c))
                v |= cSQStop;
            if (c == 0 || in("\"<{", c))
                v |= cDQStop;
            if (c == 0 || space || in("/<>{", c))
                v |= cUnquotedStop;
            if (c == 0 || space || in("<]{", c))
                v |= cCdataStop;
            t[c] = v;
        }
    }
};
constexpr CharClasses kClasses;

// The cast matters where char is signed: a byte such as 0xE9 would otherwise give a negative
// index.
inline bool is(char c, uint32_t cls)
{
    return kClasses.t[static_cast<unsigned char>(c)] & cls;
}

// The first position from `at` whose character is not in cls (or is, with `until`). The
// position is kept in a local: a store through the scan record would have to be redone
// for every byte read, as a byte read may alias it.
inline int skipWhile(const char *line, int at, uint32_t cls)
{
    while (is(line[at], cls))
        ++at;
    return at;
}

// Needs a class that includes NUL, as nothing else ends the loop at the end of the line.
inline int skipUntil(const char *line, int at, uint32_t cls)
{
    while (!is(line[at], cls))
        ++at;
    return at;
}

// The names are listed in table order, since the position of a name is the index that MLTagLookup
// gets back and uses on MLTags.
std::vector<std::string_view> tagNames()
{
    std::vector<std::string_view> v;
    for (int i = 0; i < vmweb::MLTagCount; ++i)
        v.push_back(vmweb::MLTags[i].name);
    return v;
}

// Same rule as tagNames: the order must be that of MLEntities, because MLEntityLookup indexes that
// table with the result.
std::vector<std::string_view> entityNames()
{
    std::vector<std::string_view> v;
    for (int i = 0; i < vmweb::MLEntityCount; ++i)
        v.push_back(vmweb::MLEntities[i].name);
    return v;
}

} // namespace

// --- tables and lookups ------------------------------------------------------------------

void TVmWebEngine::MLMakeMethodTables()
{
    m_mlTags = TVmWebKeywordTable::once([](TVmWebKeywordTable &t) {
        const auto tags = tagNames();
        t.build(tags.data(), int(tags.size()));
    });
    m_mlAttrs = TVmWebKeywordTable::once(
        [](TVmWebKeywordTable &t) { t.build(vmweb::MLAttrNames, vmweb::MLAttrCount); });
    m_mlEntities = TVmWebKeywordTable::once([](TVmWebKeywordTable &t) {
        const auto ents = entityNames();
        t.build(ents.data(), int(ents.size()));
    });

    // The position is the range number kept in the range word. MLNext has the same numbering
    // written out as a switch, so a change here has to be made there too.
    m_mlRangeProcs[0] = &TVmWebEngine::MLRangeTextProc;
    m_mlRangeProcs[1] = &TVmWebEngine::MLRangeCommentProc;
    m_mlRangeProcs[2] = &TVmWebEngine::MLRangeCommentCloseProc;
    m_mlRangeProcs[3] = &TVmWebEngine::MLRangeTagProc;
    m_mlRangeProcs[4] = &TVmWebEngine::MLRangeTagCloseProc;
    m_mlRangeProcs[5] = &TVmWebEngine::MLRangeDoctypeProc;
    m_mlRangeProcs[6] = &TVmWebEngine::MLRangeCDATAProc;
    m_mlRangeProcs[7] = &TVmWebEngine::MLRangeTagKeyProc;
    m_mlRangeProcs[8] = &TVmWebEngine::MLRangeTagKeyEqProc;
    m_mlRangeProcs[9] = &TVmWebEngine::MLRangeTagKeyValueProc;
    m_mlRangeProcs[10] = &TVmWebEngine::MLRangeTagKeyValueQuoted1Proc;
    m_mlRangeProcs[11] = &TVmWebEngine::MLRangeTagKeyValueQuoted2Proc;
}

// Takes -1, the index of an unknown tag, and answers false. Callers that want to accept unknown
// tags test for a negative index themselves.
bool TVmWebEngine::MLTagIsEmpty(int tag)
{
    return tag >= 0 && tag < vmweb::MLTagCount && (vmweb::MLTags[tag].mask & vmweb::TagEmpty);
}

bool TVmWebEngine::MLTagIsPI(int tag)
{
    return tag >= 0 && tag < vmweb::MLTagCount && (vmweb::MLTags[tag].mask & vmweb::TagPI);
}

bool TVmWebEngine::MLTagNotCssSelector(int tag)
{
    return tag >= 0 && tag < vmweb::MLTagCount
           && (vmweb::MLTags[tag].mask & vmweb::TagNotCssSelector);
}

// Each attribute and dialect pair holds the number of a tag set, and the tag is looked up in that
// set. Any index out of range, including -1 for an unknown tag, gives false before a table is
// read.
bool TVmWebEngine::MLAttrAllowed(int attr, int tag, int dialect)
{
    if (attr < 0 || attr >= vmweb::MLAttrCount || tag < 0 || tag >= vmweb::MLTagCount
        || dialect < 0 || dialect >= vmweb::AttrDialects)
        return false;
    return vmweb::MLTagSets[vmweb::MLAttrSets[attr][dialect]].contains(tag);
}

namespace {
// Compares just the first b.size() characters, so it is a prefix test unless the caller has
// checked the length. It stops at the first difference, so a line that ends early is not read past
// its NUL, provided the fold table keeps NUL apart from the characters of b.
inline bool foldEqual(const uint32_t *fold, const char *a, std::string_view b)
{
    for (size_t i = 0; i < b.size(); ++i) {
        if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}
} // namespace

// Classifies the text from TokenStart to Run, so Run must already be past the name. It returns the
// token kind for the caller to store, leaves the table index or -1 in TokenId, and records the tag
// in the range word for the attributes that follow.
int TVmWebEngine::MLTagLookup()
{
    TVmWebInstance &I = *m_cur;
    I.IdentPtr = I.Line + I.TokenStart;
    I.IdentLen = I.Run - I.TokenStart;
    const uint32_t dialectBit = 1u << I.Options.MLVersion;
    // A candidate must exist in the current dialect as well as match in length and in letters, so
    // a tag dropped from a dialect is reported as undefined there.
    const int found = m_mlTags.find(I.IdentPtr, I.IdentLen, [&](int i) {
        const TVmWebMLTag &t = vmweb::MLTags[i];
        return (t.mask & dialectBit) && int(t.name.size()) == I.IdentLen
               && foldEqual(I.CaseFold, I.IdentPtr, t.name);
    });
    I.TokenId = found;
    // The tag is stored plus one so that 0 can mean "unknown". Readers undo this with MLGetTag() -
    // 1: a failed lookup stores 0 and reads back as -1.
    MLSetTag(found + 1);
    if (found >= 0)
        return MLTagName;
    // A foreign element is shown as a known name, but TokenId stays -1 and the stored tag stays 0.
    // That is what makes MLRangeTagKeyProc accept whatever attributes it has.
    if (I.Options.MLVersion == smlHtml5 && foreignElement(I.IdentPtr, I.IdentLen))
        return MLTagName;
    // "asp:" server controls count as known tags.
    if (I.Options.AllowASPTags && I.IdentLen > 4 && I.IdentPtr[3] == ':'
        && foldEqual(I.CaseFold, I.IdentPtr, "asp"))
        return MLTagName;
    return MLTagNameUndef;
}

// Judges an attribute name against the tag kept in the range word, as the tag name itself may be
// on an earlier line. The table decides first; the exceptions after it return MLTagKey with
// TokenId still -1, so a caller cannot identify those attributes by index.
int TVmWebEngine::MLAttrLookup()
{
    TVmWebInstance &I = *m_cur;
    I.IdentPtr = I.Line + I.TokenStart;
    I.IdentLen = I.Run - I.TokenStart;
    const int tag = MLGetTag() - 1;
    const int dialect = I.Options.MLVersion;
    int found = -1;
    // With an unknown tag or a dialect beyond the attribute sets, the table is not consulted and
    // found stays -1.
    if (tag >= 0 && dialect < vmweb::AttrDialects) {
        found = m_mlAttrs.find(I.IdentPtr, I.IdentLen, [&](int i) {
            return MLAttrAllowed(i, tag, dialect)
                   && int(vmweb::MLAttrNames[i].size()) == I.IdentLen
                   && foldEqual(I.CaseFold, I.IdentPtr, vmweb::MLAttrNames[i]);
        });
    }
    I.TokenId = found;
    if (found >= 0)
        return MLTagKey;
    if (tag >= 0 && I.Options.AllowASPTags && I.IdentLen == 5
        && foldEqual(I.CaseFold, I.IdentPtr, "runat"))
        return MLTagKey;
    // HTML5's custom data attributes and the WAI-ARIA states and properties.
    if (tag >= 0 && dialect == smlHtml5 && I.IdentLen > 5
        && (foldEqual(I.CaseFold, I.IdentPtr, "data-")
            || foldEqual(I.CaseFold, I.IdentPtr, "aria-")))
        return MLTagKey;
    // The root of inline SVG and MathML takes the attributes of its own language.
    static const int svg = tagIndex("svg");
    // The indexes are looked up once, on the first call. If a name were not in the table its index
    // would be -1, which cannot equal the tag because tag >= 0 is tested first.
    static const int math = tagIndex("math");
    if (tag >= 0 && dialect == smlHtml5
        && (tag == svg || tag == math || namespacedAttribute(I.IdentPtr, I.IdentLen)))
        return MLTagKey;
    // The attributes HTML+RDFa allows on every element (Open Graph's <meta property>,
    // schema.org's typeof and vocab).
    static constexpr std::string_view rdfa[] = {"about",    "content", "datatype", "inlist",
                                                "prefix",   "property", "rel",     "resource",
                                                "rev",      "typeof",   "vocab"};
    if (tag >= 0 && dialect == smlHtml5) {
        for (const std::string_view name : rdfa) {
            if (int(name.size()) == I.IdentLen && foldEqual(I.CaseFold, I.IdentPtr, name))
                return MLTagKey;
        }
    }
    return MLTagKeyUndef;
}

// Returns a negative number when the name is not an entity of the dialect. Unlike tags and
// attributes, entities are compared byte for byte, since case tells them apart: "Eacute" and
// "eacute" are two characters.
int TVmWebEngine::MLEntityLookup(int start, int len)
{
    TVmWebInstance &I = *m_cur;
    I.IdentPtr = I.Line + start;
    I.IdentLen = len;
    // XML documents may declare their own entities, so any name is accepted. The 0 returned here
    // means just "not an error"; TokenId is -1 and there is no table entry behind it.
    if (I.Options.MLVersion == smlXml) {
        I.TokenId = -1;
        return 0;
    }
    const uint32_t dialectBit = 1u << I.Options.MLVersion;
    const int found = m_mlEntities.find(I.IdentPtr, len, [&](int i) {
        const TVmWebMLEntity &e = vmweb::MLEntities[i];
        return (e.mask & dialectBit) && int(e.name.size()) == len
               && std::memcmp(e.name.data(), I.IdentPtr, size_t(len)) == 0;
    });
    I.TokenId = found;
    return found;
}

// --- lexer -------------------------------------------------------------------------------

void TVmWebEngine::MLNext()
{
    // Each call produces one token, starting where the last one ended. The procedure for the
    // current range moves Run past the token, sets TokenKind and, where the context changes,
    // stores the range that the next call will start from.
    TVmWebInstance &I = *m_cur;
    I.TokenStart = I.Run;
    I.TokenId = -1;
    // A switch rather than the table of procedures: direct calls the compiler can inline,
    // on the path every markup token takes.
    switch (MLGetRange()) {
    case 1:
        MLRangeCommentProc();
        return;
    case 2:
        MLRangeCommentCloseProc();
        return;
    case 3:
        MLRangeTagProc();
        return;
    case 4:
        MLRangeTagCloseProc();
        return;
    case 5:
        MLRangeDoctypeProc();
        return;
    case 6:
        MLRangeCDATAProc();
        return;
    case 7:
        MLRangeTagKeyProc();
        return;
    case 8:
        MLRangeTagKeyEqProc();
        return;
    case 9:
        MLRangeTagKeyValueProc();
        return;
    case 10:
        MLRangeTagKeyValueQuoted1Proc();
        return;
    case 11:
        MLRangeTagKeyValueQuoted2Proc();
        return;
    // Range 0 is plain text, and a number without a procedure of its own is treated the same way.
    default:
        MLRangeTextProc();
        return;
    }
}

// Advances Run to the next stop and returns that character without consuming it. A "<" or "{" that
// opens no embedded language is passed over, so when either is returned an opener does start
// there, and callers can take it as the end of their token. Run may already be on a stop, in which
// case it does not move.
char TVmWebEngine::MLScanTo(uint32_t stops)
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    for (;;) {
        I.Run = skipUntil(L, I.Run, stops);
        const char c = L[I.Run];
        if ((c == '<' || c == '{') && !MLOpenerAhead()) {
            ++I.Run;
            continue;
        }
        return c;
    }
}

// The caller has already seen a space at Run, so the scan begins one further on.
void TVmWebEngine::MLWhitespaceToken()
{
    TVmWebInstance &I = *m_cur;
    I.Run = skipWhile(I.Line, I.Run + 1, cSpace);
    I.TokenKind = MLWhitespace;
}

// Starts from MLEscape and lets each failed check turn the kind into MLError while the scan
// continues, so a bad reference is still one token. "&#x41;" is an escape; "&#x;" is an error of
// four characters; "&amp" without its semicolon is an error; a lone "&" is an error of one
// character.
void TVmWebEngine::MLEntity()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    ++I.Run; // "&"
    I.TokenKind = MLEscape;
    if (L[I.Run] == '#') {
        ++I.Run;
        // The comparison uses the instance's own fold table, so whether "&#X41;" is accepted along
        // with "&#x41;" depends on the case rules in force.
        if (I.CaseFold[static_cast<unsigned char>(L[I.Run])] == I.CaseFold['x']) {
            ++I.Run;
            if (is(L[I.Run], cHex)) {
                while (is(L[I.Run], cHex))
                    ++I.Run;
            } else {
                I.TokenKind = MLError;
            }
        } else if (is(L[I.Run], cDigit)) {
            while (is(L[I.Run], cDigit))
                ++I.Run;
        } else {
            I.TokenKind = MLError;
        }
    } else if (is(L[I.Run], cLetter)) {
        const int start = I.Run;
        while (is(L[I.Run], cEntity))
            ++I.Run;
        if (MLEntityLookup(start, I.Run - start) < 0)
            I.TokenKind = MLError;
    } else {
        I.TokenKind = MLError;
    }
    if (L[I.Run] == ';')
        ++I.Run;
    else
        I.TokenKind = MLError;
}

// Scans outside any tag. Each "<" is settled here: it starts a comment, CDATA section, DOCTYPE or
// tag and selects the matching range, or it becomes an error and the range stays at text.
void TVmWebEngine::MLRangeTextProc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    if (c == '\0') {
        SetEolToken();
        return;
    }
    if (is(c, cSpace)) {
        MLWhitespaceToken();
        return;
    }
    switch (c) {
    case '&':
        MLEntity();
        return;
    case '<':
        // Embedded languages are tried before markup, because their openers begin with the same
        // characters.
        if (MLCheckOpener())
            return;
        ++I.Run;
        if (L[I.Run] == '!') {
            ++I.Run;
            if (L[I.Run] == '-' && L[I.Run + 1] == '-') {
                I.Run += 2;
                MLSetRange(1);
                // The end of the line or an opener directly after "<!--" has to be caught here.
                // MLRangeCommentProc begins with its own checks for both, and the four characters
                // already scanned would not come out as a comment token.
                if (L[I.Run] == '\0' || MLOpenerAhead())
                    I.TokenKind = MLComment;
                else
                    MLRangeCommentProc(); // the opener and the text form one token
            } else if (I.Options.XmlMode && std::strncmp(L + I.Run, "[CDATA[", 7) == 0) {
                // Steps over "[CDATA[", which is matched in upper case only, so that the whole
                // "<![CDATA[" is one tag token.
                I.Run += 7;
                I.TokenKind = MLTag;
                MLSetRange(6);
            } else if (foldEqual(UpperFoldTable, L + I.Run, "DOCTYPE")
                       && !is(L[I.Run + 7], cLetter)) {
                I.TokenKind = MLTag; // "<!" alone; the keyword is the next token
                // Resets the two-bit DOCTYPE state at bit 8 to "keyword still to come".
                // MLRangeDoctypeProc depends on this, since it does not check the keyword again.
                WriteRangeField(2, 8, 0);
                MLSetRange(5);
            } else {
                I.TokenKind = MLError;
            }
            return;
        }
        if (L[I.Run] == '/') {
            ++I.Run;
            // Bit 12 marks a closing tag. It has to outlast this token: MLRangeTagProc chooses the
            // next range by it, and MLRangeTagKeyProc and MLTagEnd read it later.
            WriteRangeBit(12, true);
        } else {
            // In XML mode "<?" is one token. MLRangeTagProc later looks back at the "?" to tell
            // whether the name belongs in a processing instruction.
            if (L[I.Run] == '?' && I.Options.XmlMode)
                ++I.Run;
            WriteRangeBit(12, false);
        }
        if (is(L[I.Run], cLetter)) {
            I.TokenKind = MLTag;
            MLSetRange(3);
        } else {
            I.TokenKind = MLError;
            // No tag follows, as in "</3", so the closing mark is taken back and cannot affect a
            // later tag.
            WriteRangeBit(12, false);
        }
        return;
    case '>':
        ++I.Run;
        I.TokenKind = MLError;
        return;
    case '{':
        if (MLCheckOpener())
            return;
        // A brace that opens nothing is a token of its own, because "{" also ends ordinary text:
        // "a{b" gives the three text tokens "a", "{" and "b".
        ++I.Run;
        I.TokenKind = MLText;
        return;
    default:
        // The first character is neither NUL, a space nor one of the cases above, so it belongs to
        // the text and the token is never empty.
        I.Run = skipUntil(L, I.Run + 1, cTextStop);
        I.TokenKind = MLText;
    }
}

// Reads one line's share of a comment. If the scan ends at NUL or at an opener, the range stays 1
// and the comment resumes with the next markup token.
void TVmWebEngine::MLRangeCommentProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    while (MLScanTo(cCommentStop) == '-') {
        ++I.Run;
        if (L[I.Run] != '-')
            continue;
        ++I.Run;
        if (L[I.Run] == '>') {
            ++I.Run;
            MLSetRange(0);
            break;
        }
        // After "--" without ">" the comment is in its closing part, where the next ">" ends it
        // whatever lies between. In "a--b>c" the comment runs up to and including ">", and "c" is
        // text. "--->" closes by the same path.
        MLSetRange(2);
        if (L[I.Run] == '\0' || MLOpenerAhead())
            break;
        MLRangeCommentCloseProc(); // same token
        return;
    }
    I.TokenKind = MLComment;
}

// Reached from MLNext when the closing part was interrupted, or directly from MLRangeCommentProc
// to finish the same token. Without a ">" on this line the range stays 2.
void TVmWebEngine::MLRangeCommentCloseProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    if (MLScanTo(cCommentCloseStop) == '>') {
        ++I.Run;
        MLSetRange(0);
    }
    I.TokenKind = MLComment;
}

void TVmWebEngine::MLRangeTagProc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (L[I.Run] == '\0') { // only reached from a damaged range word
        MLSetRange(0);
        SetEolToken();
        return;
    }
    // The text procedure saw a letter here before it chose this range, so the first character
    // needs no test.
    I.Run = skipWhile(L, I.Run + 1, cName);
    const bool closing = ReadRangeBit(12);
    if (!closing)
        WriteRangeField(2, 27, 0); // a new start tag: no script language seen yet
    // XML has no fixed vocabulary: every name is accepted, and tag 0 is stored so that nothing
    // later treats it as a known HTML tag.
    if (I.Options.MLVersion == smlXml) {
        I.TokenKind = MLTagName;
        I.TokenId = -1;
        MLSetTag(0);
        MLSetRange(closing ? 4 : 7);
        return;
    }
    I.TokenKind = uint8_t(MLTagLookup());
    // MLTagLookup left the table index in TokenId; it is -1 for unknown, foreign and "asp:" names,
    // and those pass the checks below.
    const int tag = I.TokenId;
    if (tag == vmweb::TagScript)
        UseSpecialAttri(swsaTagScript);
    else if (tag == vmweb::TagStyle)
        UseSpecialAttri(swsaTagStyle);
    if (closing) {
        if (MLTagIsEmpty(tag))
            I.TokenKind = MLError; // an empty element has no closing tag
        MLSetRange(4);
    } else {
        // The "?" and the kind of tag must agree in both directions: an ordinary tag after "<?" is
        // an error, and so is a processing instruction's name after a bare "<". The test on
        // TokenStart guards the look back at the start of the line.
        const bool afterQuestion = I.TokenStart > 0 && L[I.TokenStart - 1] == '?';
        if (tag >= 0 && afterQuestion != MLTagIsPI(tag))
            I.TokenKind = MLError;
        MLSetRange(7);
    }
}

void TVmWebEngine::MLRangeTagCloseProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    if (is(c, cSpace)) {
        MLWhitespaceToken();
        return;
    }
    if (c == '>') {
        ++I.Run;
        I.TokenKind = MLTag;
        MLSetRange(0);
        return;
    }
    I.TokenKind = MLError;
    // Stepping over one character first guarantees progress even when it is a stop such as "<".
    // The rest up to a space, ">" or an opener joins the same error: in "</p class>" the word
    // "class" is one error token and the ">" still closes the tag.
    ++I.Run;
    MLScanTo(cCloseStop);
}

void TVmWebEngine::MLRangeDoctypeProc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    // The sub-state is 0 before the keyword, 1 between the parts, 2 inside single quotes and 3
    // inside double quotes.
    int sub = int(ReadRangeField(2, 8));
    if (sub == 0) {
        // The keyword was checked when "<!" was scanned.
        for (int i = 0; i < 7 && L[I.Run]; ++i)
            ++I.Run;
        I.TokenKind = MLTagName;
        WriteRangeField(2, 8, 1);
        return;
    }
    // States 2 and 3 are seen on entry when an opener interrupted a quoted identifier; the scan
    // then resumes inside the quotes, at the code below the branches.
    if (sub >= 2) {
        if (L[I.Run] == '\0') {
            WriteRangeField(2, 8, 1); // quoted identifiers do not span lines
            SetEolToken();
            return;
        }
        if (MLCheckOpener())
            return;
    } else {
        if (MLEolCheck() || MLCheckOpener())
            return;
        const char c = L[I.Run];
        if (is(c, cSpace)) {
            MLWhitespaceToken();
            return;
        }
        if (c == '>') {
            ++I.Run;
            I.TokenKind = MLTag;
            WriteRangeField(2, 8, 0);
            MLSetRange(0);
            return;
        }
        if (c == '"' || c == '\'') {
            ++I.Run;
            // A quote as the last character of the line is an error by itself, and the state stays
            // 1 because an identifier cannot continue on the next line.
            if (L[I.Run] == '\0') {
                I.TokenKind = MLError;
                return;
            }
            sub = c == '"' ? 3 : 2;
            // Stored before the opener test, so that the identifier is resumed in the right kind
            // of quotes once the embedded code is over.
            WriteRangeField(2, 8, uint32_t(sub));
            if (MLOpenerAhead()) {
                I.TokenKind = MLTagKeyValueQuoted;
                return;
            }
        } else if (is(c, cLetter)) {
            do
                ++I.Run;
            while (is(L[I.Run], cLetter));
            I.TokenKind = MLTagKey;
            return;
        } else {
            ++I.Run;
            I.TokenKind = MLError;
            return;
        }
    }
    // Inside a quoted identifier.
    const char quote = sub == 3 ? '"' : '\'';
    const char c = MLScanTo(sub == 3 ? cDQStop : cSQStop);
    I.TokenKind = c == '\0' ? MLError : MLTagKeyValueQuoted;
    if (c == quote)
        ++I.Run;
    // When the scan stopped at an opener, neither condition holds and the state is kept, as the
    // identifier is not finished.
    if (c == quote || c == '\0')
        WriteRangeField(2, 8, 1);
}

void TVmWebEngine::MLRangeCDATAProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (is(L[I.Run], cSpace)) {
        MLWhitespaceToken();
        return;
    }
    if (std::strncmp(L + I.Run, "]]>", 3) == 0) {
        I.Run += 3;
        I.TokenKind = MLTag;
        MLSetRange(0);
        return;
    }
    // Takes one character unconditionally, so a "]" that does not begin "]]>" is text and the scan
    // moves on. "a]b]]>" gives "a", "]b" and the tag token "]]>".
    ++I.Run;
    MLScanTo(cCdataStop);
    I.TokenKind = MLText;
}

// Chooses what follows a tag, and must be called with Run just past the ">". Script and style
// content goes to its own language if that language is enabled; everything else returns to text.
void TVmWebEngine::MLTagEnd()
{
    TVmWebInstance &I = *m_cur;
    const int tag = MLGetTag() - 1;
    // A closing tag has no content, nor has one with "/" right before its ">", so neither may
    // switch the language. The character at Run - 2 is the one before ">".
    if (ReadRangeBit(12) || (I.Run >= 2 && I.Line[I.Run - 2] == '/')) {
        MLSetRange(0);
        return;
    }
    if (tag == vmweb::TagStyle && I.Options.CssEmbeded) {
        SetHighlighterType(swlCss, true, true, true);
        return;
    }
    if (tag == vmweb::TagScript) {
        // Bit 28 was set while the language attribute was read. When PHP is not enabled, such a
        // script falls through to the script language check below.
        if (ReadRangeBit(28) && I.Options.PhpEmbeded) {
            I.Range &= ~vmweb::HostBitsMask;
            PhpOpen(2);
            return;
        }
        if (I.Options.EsEmbeded) {
            SetHighlighterType(swlEs, true, true, true);
            return;
        }
    }
    MLSetRange(0);
}

// Handles everything inside a tag except "=" and values. An attribute name moves to range 8, which
// comes back here when no "=" follows, so attributes without a value need no range of their own.
void TVmWebEngine::MLRangeTagKeyProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    const bool xml = I.Options.XmlMode;
    // The XML branch is complete in itself, as it has no tag or attribute tables to consult. "?>"
    // ends the tag here without a check that it began with "<?".
    if (I.Options.MLVersion == smlXml) {
        if (c == '?' && L[I.Run + 1] == '>') {
            I.Run += 2;
            I.TokenKind = MLTag;
            MLSetRange(0);
        } else if (is(c, cSpace)) {
            MLWhitespaceToken();
        } else if (c == '/') {
            if (L[I.Run + 1] == '>' && !ReadRangeBit(12)) {
                I.Run += 2;
                I.TokenKind = MLTag;
                MLSetRange(0);
            } else {
                ++I.Run;
                I.TokenKind = MLError;
            }
        } else if (c == '>') {
            ++I.Run;
            I.TokenKind = MLTag;
            MLSetRange(0);
        } else if (is(c, cLetter)) {
            do
                ++I.Run;
            while (is(L[I.Run], cName));
            I.TokenKind = MLTagKey;
            I.TokenId = -1;
            MLSetRange(8);
        } else {
            ++I.Run;
            I.TokenKind = MLError;
            MLSetRange(8);
        }
        return;
    }

    const int tag = MLGetTag() - 1;
    if (MLTagIsPI(tag)) {
        if (c == '?' && L[I.Run + 1] == '>') {
            I.Run += 2;
            I.TokenKind = MLTag;
            MLSetRange(0);
            return;
        }
        // A processing instruction should end in "?>". A bare ">" is marked as an error but still
        // returns to text, so the rest of the document is not read as attributes.
        if (c == '>') {
            ++I.Run;
            I.TokenKind = MLError;
            MLSetRange(0);
            return;
        }
    }
    if (is(c, cSpace)) {
        MLWhitespaceToken();
        return;
    }
    if (c == '/') {
        // HTML 5 also allows the slash of XML before the ">" of a void element.
        const bool slashAllowed = xml || I.Options.MLVersion == smlHtml5;
        // Accepts "/>" for empty elements and for tags outside the table: "<br/>" passes, as does
        // an inline SVG "<path/>". For "<div/>" the slash is a one-character error, and the ">" is
        // handled by the next call.
        if (!ReadRangeBit(12) && L[I.Run + 1] == '>' && slashAllowed &&
            (tag < 0 || MLTagIsEmpty(tag))) {
            I.Run += 2;
            I.TokenKind = MLTag;
            MLSetRange(0);
        } else {
            ++I.Run;
            I.TokenKind = MLError;
        }
        return;
    }
    if (c == '>') {
        ++I.Run;
        // In XML mode an empty element must end in "/>", so "<br>" gets its ">" marked. MLTagEnd
        // runs in both cases, because the tag is over.
        I.TokenKind = (xml && MLTagIsEmpty(tag)) ? MLError : MLTag;
        MLTagEnd();
        return;
    }
    if (is(c, cLetter)) {
        I.Run = skipWhile(L, I.Run + 1, cName);
        // Written for every attribute name, not just for style, so that the mark of an earlier
        // attribute cannot reach the value of a later one. MLRangeTagKeyValueProc reads it to
        // decide whether the value is CSS.
        WriteRangeBit(vmweb::MLStyleAttrNameBit,
                      I.Options.MLVersion <= smlXHtml10Frameset && I.Run - I.TokenStart == 5 &&
                          foldEqual(I.CaseFold, L + I.TokenStart, "style"));
        if (tag < 0) {
            I.TokenKind = MLTagKey;
            I.TokenId = -1;
        } else {
            I.TokenKind = uint8_t(MLAttrLookup());
            // Bit 27 says that the attribute just read on a script tag is its language attribute.
            // Each new name rewrites it, so the value check for "PHP" applies to that attribute
            // alone.
            if (tag == vmweb::TagScript)
                WriteRangeBit(27, I.TokenId == vmweb::AttrLanguage);
        }
        MLSetRange(8);
        return;
    }
    ++I.Run;
    I.TokenKind = MLError;
    MLSetRange(8);
}

// Expects "=" after an attribute name. Spaces leave the range at 8, so the "=" may stand apart
// from the name or on a later line.
void TVmWebEngine::MLRangeTagKeyEqProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    const char c = I.Line[I.Run];
    if (is(c, cSpace)) {
        MLWhitespaceToken();
        return;
    }
    if (c == '=') {
        ++I.Run;
        I.TokenKind = MLSymbol;
        MLSetRange(9);
        return;
    }
    // The range must be changed before the call, since MLRangeTagKeyProc may itself choose another
    // one, such as 0 after ">". In XML mode just the token's kind is overwritten afterwards; the
    // range it chose stands, so scanning goes on normally.
    MLSetRange(7);
    MLRangeTagKeyProc();
    if (I.Options.XmlMode && I.TokenKind != VmWebEol)
        I.TokenKind = MLError; // XML attributes need a value
}

void TVmWebEngine::MLRangeTagKeyValueProc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    const bool xml = I.Options.XmlMode;
    if (is(c, cSpace)) {
        MLWhitespaceToken();
        return;
    }
    if ((c == '"' || c == '\'') && ReadRangeBit(vmweb::MLStyleAttrNameBit) &&
        I.Options.CssEmbeded) {
        // The value is a CSS declaration list; CSS hands back at the closing quote.
        ++I.Run;
        I.TokenKind = MLTagKeyValueQuoted;
        // The order matters: the language is switched first, then the low 29 bits are cleared, and
        // the CSS range and the style bits are written last, as clearing later could wipe them.
        SetHighlighterType(swlCss, false, true, true);
        WriteRangeField(29, 0, 0);
        CssSetRange(4); // declarations: a style value has no selectors
        WriteRangeBit(vmweb::StyleAttrBit, true);
        // Records which quote opened the value, since the same one has to close it and the other
        // may appear inside.
        WriteRangeBit(vmweb::StyleAttrDQuoteBit, c == '"');
        return;
    }
    if (c == '"' || c == '\'') {
        ++I.Run;
        const int range = c == '"' ? 11 : 10;
        MLSetRange(range);
        // The range is already set, so the value continues in MLRangeTagKeyValueQuoted1Proc or
        // MLRangeTagKeyValueQuoted2Proc. Here the quote alone is the token.
        if (L[I.Run] == '\0' || MLOpenerAhead()) {
            I.TokenKind = MLTagKeyValueQuoted;
            return;
        }
        MLRangeTagKeyValueQuotedProc(c);
        return;
    }
    if (c == '>' || (xml && c == '/' && L[I.Run + 1] == '>')) {
        I.Run += c == '>' ? 1 : 2;
        I.TokenKind = MLError; // the value is missing
        MLTagEnd();
        return;
    }
    // This loop resembles MLScanTo but must also decide about "/". A slash belongs to the value,
    // so "a/b.html" is one token, except that in XML mode "/>" ends it.
    ++I.Run;
    for (;;) {
        I.Run = skipUntil(L, I.Run, cUnquotedStop);
        const char n = L[I.Run];
        if (n == '/' && !(xml && L[I.Run + 1] == '>')) {
            ++I.Run;
            continue;
        }
        if ((n == '<' || n == '{') && !MLOpenerAhead()) {
            ++I.Run;
            continue;
        }
        break;
    }
    // XML requires quotes around values, so an unquoted one is an error as a whole.
    I.TokenKind = xml ? MLError : MLTagKeyValue;
    // For a script's language attribute, compares the value with "PHP" in any case and leaves the
    // answer in bit 28 for MLTagEnd.
    if (ReadRangeBit(27)) {
        const std::string_view v = tokenText();
        WriteRangeBit(28, v.size() == 3 && foldEqual(UpperFoldTable, v.data(), "PHP"));
    }
    MLSetRange(7);
}

// Scans a quoted value from Run on. It makes no check for the line end or an opener at the start;
// its callers do that first. The range must already be 10 or 11, because an unfinished value
// returns without touching it.
void TVmWebEngine::MLRangeTagKeyValueQuotedProc(char quote)
{
    TVmWebInstance &I = *m_cur;
    I.TokenKind = MLTagKeyValueQuoted;
    // At the line end the value goes on on the next line; before an opener after PHP.
    if (MLScanTo(quote == '"' ? cDQStop : cSQStop) != quote)
        return;
    ++I.Run;
    if (ReadRangeBit(27)) {
        // The token includes its quotes, hence 5 characters for "PHP". A value split over lines or
        // by an opener does not match, as its last token lacks the opening quote.
        const std::string_view v = tokenText();
        const char *want = quote == '"' ? "\"PHP\"" : "'PHP'";
        WriteRangeBit(28, v.size() == 5 && foldEqual(UpperFoldTable, v.data(), want));
    }
    MLSetRange(7);
}

void TVmWebEngine::MLRangeTagKeyValueQuoted1Proc()
{
    // These checks are needed on resuming from MLNext, when the line may be empty or start with an
    // opener.
    if (MLEolCheck() || MLCheckOpener())
        return;
    MLRangeTagKeyValueQuotedProc('\'');
}

void TVmWebEngine::MLRangeTagKeyValueQuoted2Proc()
{
    if (MLEolCheck() || MLCheckOpener())
        return;
    MLRangeTagKeyValueQuotedProc('"');
}
