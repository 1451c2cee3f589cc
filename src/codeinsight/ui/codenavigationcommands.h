#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codenavigator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>

class EditorControl;
class IMainWindowHost;
class QMenu;
class TEditorCodeManager;
class TfrmGlobalCodeFilter;

// The main window's declaration and documentation commands: "Go to Declaration" with its
// list, the file and project declaration lists, next and previous declaration, and the
// phpDocumentor blocks of the PHP menu. They work on the active document's editor.
class TCodeNavigationCommands : public QObject
{
public:
    TCodeNavigationCommands(IMainWindowHost &host, TEditorCodeManager &manager);

    // One declaration with a word jumps at once; otherwise the list lets the user choose.
    // With follow, items are every declaration of the flags' kinds, and the list takes them
    // anew as the parse goes on while it shows.
    void GotoDeclaration(const QList<TCodeDeclaration> &items, uint8_t flags, const QString &file,
                         const QString &word, bool follow = false);
    // Opens the item's document when needed and puts the caret on the item.
    void GotoCodeItem(const TCodeDeclaration &item);
    // Every declaration of the kinds, limited to file when one is given.
    void ShowDeclarationList(uint8_t flags, const QString &file);
    bool GotoNextDeclaration(bool forward);

    // The documentation commands; with checkOnly they only tell whether they would write.
    bool InsertFunctionDoc(EditorControl *editor, bool checkOnly, bool simple);
    bool InsertClassDoc(EditorControl *editor, bool checkOnly);
    bool InsertAllFunctionDocs(EditorControl *editor, bool checkOnly, bool simple);
    bool InsertAllClassDocs(EditorControl *editor, bool checkOnly);
    // The same on the editor of every open document, in window order.
    void InsertDocsInOpenFiles(bool classes, bool simple);
    TCodeClassDocValues ClassDocValues() const;

    // Called with the list before it shows (tests set its answers here).
    std::function<void(TfrmGlobalCodeFilter &)> OnListCreated;

private:
    void CreateCommands();
    void UpdateDocumentationMenu(QMenu *menu);
    EditorControl *ActiveEditor() const;
    // A command that found nothing to do says why in the status bar.
    void tellWhenNothing(bool done, const char *why);
    // Makes editor the code manager's current one and waits for its parse (unless
    // mayWait is off: then only a finished parse counts).
    bool PrepareEditor(EditorControl *editor, bool alwaysWait, bool mayWait = true);
    // Visits the parse of editor's text as it stands (mayWait: waiting for one when a
    // change is not parsed yet, otherwise the last one); false when there is none.
    bool ReadParse(EditorControl *editor, bool mayWait,
                   const std::function<void(TCodeFileContainer *)> &visit);
    int StartKindOf(EditorControl *editor) const;
    void WriteBlocks(EditorControl *editor, const QList<TCodeDocBlock> &blocks, bool caretToBlock);
    QList<TCodeDeclaration> CollectDeclarations(uint8_t flags) const;
    int ParsedFileCount() const;
    // Gives the open list what the parse added since, and whether it is over.
    void FollowParse();

    IMainWindowHost &m_host;
    TEditorCodeManager &m_manager;
    // The declaration list while it shows a following list, and what it was filled from.
    QPointer<TfrmGlobalCodeFilter> m_openList;
    uint8_t m_openFlags = 0;
    int m_openParsed = 0;
    bool m_followEnded = false;
    QTimer m_followTimer;
    int m_followInterval = 0;
};
