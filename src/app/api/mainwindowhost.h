#pragma once

#include "app/api/mainformstep.h"
#include "base/idocumentfile.h"

#include <QList>
#include <QByteArray>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EditorControl;
class IDocumentHost;
class THighlighterScheme;
class IWebHighlighters;
class TSettingsStore;
class QAction;
class QDockWidget;
class QMenu;
class QToolBar;
class QWidget;
class TSettingsStore;
struct TServices;

// What the main window offers the subsystems that plug into it. Each subsystem
// has one entry point, Register<Sub>Part(IMainWindowHost &), called once by the
// program before the window is created; through it the subsystem registers its
// services, the handlers of the window's steps, its dock panels, menus,
// actions with their shortcuts, toolbar buttons and preference pages. Menus,
// actions, toolbars and docks are found by their component names, so two parts
// asking for one name share one object.
class IMainWindowHost
{
public:
    virtual ~IMainWindowHost() = default;

    // The main window, as the parent of panels and dialogs.
    virtual QWidget *Window() = 0;
    // The services every part reaches (app/api/services.h).
    virtual TServices &Services() = 0;
    // The open documents.
    virtual IDocumentHost &DocumentHost() = 0;
    // The program's settings, read at the moment of use.
    virtual TSettingsStore &Settings() = 0;
    // The script arguments entered before, newest first ("debug_arguments.txt").
    virtual QStringList &ArgumentsHistory() = 0;
    // The declaration list's searches, newest first ("declarations_history.txt").
    virtual QStringList &DeclarationsHistory() = 0;
    // The file browser's remembered folder, first line ("filebrowser.txt"), and the
    // file list's column layout ("filelist_layout.dat"); written when the window closes.
    virtual QStringList &FileBrowserFolders() = 0;
    virtual QByteArray &FileListLayout() = 0;
    // Keeps a part's object until the window has gone: released after the
    // documents and the services, last registered first.
    virtual void Keep(std::shared_ptr<void> object) = 0;

    // Work at a moment of the window's life; handlers of one step run in the
    // order they were added.
    virtual void AddStepHandler(TMainFormStep step, std::function<void()> handler) = 0;
    // A close query answers false to refuse closing.
    virtual void AddCloseQuery(std::function<bool()> query) = 0;

    // The menu-bar menu of that name, made with the caption on the first call.
    virtual QMenu *Menu(const QString &name, const QString &caption = {}) = 0;
    // The command of that name, made on the first call; one action per command,
    // shared by its menus and toolbars, so no key is bound twice.
    virtual QAction *Action(const QString &name) = 0;
    // A command with its caption, shortcut and work, added to the end of a menu
    // (none when menu is empty).
    virtual QAction *AddAction(const QString &menu, const QString &name, const QString &caption,
                               const QKeySequence &shortcut, std::function<void()> run) = 0;
    // Work that sets commands' states (enabled, checked) from the open documents,
    // the active one and its selection, and the part's own state. It runs whenever
    // these change, before a menu of the menu bar opens and before a key reaches a
    // command, so that an item, its key and its toolbar button always agree.
    virtual void AddCommandStateHandler(std::function<void()> handler) { (void)handler; }
    // A part's own state that its commands follow has changed (a run started, a
    // project loaded): the handlers run again.
    virtual void CommandStatesChanged() {}
    // Commands that work on the active document: off while none is open.
    virtual void AddDocumentCommands(const QList<QAction *> &commands) { (void)commands; }
    // Says in the status bar, for some seconds, why a command found nothing to do:
    // where the user looks while typing, not a box to dismiss.
    virtual void ShowStatusText(const QString &text) { (void)text; }
    // The toolbar of that name, made with the caption on the first call.
    virtual QToolBar *Toolbar(const QString &name, const QString &caption = {}) = 0;
    virtual void AddToolbarButton(const QString &toolbar, QAction *action) = 0;
    // A dock panel window holding panel, by its layout name; its view action
    // goes to the "Tool Panels" menu.
    virtual QDockWidget *AddDockPanel(const QString &name, const QString &caption,
                                      QWidget *panel) = 0;
    // The same, with the panel made when it is first needed: make runs once, when
    // the dock first shows or when MakeDockPanel asks for it, and returns the panel.
    // A panel that the start does not show costs the start nothing.
    virtual QDockWidget *AddDockPanel(const QString &name, const QString &caption,
                                      std::function<QWidget *()> make) = 0;
    // Makes the panel of a dock added with a maker now, unless it is made already.
    virtual void MakeDockPanel(QDockWidget *dock) = 0;
    // A page of the preferences dialog, made by factory inside the dialog.
    virtual void AddPreferencePage(const QString &name,
                                   std::function<QWidget *(QWidget *parent)> factory) = 0;

    // The web highlighters the documents show (the editor's own lexers without).
    virtual void SetWebHighlighters(IWebHighlighters *highlighters) = 0;
    // The ones set there, or none.
    virtual IWebHighlighters *WebHighlighters() const { return nullptr; }
    // Shows in editor the documents' own highlighter that reads the scheme file
    // schemeFile ("syntax_sql.dat"), coloured by scheme instead of the file; an
    // empty or unknown schemeFile takes the editor's highlighter away. False then.
    virtual bool ShowHighlighter(EditorControl *editor, const QString &schemeFile,
                                 const THighlighterScheme &scheme)
    {
        (void)editor;
        (void)schemeFile;
        (void)scheme;
        return false;
    }
    // Serves "ftp://" and "sftp://" documents; opening is set when a document is opened
    // for the user, who may then be asked for what the address lacks (a password).
    virtual void SetRemoteDocumentFactory(
        std::function<TDocumentFilePtr(const QString &name, bool opening)> factory) = 0;

    // The file behind a local path or a remote address, loaded, saved and (as a
    // folder) listed the way documents do it; none when the name does not parse.
    virtual TDocumentFilePtr DocumentFile(const QString &name) = 0;
    // Opens a document by local path or remote address, as File > Open does.
    virtual void OpenDocument(const QString &name) = 0;
    // The active document's file name without its folder; empty without a document.
    virtual QString ActiveDocumentName() = 0;
    // Writes the active document into file. With saveAs the document's file is file once
    // the write has ended; otherwise the document keeps its own. False when nothing started.
    virtual bool SaveActiveDocumentTo(const TDocumentFilePtr &file, bool saveAs) = 0;
};
