/*
 * Turns drags onto the main window or an editor into opened files or inserted text. An event
 * filter on the form and on the editors' viewports sees the drag first and tries it as file tree
 * items, then as local file URLs, and otherwise leaves it to the editor. A drop on the active
 * editor moves the caret to the drop point and goes through insertDroppedFile for files; a drop
 * elsewhere goes through OpenFile or insertReference. The handlers work on the form's active
 * document, which can change while a list of files is being opened.
 */
#include "app/ui/filedrop.h"

#include "app/document/dropinsertion.h"
#include "weblang/api/iweblanguageservices.h"
#include "app/services/services.h"
#include "base/settingsstore.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/imagesize.h"
#include "platform/ui/editorcontrol.h"
#include "projects/api/iprojectservices.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

TFileDrop::TFileDrop(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    m_form->setAcceptDrops(true);
    m_form->installEventFilter(this);
    // Editors are created along with their documents, so the filter has to be installed again
    // whenever the number of documents changes.
    connect(m_form->Documents, &TDocumentTabs::DocumentCountChanged, this,
            &TFileDrop::watchEditors);
}

void TFileDrop::watchEditors()
{
    // Installing again on a watched editor replaces the earlier filter.
    for (TMainChildForm *form : m_form->Documents->Documents())
        form->EditMemo->viewport()->installEventFilter(this);
}

// Web addresses in the list are skipped: a drag with one http URL and one file URL yields a single
// name.
QStringList TFileDrop::DroppedFiles(const QMimeData *data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            names << url.toLocalFile();
    return names;
}

// Empty unless the pointer is over the active document's viewport and the project services exist;
// eventFilter then goes on to the URL test.
QList<TDraggedFileItem> TFileDrop::treeItems(const QDropEvent *drag, QObject *watched) const
{
    TMainChildForm *active = m_form->ActiveDocument();
    IProjectServices *projects = Services().Projects;
    if (!active || watched != active->EditMemo->viewport() || !projects)
        return {};
    return projects->DraggedFileItems(drag->source());
}

bool TFileDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // A drag out of a file tree onto the editor: its selected items.
        auto *drag = static_cast<QDropEvent *>(event);
        // Tried before the URLs, so a tree drag that also carries file URLs is still handled as
        // items, including folders.
        const QList<TDraggedFileItem> items = treeItems(drag, watched);
        if (!items.isEmpty()) {
            // Reporting a copy keeps the drag's source from treating this as a move and removing
            // its original.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            if (type == QEvent::Drop)
                DropTreeItems(items, m_form->ActiveDocument()->EditMemo,
                              drag->position().toPoint());
            // True stops the event here; otherwise the editor would handle the same drag as well.
            return true;
        }
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty())
            return false; // text drags stay the editor's
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList names = DroppedFiles(drop->mimeData());
        if (names.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Stays null for a drop on the form or on another document's editor, whose coordinates
        // mean nothing in the active viewport.
        EditorControl *editor = nullptr;
        TMainChildForm *active = m_form->ActiveDocument();
        if (active && watched == active->EditMemo->viewport())
            editor = active->EditMemo;
        DropFiles(names, editor, drop->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

void TFileDrop::DropFiles(const QStringList &names, EditorControl *editor, const QPoint &point)
{
    const TSettingsStore &settings = m_form->Documents->Settings();
    TMainChildForm *active = m_form->ActiveDocument();
    if (active && editor && editor == active->EditMemo) {
        // On the editor: the caret goes to the drop point, each file lands there.
        const long pos = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                               long(point.x()), long(point.y()));
        editor->setSelectionPositions(pos, pos);
        // An opened file becomes the active document: the text still goes here.
        const QPointer<TMainChildForm> target(active);
        // target turns null if the document is destroyed while a file is opened; the remaining
        // names are then passed over.
        for (const QString &name : names) {
            const QFileInfo info(name);
            if (target)
                insertDroppedFile(target, info.fileName(), info.path(), name);
        }
        return;
    }
    // The active document is asked for again at each name. With none open, the first file is
    // opened, and a picture later in the list can then become a reference in the document that
    // opening it made active.
    for (const QString &name : names) {
        if (!m_form->ActiveDocument()) {
            m_form->OpenFile(name);
        } else if (TDropInsertion::IsPicture(name)) {
            insertReference(name, editor, point, true, false);
        } else if (settings.value(Settings::rbDropFilesOpenFiles_Checked) ||
                   !settings.value(Settings::rbDropFilesInsertAsLink_Checked)) {
            m_form->OpenFile(name);
        } else {
            insertReference(name, editor, point, false, true);
        }
    }
}

// Expects an active document, which DropFiles has checked just before. moveCaretFirst decides
// whether the language test below looks at the drop point or at the place where the caret stood.
void TFileDrop::insertReference(const QString &name, EditorControl *editor, const QPoint &point,
                                bool withSize, bool moveCaretFirst)
{
    TMainChildForm *doc = m_form->ActiveDocument();
    EditorControl *memo = doc->EditMemo;
    const auto moveCaret = [&] {
        if (editor != memo)
            return; // not dropped on the editor: the text goes to the caret
        const long pos =
            memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, point.x(), point.y());
        memo->setSelectionPositions(pos, pos);
    };
    if (moveCaretFirst)
        moveCaret();
    // Stays empty unless the document is a local file, as there is no local folder to relate the
    // picture to.
    const QString folder = doc->GetFileLocation() == TMainChildForm::flLocal
                               ? QFileInfo(doc->GetFileName()).path()
                               : QString();
    // A style sheet, or CSS at the caret of a web document (a style element or
    // attribute of a page).
    IWebLanguageServices *web = Services().WebLanguage;
    constexpr TVmWebLanguageSet kCss = 1u << 1;
    // The tests run from left to right, so the language at the caret is asked for only when the
    // document's highlighter and the editor's current one have not settled it. Without web
    // services that last test is false.
    const bool css = doc->Highlighter == QLatin1String("CSS") ||
                     DocumentHighlighters::Current(memo) == DocumentHighlighters::VmWebCSS ||
                     (web && (web->GetLanguagesAtCaret(memo, nullptr) & kCss));
    const bool xhtml = web && web->ClosesEmptyElements();
    int width = -1;
    int height = -1;
    // -1 stands for an unknown size. Both values are reset when reading fails, so a half-filled
    // pair does not reach the text.
    if (withSize && !css && !GetImageSize(name, width, height))
        width = height = -1;
    const QString text =
        TDropInsertion::Text(TDropInsertion::Reference(name, folder), css, xhtml, width, height);
    if (!moveCaretFirst)
        moveCaret();
    memo->insertAtCaret(text);
}

