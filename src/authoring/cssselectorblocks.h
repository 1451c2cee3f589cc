#pragma once

#include <QString>
#include <QStringList>

// The rule blocks of the CSS selector dialogs and of the plain "Selector"
// command: an opening text (the selector, " {", a line break and the
// indentation) that goes before the selection and a closing text (a line break
// and "}") that goes after it.
class TCssSelectorBlocks
{
public:
    struct TBlock
    {
        QString Open;
        QString Close;
    };

    // The 44 entries of every element list of the dialogs.
    static const QStringList &Elements();
    // The entries of the pseudo dialog's second list.
    static const QStringList &PseudoEntries();

    // lineBreak is the document's; indent the indentation text.
    static TBlock Simple(const QString &selector, const QString &lineBreak, const QString &indent);
    static TBlock Contextual(const QString &ancestor, const QString &element,
                             const QString &lineBreak, const QString &indent);
    // Child and sibling blocks indent with two blanks.
    static TBlock Child(const QString &parent, const QString &child, const QString &lineBreak);
    static TBlock Sibling(const QString &first, const QString &second, const QString &lineBreak);
    // A selector and its pseudo-class or pseudo-element written together
    // ("a" and ":hover" give "a:hover"); no indentation.
    static TBlock Pseudo(const QString &selector, const QString &pseudo, const QString &lineBreak);
    // The "Selector" command: the whole block as the closing text, so the
    // caret stays in front of it where the selector is typed.
    static TBlock Plain(const QString &lineBreak, const QString &indent);

    // The class dialog's selector: the element, then "." (or "#" for an id)
    // and the name when a name is given.
    static QString ClassSelector(const QString &element, const QString &name, bool id);
    // The pseudo dialog's selector after "Class" or "Id" is clicked: a class or
    // id part already typed after the element takes the chosen mark.
    static QString SwitchClassMark(const QString &selector, bool id);
};
