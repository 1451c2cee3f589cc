#pragma once

#include "app/document/autocompletelist.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>

class EditorControl;

// The template expander of one editor: the user types a template's name and
// presses the auto-completion key; the name is replaced by the template's text
// and the caret goes to its caret mark.
class TAutoComplete : public QObject
{
    Q_OBJECT
public:
    explicit TAutoComplete(EditorControl *editor);

    // The definition lines (see TAutoCompleteList::BuildLines).
    void SetAutoCompleteList(const QStringList &lines);
    QStringList AutoCompleteList() const { return m_lines; }
    // The one key that expands; an empty sequence switches the key off.
    void SetShortcut(const QKeySequence &key) { m_shortcut = key; }
    QKeySequence Shortcut() const { return m_shortcut; }

    // Expands the template whose name ends at the caret; false when none does.
    bool Execute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<EditorControl> m_editor;
    QStringList m_lines;
    QList<TAutoCompleteList::Item> m_items;
    QKeySequence m_shortcut{QStringLiteral("Ctrl+J")};
};
