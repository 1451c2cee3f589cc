/*
 * Connects the search engine to the main window: menus, toolbar box, find window, results panel
 * and remote files. The constructor fills the engine's callbacks, through which it asks for
 * documents, confirmations and remote data. Requests from the find window go through
 * RunSearchRequest, F3 and the toolbar box through FindAgain; both read the engine's Settings,
 * which the find window edits in place. Long work runs on a thread started by runWorker, while
 * remote file actions are sent back to the main thread and waited for.
 */
#include "tools/ui/searchcommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/damagedfiles.h"
#include "base/frmconstants.h"
#include "base/safefile.h"
#include "base/settingsstore.h"
#include "base/userfiles.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "platform/ui/editorcontrol.h"
#include "projects/api/iprojectservices.h"
#include "tools/ui/frmsearchreplace.h"
#include "tools/ui/searchconfirmdialog.h"
#include "tools/ui/searcheditoradapter.h"
#include "tools/ui/searchopenfile.h"
#include "tools/ui/searchresultspanel.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace {
// frmConstants may be null, in which case the built-in caption is used.
QString text(TfrmConstants::Label label)
{
    return frmConstants ? frmConstants->Text(label) : TfrmConstants::BaseCaption(label);
}

// One piece of remote work that the search's worker hands to the main thread,
// where the file items run their actions, and waits for.
struct TRemoteCall
{
    // Guards the fields below, which the main thread writes in finish and the worker reads.
    QMutex lock;
    QWaitCondition ended;
    bool finished = false;
    bool ok = false;
    QString error;
    QByteArray data;
    QStringList names;

    void finish(bool success, const QString &why, const QByteArray &bytes = {},
                const QStringList &listed = {})
    {
        {
            // The results and the finished flag change under one lock, so a waiter that sees
            // finished also sees the complete data. The inner block releases the lock before the
            // wake-up, and the woken thread can take it at once.
            QMutexLocker locker(&lock);
            ok = success;
            error = why;
            data = bytes;
            names = listed;
            finished = true;
        }
        ended.wakeAll();
    }
};

