/*
 * Expands a command's text in one pass, copying ordinary characters and replacing the
 * one-character markers with values from the context.
 */
#include "authoring/insertcommand.h"

QString ExpandInsertText(const char *text, const TInsertContext &context)
{
    QString result;
    // Inserted values are not scanned again, so a marker character inside one stays as it is.
    // Decoding comes first, which keeps non-ASCII letters whole.
    for (const QChar c : QString::fromUtf8(text)) {
        switch (c.unicode()) {
        case InsertText::LineBreak:
            result += context.LineBreak;
            break;
        case InsertText::Indent:
            result += context.Indentation;
            break;
        case InsertText::EmptyEnd:
            result += context.Xhtml ? QStringLiteral(" />") : QStringLiteral(">");
            break;
        case InsertText::Timestamp:
            result += context.Timestamp;
            break;
        case InsertText::TodoPrefix:
            result += context.TodoPrefix;
            break;
        case InsertText::BugPrefix:
            result += context.BugPrefix;
            break;
        default:
            result += c;
        }
    }
    return result;
}
