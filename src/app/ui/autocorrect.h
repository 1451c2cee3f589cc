#pragma once

#include "app/document/autocorrectlist.h"

#include <QObject>
#include <QPointer>

class EditorControl;

// Auto-correction of one editor: when a word is finished while typing (a character
// that cannot be part of a word is typed), a word that has an entry is replaced by
// its correction.
class TAutoCorrect : public QObject
{
    Q_OBJECT
public:
    explicit TAutoCorrect(EditorControl *editor);

    TAutoCorrectList &List() { return m_list; }
    bool LoadFromFile(const QString &path) { return m_list.LoadFromFile(path); }

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Enabled() const { return m_enabled; }
    // ascoIgnoreCase, ascoMaintainCase
    void SetOptions(const TAutoCorrectList::Options &options) { m_options = options; }
    TAutoCorrectList::Options Options() const { return m_options; }
    // ascoCorrectOnMouseDown: a click also finishes the word the caret stands behind.
    void SetCorrectOnMouseDown(bool on) { m_onMouseDown = on; }
    bool CorrectOnMouseDown() const { return m_onMouseDown; }

    // Corrects the word that ends at the caret; true when something was replaced.
    bool CorrectAtCaret();
    // Corrects the whole text in one undo step; the caret stays where it was.
    // False when nothing needed correcting.
    bool CorrectAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void characterTyped(int character);
    bool correctBefore(int line, int byteColumn);

    QPointer<EditorControl> m_editor;
    TAutoCorrectList m_list;
    TAutoCorrectList::Options m_options;
    bool m_enabled = true;
    bool m_onMouseDown = false;
};