// Runs start on context's (the main) thread and waits until the call has
// finished; a cancelled search stops waiting.
bool awaitRemote(QObject *context, const std::atomic<bool> &cancelled,
                 const std::shared_ptr<TRemoteCall> &call,
                 std::function<void(const std::shared_ptr<TRemoteCall> &)> start)
{
    // Called on the main thread itself, a queued start would never run while this function blocks.
    // So start is called directly and the event loop is turned in slices of up to 20 ms until the
    // call has finished or the search is cancelled.
    if (QThread::currentThread() == context->thread()) {
        // No worker: the actions' ends come through this thread's event loop.
        start(call);
        while (!cancelled) {
            {
                QMutexLocker locker(&call->lock);
                if (call->finished)
                    return call->ok;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return false;
    }
    // The call is held by a shared pointer because a cancelled worker may leave first; the main
    // thread can then still finish it without touching freed memory.
    QMetaObject::invokeMethod(
        context, [call, start = std::move(start)] { start(call); }, Qt::QueuedConnection);
    QMutexLocker locker(&call->lock);
    // Testing finished under the lock before waiting covers a call that ended before the worker
    // got here, whose wake-up would otherwise be missed.
    while (!call->finished) {
        if (cancelled) {
            call->error = QStringLiteral("cancelled");
            return false;
        }
        // The wait ends after 100 ms at the latest so that the cancelled flag is looked at again.
        // runWorker depends on this: after a cancel it blocks the main thread in thread->wait(),
        // where no remote action can finish any more.
        call->ended.wait(&call->lock, 100);
    }
    return call->ok;
}

// The name as the results show it: an address without its password.
QString withoutPassword(const QString &name)
{
    // Traced with a name whose "://" is at 3, the user's colon at 7, the "@" at 9 and the path's
    // slash at 11: left(7) keeps everything up to the user name and mid(9) goes on from the "@".
    // Names without "://" are local and stay as they are.
    const int scheme = int(name.indexOf(QLatin1String("://")));
    if (scheme < 0)
        return name;
    const int pathStart = int(name.indexOf(QLatin1Char('/'), scheme + 3));
    // The search runs backwards from the path's start, so an "@" in a folder or file name is not
    // taken for the end of the user part. Without a path it starts at the end of the name.
    const int at = int(name.lastIndexOf(QLatin1Char('@'), pathStart < 0 ? -1 : pathStart));
    if (at <= scheme)
        return name;
    const int colon = int(name.indexOf(QLatin1Char(':'), scheme + 3));
    // A colon after the "@" belongs to a port, not to a password.
    if (colon < 0 || colon > at)
        return name;
    return name.left(colon) + name.mid(at);
}
} // namespace

// The results panel is described by a function and not created here; m_results makes it when Get()
// first needs it. The members m_engine and m_results hold callbacks that capture this, so the
// object must stay at its address.
TSearchCommands::TSearchCommands(IMainWindowHost &host)
    : m_host(host)
    , m_results(host, QStringLiteral("frmSearchResults"), QStringLiteral("Search Results"), [this] {
        auto *panel = new TfrmSearchResults(m_host.Window());
        panel->OnOpen = [this](const QString &fileName, int line) {
            m_host.DocumentHost().OpenFileAtLine(fileName, line);
        };
        return panel;
    })
{
    // Without an active document doc stays untouched.
    m_engine.OnGetCurrentDoc = [this](TVmWebSearchEngine::TSearchEngineCurrentDoc &doc) {
        if (IHostDocument *d = m_host.DocumentHost().ActiveDocument()) {
            doc.FileName = documentName(d);
            doc.Edit = adapter(d);
        }
    };
    m_engine.OnGetAllDocs = [this](const TVmWebSearchEngine::TSearchEngineAddDoc &add) {
        for (IHostDocument *d : m_host.DocumentHost().Documents())
            add(documentName(d), adapter(d));
    };
    // The code manager's list of the loaded project's files.
    m_engine.OnGetProjectFiles = [this](QStringList &files) {
        // Both the service and its manager can be null, and files then stays as the engine passed
        // it.
        if (ICodeInsightServices *code = m_host.Services().CodeInsight)
            if (ICodeManager *manager = code->CodeManager())
                files = manager->GetProjectFiles();
    };
    m_engine.OnNoMatch = [this](const QString &message) {
        QApplication::beep();
        tell(message);
    };
    m_engine.OnConfirmReplace = [this](ISearchEditor *edit, const QString &found) {
        TConfirmReplaceDialog dialog(MessageBox::Owner(m_host.Window()));
        // Below the hit (it is selected), so that the hit stays in sight.
        auto *adapted = dynamic_cast<TSearchEditorAdapter *>(edit);
        if (EditorControl *e = adapted ? adapted->Editor() : nullptr) {
            // Scrolling comes first, as the positions read afterwards are valid only for the final
            // view. SCI_SCROLLRANGE favours its second position, here the start of the hit, if the
            // whole hit does not fit.
            const long start = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
            e->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE,
                             e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), start);
            const int top =
                int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, start));
            const long line = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
            const int height = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
            // Two screen heights are passed: the lower edge of the hit's line and its upper edge.
            // With top 40 and a line height of 16 these are 56 and 40 in the viewport, mapped to
            // the screen.
            dialog.SetReplaceText(found, e->viewport()->mapToGlobal(QPoint(0, top + height)).y(),
                                  e->viewport()->mapToGlobal(QPoint(0, top)).y());
        } else {
            dialog.SetReplaceText(found);
        }
        switch (dialog.exec()) {
        case TConfirmReplaceDialog::Yes:
            return TVmWebSearchEngine::TReplaceAnswer::Yes;
        case TConfirmReplaceDialog::No:
            return TVmWebSearchEngine::TReplaceAnswer::No;
        case TConfirmReplaceDialog::All:
            return TVmWebSearchEngine::TReplaceAnswer::All;
        // Closing the dialog in any other way counts as Cancel, so nothing is replaced without a
        // clear answer.
        default:
            return TVmWebSearchEngine::TReplaceAnswer::Cancel;
        }
    };
    m_engine.OnRunWorker = [this](const std::function<void()> &work) { runWorker(work); };
    // Remote folders: listed, read and written through the file items, never
    // a client of the search's own.
    m_engine.OnListRemoteFolder = [this](const QString &folder, bool includeSubDir,
                                         QStringList &names, QString &error) {
        auto call = std::make_shared<TRemoteCall>();
        const bool ok = awaitRemote(
            this, m_engine.Cancelled, call, [this, folder, includeSubDir](const auto &c) {
                const TDocumentFilePtr file = m_host.DocumentFile(folder);
                // Holds the folder's file item until runWorker resets the member at the end of the
                // search.
                m_remoteFolder = file;
                if (!file) {
                    // Each path has to reach finish, or the waiting side would go on until the
                    // search is cancelled.
                    c->finish(false, QStringLiteral("the address is not understood"));
                    return;
                }
                file->ListFolder(includeSubDir, this, [c, file](const TDocumentFolderListing &l) {
                    QStringList listed;
                    for (const QString &name : l.names)
                        listed << withoutPassword(name);
                    c->finish(l.done, l.error, {}, listed);
                });
            });
        // Locked again although the wait is over: after a cancel the main thread may be writing
        // these fields at this moment.
        QMutexLocker locker(&call->lock);
        names = call->names;
        error = call->error;
        return ok;
    };
    m_engine.OnReadRemoteFile = [this](const QString &name, QByteArray &data, QString &error) {
        auto call = std::make_shared<TRemoteCall>();
        // Same pattern as for the folder list, with the file's bytes as the result. The callback
        // captures file, which keeps the item alive until its load has reported.
        const bool ok = awaitRemote(this, m_engine.Cancelled, call, [this, name](const auto &c) {
            const TDocumentFilePtr file = m_host.DocumentFile(name);
            if (!file) {
                c->finish(false, QStringLiteral("the address is not understood"));
                return;
            }
            file->Load(this, [c, file](const TDocumentFileResult &r) {
                c->finish(r.done, r.error, r.data);
            });
        });
        QMutexLocker locker(&call->lock);
        data = call->data;
        error = call->error;
        return ok;
    };
    m_engine.OnWriteRemoteFile = [this](const QString &name, const QByteArray &data,
                                        QString &error) {
        auto call = std::make_shared<TRemoteCall>();
        const bool ok =
            awaitRemote(this, m_engine.Cancelled, call, [this, name, data](const auto &c) {
                const TDocumentFilePtr file = m_host.DocumentFile(name);
                if (!file) {
                    c->finish(false, QStringLiteral("the address is not understood"));
                    return;
                }
                file->Save(data, this,
                           [c, file](const TDocumentFileResult &r) { c->finish(r.done, r.error); });
            });
        QMutexLocker locker(&call->lock);
        error = call->error;
        return ok;
    };
    // File > "Files..." picks from the filtered list.
    host.DocumentHost().SetFileListChooser(
        [this](const QString &caption, const QStringList &names) {
            return TfrmOpenProjectFile::Execute(names, caption, m_host.Window());
        });

    const QString menu = QStringLiteral("Menu_Search");
    QMenu *find = host.Menu(menu, QStringLiteral("F&ind"));
    QAction *findAction =
        host.AddAction(menu, QStringLiteral("acSearchReplace"), QStringLiteral("Find..."), {},
                       [this] { ShowFindWindow(0); });
    // Both keys run the same action and so open the Find tab.
    findAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_H)});
    host.AddAction(menu, QStringLiteral("MenuItemSearchReplace"), QStringLiteral("Replace..."), {},
                   [this] { ShowFindWindow(1); });
    QAction *next = host.AddAction(menu, QStringLiteral("acSearchNext"), QStringLiteral("Next"),
                                   QKeySequence(Qt::Key_F3), [this] { FindAgain(false); });
    QAction *previous =
        host.AddAction(menu, QStringLiteral("acSearchPrev"), QStringLiteral("Previous"),
                       QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindAgain(true); });
    find->addSeparator();
    QAction *clear = host.AddAction(menu, QStringLiteral("btn_search_mark_clear"),
                                    QStringLiteral("Clear"), {}, [this] { clearMarks(false); });
    QAction *clearAll = host.AddAction(menu, QStringLiteral("btn_search_mark_clear_all"),
                                       QStringLiteral("Clear Marks in All Files"), {},
                                       [this] { clearMarks(true); });
    find->addSeparator();
    host.AddAction(menu, QStringLiteral("btnFindClearHistory"), QStringLiteral("Clear History"), {},
                   [this] { clearHistory(); });
    host.AddAction(menu, QStringLiteral("btnResetFindDialog"),
                   QStringLiteral("Reset Search Position"), {}, [this] { resetFindPosition(); });
    m_silent = host.AddAction(
        menu, QStringLiteral("btn_search_options_silent"), QStringLiteral("Silent"), {}, [this] {
            // The action's check mark is written to the settings at once; FindAgain reads the
            // setting, not the action.
            m_host.Settings().setValue(Settings::btn_search_options_silent_Checked,
                                       m_silent->isChecked());
        });
    m_silent->setCheckable(true);
    host.AddDocumentCommands({clear, clearAll, host.Action(QStringLiteral("btn_searchlist"))});
    // The mark is brought in line with the setting each time the menu opens, so a change made
    // elsewhere shows up.
    connect(find, &QMenu::aboutToShow, this, [this] {
        m_silent->setChecked(m_host.Settings().value(Settings::btn_search_options_silent_Checked));
    });

    // The toolbar's search box with its history, and its buttons.
    QToolBar *bar = host.Toolbar(QStringLiteral("ToolbarSearch"), QStringLiteral("Find"));
    m_searchList = new QComboBox(bar);
    m_searchList->setObjectName(QStringLiteral("SearchList"));
    m_searchList->setEditable(true);
    m_searchList->setInsertPolicy(QComboBox::NoInsert);
    m_searchList->setMinimumContentsLength(20);
    m_searchList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bar->addWidget(m_searchList);
    QAction *go = host.AddAction({}, QStringLiteral("btn_searchlist"), QStringLiteral("Find"), {},
                                 [this] { searchListEnter(); });
    host.AddToolbarButton(QStringLiteral("ToolbarSearch"), go);
    host.AddToolbarButton(QStringLiteral("ToolbarSearch"), previous);
    host.AddToolbarButton(QStringLiteral("ToolbarSearch"), next);
    // The search boxes complete from their history as the preference says.
    TfrmSearchReplace::SetBoxCompletion(m_searchList,
                                        host.Settings().value(Settings::chk_autocomplete_Checked));
    // The store announces each changed setting by its index; others are passed over. The find
    // window exists only while it is open, hence the test.
    connect(&host.Settings(), &TSettingsStore::changed, this, [this](int index) {
        if (index != Settings::chk_autocomplete_Checked.index)
            return;
        const bool on = m_host.Settings().value(Settings::chk_autocomplete_Checked);
        TfrmSearchReplace::SetBoxCompletion(m_searchList, on);
        if (m_findWindow)
            m_findWindow->SetHistoryCompletion(on);
    });
    // Enter searches and is consumed: the box would otherwise pass it on.
    m_searchList->lineEdit()->installEventFilter(this);
    connect(m_searchList, &QComboBox::editTextChanged, this, [this] {
        // The active document's word marker shows the text.
        IHostDocument *d = m_host.DocumentHost().ActiveDocument();
        // Climbs from the editor through its parents and triggers the first matching action found
        // below one of them. The break matters: further up, findChild would also reach the actions
        // of other documents.
        for (QObject *o = d ? d->Editor() : nullptr; o; o = o->parent())
            if (auto *mark = o->findChild<QAction *>(QStringLiteral("aWordmarkerSearch"))) {
                mark->trigger();
                break;
            }
    });
}

