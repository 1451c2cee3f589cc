#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>

struct TDraggedFileItem;

class EditorControl;
class TMainChildForm;
class TMainForm;
class QDropEvent;
class QMimeData;

// Files dropped on the main window or on a document's editor. With no document
// open each file opens; otherwise a picture becomes a reference in the active
// document at the drop point (an img element with its size, or a url() in a
// style sheet), and other files open or, with "Insert as a link" chosen, become
// a reference too: on the editor a link ("<a href=...>name</a>"), elsewhere a
// picture reference without a size. Items dragged out of a file tree onto the
// editor go the same way; a folder or other item gives its name.
class TFileDrop : public QObject
{
    Q_OBJECT
public:
    explicit TFileDrop(TMainForm *form);

    // The local files a drag carries; empty when it carries none.
    static QStringList DroppedFiles(const QMimeData *data);
    // Handles names in order. editor and point: where the drop landed (the
    // point in the editor's viewport), or null when it was not on the active
    // document's editor.
    void DropFiles(const QStringList &names, EditorControl *editor = nullptr,
                   const QPoint &point = {});
    // Items of a file tree dropped on the active document's editor at a point of
    // its viewport.
    void DropTreeItems(const QList<TDraggedFileItem> &items, EditorControl *editor,
                       const QPoint &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchEditors();
    void insertReference(const QString &name, EditorControl *editor, const QPoint &point,
                         bool withSize, bool moveCaretFirst);
    // A file dropped on the editor, the caret already at the drop point.
    void insertDroppedFile(TMainChildForm *doc, const QString &name, const QString &folder,
                           const QString &path);
    QList<TDraggedFileItem> treeItems(const QDropEvent *drag, QObject *watched) const;

    TMainForm *m_form;
};