void TFileDrop::DropTreeItems(const QList<TDraggedFileItem> &items, EditorControl *editor,
                              const QPoint &point)
{
    TMainChildForm *active = m_form->ActiveDocument();
    // Repeated from the event filter because this method is public and can be called with another
    // editor.
    if (!active || editor != active->EditMemo)
        return;
    const long pos = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                           long(point.x()), long(point.y()));
    editor->setSelectionPositions(pos, pos);
    const QPointer<TMainChildForm> target(active);
    for (const TDraggedFileItem &item : items) {
        // Checked before each item: opening a file may have closed the document, and editor
        // belongs to it.
        if (!target)
            return;
        if (item.IsFile)
            insertDroppedFile(target, item.Name, item.Folder, item.Path);
        else
            editor->insertAtCaret(item.Name);
    }
}

// Unlike a drop beside the editor, this looks just at the link setting for files that are not
// pictures: when it is off the file is opened and doc's text stays as it is.
void TFileDrop::insertDroppedFile(TMainChildForm *doc, const QString &name,
                                  const QString &folder, const QString &path)
{
    EditorControl *memo = doc->EditMemo;
    const TSettingsStore &settings = m_form->Documents->Settings();
    const bool picture = TDropInsertion::IsPicture(name);
    if (!picture && !settings.value(Settings::rbDropFilesInsertAsLink_Checked)) {
        m_form->OpenFile(path);
        return;
    }
    const QString documentFolder = doc->GetFileLocation() == TMainChildForm::flLocal
                                       ? QFileInfo(doc->GetFileName()).path()
                                       : QString();
    QString inFolder = folder;
    // "/srv/img" and "a.png" give "/srv/img/a.png"; the root "/" keeps its single slash, and an
    // empty folder leaves the bare name.
    if (!inFolder.isEmpty() && !inFolder.endsWith(QLatin1Char('/')))
        inFolder += QLatin1Char('/');
    const QString reference = TDropInsertion::Reference(inFolder + name, documentFolder);
    QString text;
    if (picture) {
        IWebLanguageServices *web = Services().WebLanguage;
        constexpr TVmWebLanguageSet kCss = 1u << 1;
        const bool css = doc->Highlighter == QLatin1String("CSS") ||
                         DocumentHighlighters::Current(memo) == DocumentHighlighters::VmWebCSS ||
                         (web && (web->GetLanguagesAtCaret(memo, nullptr) & kCss));
        int width = -1;
        int height = -1;
        // In CSS the image is not opened at all, because the left side of the test already
        // decides.
        if (css || !GetImageSize(path, width, height))
            width = height = -1;
        text = TDropInsertion::Text(reference, css, web && web->ClosesEmptyElements(), width, height);
    } else {
        text = TDropInsertion::Link(reference, QFileInfo(path).fileName());
    }
    memo->insertAtCaret(text);
}
