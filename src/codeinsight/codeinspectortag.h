#pragma once

#include "weblang/vmwebtokenizer.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class TVmWebBase;

// One attribute row of the inspector: the name as the engine's table spells it, and the
// value the tag has (empty when it has none).
struct TCodeInspectorRow
{
    QString Name;
    QString Value;
};

// A text change: the bytes from the start to the end position become Text. Lines and byte
// columns count from 0.
struct TCodeInspectorEdit
{
    int StartLine = 0;
    int StartColumn = 0;
    int EndLine = 0;
    int EndColumn = 0;
    QString Text;
};

// The complete HTML start tag at the caret, with its attribute values decoded, and the
// edits that set or remove one of them. Works on any lines with the document's web
// highlighter, so the editor and tests read tags alike.
class TCodeInspectorTag
{
public:
    // Looks for the tag from 20 lines above the caret (1-based byte column and line).
    // False, and nothing found, outside a start tag, in a closing or unknown tag, or in
    // a tag whose attributes do not all read as name="value" up to its end.
    bool Read(const TVmWebLines &lines, TVmWebBase *highlighter, TVmWebPoint caret);
    bool Found() const { return TagId >= 0; }

    // The attributes that tag TagId allows in the markup dialect, in the engine's table
    // order: names beginning with "on" in events, the others in attributes.
    void Rows(int dialect, QList<TCodeInspectorRow> &events,
              QList<TCodeInspectorRow> &attributes) const;

    // The edit that gives the attribute (any letter case) this value: the value rewritten
    // when the tag has it, the attribute with the blanks before it removed for an empty
    // value, or added before the tag's end. False when there is nothing to change.
    bool WriteBack(const TVmWebLines &lines, TVmWebBase *highlighter, const QString &name,
                   const QString &value, TCodeInspectorEdit &edit) const;

    // Every character reference: numeric ones, the XML five and named ones. Unknown
    // names stay as they stand.
    static QString DecodeValue(const QString &value);
    // For a double-quoted value: "&", "<", ">" and both quotes as references. A reference
    // the decoder does not know stays, so it is never escaped a second time.
    static QString EncodeValue(const QString &value);
    // Names beyond the built-in few (the windows set the full table); empty when unknown.
    static std::function<QString(const QString &name)> NamedEntity;

    QString TagName;
    int TagId = -1;
    TVmWebPoint TagPos;            // the tag name's 1-based byte column and line
    int StartLine = 1;             // where the walks begin
    QMap<QString, QString> Values; // by lower-case name

private:
    struct TAttribute
    {
        QString Name;
        TVmWebPoint NamePos;
        TVmWebPoint ValueStart; // 1-based; the end is the first byte after the value
        TVmWebPoint ValueEnd;
        QString Value; // as written, without quotes
    };
    // Walks the attributes after the tag name; true when the tag's end was reached, whose
    // position then is in end.
    bool ReadAttributes(const TVmWebLines &lines, TVmWebBase *highlighter,
                        QList<TAttribute> &attributes, TVmWebPoint &end) const;
};