TfrmSearchResults *TSearchCommands::ResultsPanel()
{
    return m_results.Get();
}

// Returns false when the box is not in a toolbar, and ShowFindWindow then opens the window
// instead. A selection goes into the box only if it stays within one line, since the box holds a
// single line.
bool TSearchCommands::FocusSearchList()
{
    auto *bar = qobject_cast<QToolBar *>(m_searchList->parentWidget());
    if (!bar)
        return false;
    bar->show();
    if (IHostDocument *d = m_host.DocumentHost().ActiveDocument())
        if (d->Editor() && d->Editor()->hasSelection() &&
            !d->Editor()->selectedText().contains(QLatin1Char('\n')))
            m_searchList->setEditText(d->Editor()->selectedText());
    m_searchList->setFocus(Qt::ShortcutFocusReason);
    m_searchList->lineEdit()->selectAll();
    return true;
}

// The chooser and the find window hold callbacks that capture this object, so both are removed
// before it goes.
TSearchCommands::~TSearchCommands()
{
    m_host.DocumentHost().SetFileListChooser({});
    if (m_findWindow)
        delete m_findWindow.data();
}

bool TSearchCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of the key here; the filter sits on the line edit because
    // that is where the combo box receives its typing.
    if (event->type() == QEvent::KeyPress && watched == m_searchList->lineEdit()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchListEnter();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A document that has no file yet is known to the engine by its short name.
QString TSearchCommands::documentName(IHostDocument *document) const
{
    const QString name = document->FileName();
    return name.isEmpty() ? document->ShortName() : name;
}

// Gives one adapter per editor, made on first use. Entries whose editor is gone are dropped first,
// so the search below compares live editors only. The vector holds unique pointers, so an adapter
// handed out earlier keeps its address when the vector grows.
TSearchEditorAdapter *TSearchCommands::adapter(IHostDocument *document)
{
    EditorControl *editor = document ? document->Editor() : nullptr;
    if (!editor)
        return nullptr;
    // Adapters of closed editors go.
    std::erase_if(m_adapters, [](const auto &a) { return !a->Editor(); });
    for (const auto &a : m_adapters)
        if (a->Editor() == editor)
            return a.get();
    m_adapters.push_back(std::make_unique<TSearchEditorAdapter>(editor));
    return m_adapters.back().get();
}

bool TSearchCommands::ask(const QString &question)
{
    return MessageBox::Confirm(question, m_host.Window());
}

void TSearchCommands::tell(const QString &message, bool warning)
{
    if (warning)
        MessageBox::Warning(message, m_host.Window());
    else
        MessageBox::Information(message, m_host.Window());
}

// A missing file is normal and leaves the engine's settings as they are. A file that is damaged,
// or that Load rejects, is handed to the damaged-files list, and the settings start afresh so that
// nothing half read remains.
void TSearchCommands::LoadSettings(const QString &fileName)
{
    QString error;
    const TFileRead found = TUserFiles::Check(fileName, &error);
    if (found == TFileRead::Missing ||
        (found == TFileRead::Whole && m_engine.Settings.Load(fileName, &error))) {
        RefreshSearchList();
        return;
    }
    // Kept whole beside the new settings, and told with the start's other damaged files.
    StartupDamagedFiles().keep(fileName, error);
    m_engine.Settings = TSearchSettings();
    RefreshSearchList();
}

void TSearchCommands::SaveSettings(const QString &fileName)
{
    QString error;
    if (m_engine.Settings.Save(fileName, &error))
        return;
    // Said as the window closes, so the message stands on its own.
    MessageBox::Warning(QStringLiteral("The search settings and histories could not be saved "
                                       "to \"%1\": %2")
                            .arg(fileName, error));
}

// Signals are blocked because each change of the edit text would otherwise trigger the word marker
// in the active document.
void TSearchCommands::RefreshSearchList()
{
    const QSignalBlocker block(m_searchList);
    m_searchList->clear();
    m_searchList->addItems(m_engine.Settings.searchTextHistory);
    m_searchList->setEditText(m_engine.Settings.searchText);
}

void TSearchCommands::runEngine(int mode)
{
    // A panel not made yet has shown nothing to clear.
    if (TfrmSearchResults *panel = m_results.Made())
        panel->Clear();
    m_engine.Execute(mode);
}

// Takes the mode numbers of the find window's buttons. Next and previous go to FindAgain, which
// has its own handling of the text's end; the others run the engine once and then report.
void TSearchCommands::RunSearchRequest(int mode)
{
    if (mode == 0)
        return;
    if (mode == 5 || mode == 6) {
        FindAgain(mode == 6);
        return;
    }
    // Scopes 4 and 5 are project files and a chosen folder, which may include files that are not
    // open. Replacing there needs a yes first; scopes 0 to 3 go ahead directly.
    if (mode == 4 && m_engine.Settings.searchScope >= 4 && !confirmReplaceInFiles())
        return;
    runEngine(mode);
    const TSearchSettings &s = m_engine.Settings;
    if (!m_engine.ErrorText.isEmpty()) {
        tell(m_engine.ErrorText, true);
    } else if (mode == 2 || mode == 4) {
        // The results are the user's to see: the panel is made for them.
        if (TfrmSearchResults *panel = m_results.Get())
            panel->ShowResults(m_engine.Results(), s.searchText, s.replaceText, mode == 4);
        // An empty result gives a beep and no message, even for replace all.
        if (m_engine.Results().GetCount() == 0) {
            QApplication::beep();
        } else if (mode == 4) {
            QString message =
                QStringLiteral("Replaced %1 occurrence(s) of \"%2\" with \"%3\" in %4 document(s).")
                    .arg(m_engine.ReplacedCount)
                    .arg(s.searchText, s.replaceText)
                    .arg(m_engine.ChangedDocCount);
            if (!m_engine.ChangedDocuments.isEmpty())
                message += QStringLiteral("\n\nThese files are open: the change is in their "
                                          "documents, not saved yet:\n") +
                           m_engine.ChangedDocuments.join(QLatin1Char('\n'));
            if (!m_engine.UntouchedFiles.isEmpty())
                message += QStringLiteral("\n\nThese files were left as they were:\n") +
                           m_engine.UntouchedFiles.join(QLatin1Char('\n'));
            // Shown as a warning when some files could not be changed, otherwise as information.
            tell(message, !m_engine.UntouchedFiles.isEmpty());
        }
        // The dock is shown after each find all but brought to the front only if there are hits.
        if (mode == 2 && m_results.Dock()) {
            m_results.Dock()->show();
            if (m_engine.Results().GetCount() > 0)
                m_results.Dock()->raise();
        }
        // Editors of files just rewritten on disk notice it, background tabs too.
        if (mode == 4 && s.searchScope >= 4 && !m_engine.ChangedFiles.isEmpty())
            m_host.DocumentHost().CheckChangedOnDisk();
    }
    // The active document is asked for again, as the search may have changed it; typing then
    // continues in the editor.
    if (IHostDocument *d = m_host.DocumentHost().ActiveDocument())
        if (d->Editor())
            d->Editor()->setFocus();
}

bool TSearchCommands::confirmReplaceInFiles()
{
    // Files are rewritten on disk with no undo: find first, then say how many files
    // would change and let the user decide.
    runEngine(2);
    // Both are references into the engine, and the figures in the question come from the run just
    // made. After a yes the caller runs the engine again, which replaces these results.
    const TSearchSettings &s = m_engine.Settings;
    const TSearchEngineList &found = m_engine.Results();
    if (m_engine.ErrorText.isEmpty() && found.GetCount() > 0 &&
        ask(QStringLiteral("Replace %1 occurrence(s) of \"%2\" with \"%3\" in %4 file(s)?")
                .arg(found.TotalCount())
                .arg(s.searchText, s.replaceText)
                .arg(found.GetCount())))
        return true;
    // The error is reported here because the caller returns at once on false.
    if (!m_engine.ErrorText.isEmpty()) {
        tell(m_engine.ErrorText, true);
        return false;
    }
    // Declined, or nothing to replace: what was found stays in the results panel.
    if (TfrmSearchResults *panel = m_results.Get())
        panel->ShowResults(found, s.searchText, QString(), false);
    if (found.GetCount() == 0)
        QApplication::beep();
    if (QDockWidget *dock = m_results.Dock())
        dock->show();
    return false;
}

// Searches on from the caret in the direction of the last request, or against it if backward is
// set. Execute returns true for a miss; the user may then go on from the other end, but only once
// per call, which wrapped records.
void TSearchCommands::FindAgain(bool backward)
{
    IHostDocument *d = m_host.DocumentHost().ActiveDocument();
    if (!d)
        return;
    // Nothing searched yet: the user is asked what to find.
    if (m_engine.Settings.searchText.isEmpty()) {
        ShowFindWindow(0);
        return;
    }
    // Only an existing panel is cleared, and only for Next; Previous leaves the results standing.
    if (TfrmSearchResults *panel = m_results.Made(); panel && !backward)
        panel->Clear();
    bool wrapped = false;
    for (;;) {
        // Document and editor are looked up on each round, since the message boxes below let other
        // events run in between. Only the two current-document scopes, 1 and 2, can be continued.
        const int scope = m_engine.Settings.searchScope;
        d = m_host.DocumentHost().ActiveDocument();
        EditorControl *editor = d ? d->Editor() : nullptr;
        if ((scope != 1 && scope != 2) || !editor || editor->lineCount() == 0)
            return;
        const bool missed = m_engine.Execute(backward ? 6 : 5);
        if (!m_engine.ErrorText.isEmpty()) {
            tell(m_engine.ErrorText, true);
            return;
        }
        if (!missed)
            return;
        // A second miss after wrapping ends the search without another question, and the Silent
        // option suppresses the first one too.
        if (wrapped || m_host.Settings().value(Settings::btn_search_options_silent_Checked))
            return;
        if (!ask(text(TfrmConstants::Label::lblSearchFinish) + QLatin1Char(' ') +
                 text(TfrmConstants::Label::lblSearchAgain)))
            return;
        d = m_host.DocumentHost().ActiveDocument();
        editor = d ? d->Editor() : nullptr;
        if (!editor)
            return;
        if (m_engine.Settings.searchBackward == backward) {
            editor->setCaret(0, 0);
        } else {
            const int last = editor->lineCount() - 1;
            editor->setCaret(last, int(editor->lineUtf8(last).size()));
        }
        wrapped = true;
    }
}

// An empty box is only focused. Otherwise the text becomes the engine's search text with scope 2,
// from the caret. Both are stored in the shared settings, so the find window shows them the next
// time it loads.
void TSearchCommands::searchListEnter()
{
    const QString typed = m_searchList->currentText();
    if (typed.isEmpty()) {
        FocusSearchList();
        return;
    }
    m_engine.Settings.searchScope = 2;
    m_engine.Settings.searchText = typed;
    FindAgain(false);
    RefreshSearchList();
    if (!typed.isEmpty()) {
        // The history is pushed after the search, so the list filled by RefreshSearchList above is
        // out of date and is filled again, with the typed text put back and signals blocked.
        TSearchSettings::PushHistory(m_engine.Settings.searchTextHistory, typed);
        const QSignalBlocker block(m_searchList);
        m_searchList->clear();
        m_searchList->addItems(m_engine.Settings.searchTextHistory);
        m_searchList->setEditText(typed);
    }
}

// The old texts are remembered before the selection overwrites searchText; findWindowClosed
// restores them if no request was run. With nothing selected the search text becomes empty, and
// LoadFromSettings then offers the newest history entry.
void TSearchCommands::ShowFindWindow(int tab)
{
    // With the toolbar as the default, Find goes to the toolbar's search box.
    if (tab == 0 && m_host.Settings().value(Settings::rb_search_default_toolbar_Checked) &&
        FocusSearchList())
        return;
    TSearchSettings &s = m_engine.Settings;
    LastSearchText = s.searchText;
    LastReplaceText = s.replaceText;
    IHostDocument *d = m_host.DocumentHost().ActiveDocument();
    if (d && d->Editor())
        s.searchText = d->Editor()->selectedText();
    IProjectServices *projects = m_host.Services().Projects;
    // This call creates the window if none is open, so m_findWindow is used only after it.
    ShowSearchReplace(d != nullptr, projects && projects->CurrentProject());
    m_findWindow->SetLayout(tab);
    m_findWindow->cbSearch->setFocus();
}

// Brings an open window up to date or makes a new one. The directory is set before Bind, which
// enables the "Current directory" button by it; unsaved and remote documents have no local folder
// to offer.
void TSearchCommands::ShowSearchReplace(bool documentOpen, bool projectLoaded)
{
    // A window closing now is no longer the open one.
    TfrmSearchReplace *form = TfrmSearchReplace::Instance();
    const bool made = !form;
    if (made) {
        form = new TfrmSearchReplace(m_host.Window());
        m_findWindow = form;
        form->cbCloseDialog->setChecked(m_host.Settings().value(Settings::cbCloseDialog_Checked));
        form->OnClosed = [this](TfrmSearchReplace *f) { findWindowClosed(f); };
        IHostDocument *d = m_host.DocumentHost().ActiveDocument();
        if (d && !d->FileName().isEmpty() && !d->IsRemote())
            form->CurrentDirectory = QFileInfo(d->FileName()).absolutePath();
    }
    form->Bind(&m_engine.Settings, documentOpen, projectLoaded,
               [this](int mode) { RunSearchRequest(mode); });
    form->LoadFromSettings();
    form->SetHistoryCompletion(m_host.Settings().value(Settings::chk_autocomplete_Checked));
    // A window already on the screen keeps the place the user gave it.
    if (form->isVisible())
        return;
    placeFindWindow(form);
    form->show();
    form->raise();
    form->activateWindow();
}

// adjustSize comes first because centring needs the final size. A 400 by 300 window over a main
// window centred at 960, 540 goes to 760, 390.
void TSearchCommands::placeFindWindow(TfrmSearchReplace *form)
{
    form->adjustSize();
    QWidget *main = m_host.Window();
    const QString top = m_host.Settings().value(Settings::edt_search_pos_top_Text);
    const QString left = m_host.Settings().value(Settings::edt_search_pos_left_Text);
    bool okTop = false;
    bool okLeft = false;
    // An empty or unreadable setting fails toInt, and the window is centred. So is a stored corner
    // outside the main window's present screen, for instance after a monitor was removed.
    const QPoint stored(left.toInt(&okLeft), top.toInt(&okTop));
    QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (okTop && okLeft && screen && screen->availableGeometry().contains(stored)) {
        form->move(stored);
        return;
    }
    const QRect frame = main->frameGeometry();
    form->move(frame.center() - QPoint(form->width() / 2, form->height() / 2));
}

// Runs from the window's closeEvent, while its controls still exist. The toolbar list takes over
// the window's search history but keeps the text typed in the toolbar, with signals blocked to
// leave the word marker alone.
void TSearchCommands::findWindowClosed(TfrmSearchReplace *form)
{
    const QSignalBlocker block(m_searchList);
    const QString typed = m_searchList->currentText();
    m_searchList->clear();
    for (int i = 0; i < form->cbSearch->count(); ++i)
        m_searchList->addItem(form->cbSearch->itemText(i));
    m_searchList->setEditText(typed);
    // A selection put into the search text does not outlive a window closed
    // without searching.
    if (!form->RequestRun()) {
        m_engine.Settings.searchText = LastSearchText;
        m_engine.Settings.replaceText = LastReplaceText;
    }
    TSettingsStore &settings = m_host.Settings();
    // x() and y() include the window frame, as move() does, so the saved corner can be given back
    // unchanged.
    settings.setValue(Settings::edt_search_pos_top_Text, QString::number(form->y()));
    settings.setValue(Settings::edt_search_pos_left_Text, QString::number(form->x()));
    settings.setValue(Settings::cbCloseDialog_Checked, form->cbCloseDialog->isChecked());
}

// Asks before clearing. Documents without an editor have no adapter and are skipped.
void TSearchCommands::clearMarks(bool all)
{
    const QString question = text(all ? TfrmConstants::Label::lblSearchClearMarksDocAll
                                      : TfrmConstants::Label::lblSearchClearMarksDoc);
    IHostDocument *active = m_host.DocumentHost().ActiveDocument();
    if (!active || !ask(question))
        return;
    const QList<IHostDocument *> documents =
        all ? m_host.DocumentHost().Documents() : QList<IHostDocument *>{active};
    for (IHostDocument *d : documents)
        if (TSearchEditorAdapter *a = adapter(d))
            a->ClearSearchMarks();
}

// Empties the search and replace texts and their histories; folders and masks keep theirs.
void TSearchCommands::clearHistory()
{
    if (!ask(text(TfrmConstants::Label::lblClearSearchHistory)))
        return;
    TSearchSettings &s = m_engine.Settings;
    s.searchTextHistory.clear();
    s.replaceTextHistory.clear();
    s.searchText.clear();
    s.replaceText.clear();
    RefreshSearchList();
}

// Empty strings do not parse as numbers, so placeFindWindow falls back to the centre, at once for
// an open window.
void TSearchCommands::resetFindPosition()
{
    m_host.Settings().setValue(Settings::edt_search_pos_top_Text, QString());
    m_host.Settings().setValue(Settings::edt_search_pos_left_Text, QString());
    if (TfrmSearchReplace *form = TfrmSearchReplace::Instance())
        placeFindWindow(form);
}

// Runs work on a thread of its own and returns only when it has ended, so callers can treat it as
// a plain call. A modal box keeps the main thread's event loop turning meanwhile, which the queued
// remote actions need.
void TSearchCommands::runWorker(const std::function<void()> &work)
{
    // Above the window the request came from (the find window stays on top), as its
    // child: on the heap, since that window may go while the box shows.
    QPointer<QProgressDialog> wait = new QProgressDialog(MessageBox::Owner(m_host.Window()));
    wait->setObjectName(QStringLiteral("SearchWaitDialog"));
    wait->setWindowTitle(QStringLiteral("Velmora"));
    wait->setLabelText(QStringLiteral("Search/Replace in progress. Please wait..."));
    wait->setCancelButtonText(QStringLiteral("Cancel"));
    // An empty range shows a busy bar, as the amount of work is unknown. Automatic closing and
    // resetting are off, so the box goes only when the thread ends, on Cancel, or with its window.
    wait->setRange(0, 0);
    wait->setModal(true);
    wait->setMinimumDuration(0);
    wait->setAutoClose(false);
    wait->setAutoReset(false);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    // Capturing elapsed by reference works because the timer is declared after it and is destroyed
    // first. With the box as context, the connection ends if the box is deleted.
    connect(&tick, &QTimer::timeout, wait, [box = wait.data(), &elapsed] {
        box->setLabelText(QStringLiteral("Search/Replace in progress. Please wait...\n%1 s")
                              .arg(elapsed.elapsed() / 1000));
    });
    tick.start(1000);
    connect(wait, &QProgressDialog::canceled, this, [this] { m_engine.CancelSearch(); });
    std::unique_ptr<QThread> thread(QThread::create(work));
    // The signal comes from the worker thread and is queued to the main one. If the thread ends
    // just after the test below, the call waits in the queue and closes the box once exec() runs.
    connect(thread.get(), &QThread::finished, wait, [box = wait.data()] { box->done(0); });
    thread->start();
    // The window shows until the worker has ended; the main thread stays live.
    if (!thread->isFinished())
        wait->exec();
    // A box that went with its window no longer shows the search: it stops.
    if (!wait)
        m_engine.CancelSearch();
    // Needed after a cancel too, since the box closes before the worker has stopped, and the
    // thread object must not be destroyed while it runs.
    thread->wait();
    // The pointer is null if the box went with its window; deleting null does nothing.
    delete wait.data();
    m_remoteFolder.reset();
}
