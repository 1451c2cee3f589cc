/*
 * Keeps caret and scroll places in a table keyed by document until the window of that document
 * appears. Restore fills the table, windowCreated takes out one entry per new window and applies
 * it, and a failed open drops its entry. Places reads the live editors and falls back on the
 * table. Restore has to run before the windows are created, as the signal is not repeated for
 * windows already there.
 */
#include "app/ui/openedplaceskeeper.h"

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "platform/ui/editorcontrol.h"

TOpenedPlacesKeeper::TOpenedPlacesKeeper(TDocumentTabs *documents)
    : QObject(documents)
    , m_documents(documents)
{
    setObjectName(QStringLiteral("OpenedPlacesKeeper"));
    connect(documents, &TDocumentTabs::DocumentWindowCreated, this,
            &TOpenedPlacesKeeper::windowCreated);
    // Without this, opening the file later for another reason would still move its caret to the
    // old place.
    connect(documents, &TDocumentTabs::OpenFailed, this,
            [this](const QString &name) { m_waiting.remove(TDocumentTabs::DocumentKey(name)); });
}

void TOpenedPlacesKeeper::Restore(const QList<TOpenedPlace> &places)
{
    m_waiting.clear();
    m_active.clear();
    m_activeForm = nullptr;
    for (const TOpenedPlace &place : places) {
        const QString key = TDocumentTabs::DocumentKey(place.Name);
        // When a name comes twice, the later place replaces the earlier one.
        m_waiting.insert(key, place);
        if (place.Active)
            m_active = key;
    }
}

void TOpenedPlacesKeeper::windowCreated(TMainChildForm *form)
{
    const QString key = form->GetDocumentPath();
    const auto found = m_waiting.constFind(key);
    if (found == m_waiting.constEnd())
        return;
    // Copied first, because erasing the entry invalidates the iterator.
    const TOpenedPlace place = *found;
    m_waiting.erase(found);
    EditorControl *editor = form->EditMemo;
    const int lines = editor->lineCount();
    const int line = qBound(0, place.Line, qMax(0, lines - 1));
    // Columns are bytes of the UTF-8 text, so the limit is the byte length, not the number of
    // characters.
    const int column = qBound(0, place.Column, int(editor->lineUtf8(line).size()));
    editor->setCaret(line, column);
    // The caret is put first: putting it scrolls it into view.
    editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                          editor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                                qBound(0, place.TopLine, qMax(0, lines - 1))));
    // The pointer turns null when that window is closed, and later windows then bring nothing to
    // the front.
    if (key == m_active)
        m_activeForm = form;
    // The windows of the documents behind it appear later and come in front as they do:
    // the one that was in front goes back there each time.
    if (m_activeForm && m_documents->currentWidget() != m_activeForm)
        m_documents->setCurrentWidget(m_activeForm);
}

QList<TOpenedPlace> TOpenedPlacesKeeper::Places(const QStringList &names) const
{
    QList<TOpenedPlace> places;
    const TMainChildForm *front = m_documents->ActiveDocument();
    for (const QString &name : names) {
        const QString key = TDocumentTabs::DocumentKey(name);
        TOpenedPlace place;
        if (TMainChildForm *form = m_documents->DocumentByPath(name)) {
            const EditorControl *editor = form->EditMemo;
            place.Line = editor->caretLine();
            place.Column = editor->caretColumn();
            // Stored as a document line, the reverse of the conversion in windowCreated, so folded
            // or wrapped lines do not shift it.
            place.TopLine = int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                      editor->firstVisibleLine()));
            place.Active = form == front;
        } else if (const auto waiting = m_waiting.constFind(key); waiting != m_waiting.constEnd()) {
            place = *waiting;
            // The mark of the last run no longer counts; the document in front now carries it.
            place.Active = false;
        } else {
            // Neither open nor waiting: the name is left out, so the result can be shorter than
            // the list of names.
            continue;
        }
        place.Name = name;
        places.append(place);
    }
    return places;
}
