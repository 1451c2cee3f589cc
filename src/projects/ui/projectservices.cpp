/*
 * Holds the projects document in memory, loads and closes one project from it, and writes the
 * document back to the settings folder. Opening the file starts a timer that writes noted changes
 * until the final save stops it. Loading first closes the current project, then scans on a worker
 * thread, reopens the recorded documents, restores bookmarks and debugger state, and emits the
 * signals last. Closing runs the other way: state is recorded into the project while it is still
 * current, and its documents close at the end. The current project is a bare pointer into the
 * document, so whatever replaces the document must also reset or look up that pointer.
 */
#include "projects/ui/projectservices.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/velmoraerror.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "debugger/api/idebuggerservices.h"
#include "platform/ui/editorcontrol.h"
#include "projects/projectbookmarks.h"
#include "projects/projectfilterclass.h"
#include "projects/projectsfile.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/ui/projectloaddialog.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace {
// The column (from 1) of each bookmark number of an editor, as far as this part
// knows it: the editor itself keeps lines only.
const char *const kBookmarkChars = "velmoraBookmarkChars";

QVariantList bookmarkChars(const EditorControl *editor)
{
    // An editor without the property yields an empty list; padding it with zeros lets callers
    // index by any bookmark number. Zero means the column is unknown.
    QVariantList chars = editor->property(kBookmarkChars).toList();
    while (chars.size() < EditorControl::kBookmarkCount)
        chars.append(0);
    return chars;
}
} // namespace

// The document starts out as a new one rather than null, so the methods that dereference it also
// work before OpenProjectsFile.
TProjectServices::TProjectServices(IMainWindowHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_projects(ProjectsFile::NewProjects())
{
    OnWarn = [this](const QString &text) {
        MessageBox::Show(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::NoButton,
                         m_host.Window(), QStringLiteral("Projects"));
    };
}

TProjectServices::~TProjectServices() = default;

IWorkspaceFrame *TProjectServices::CreateWorkspaceFrame(QWidget *parent)
{
    return new TfrmProjectWorkspace(parent);
}

void TProjectServices::OpenProjectsFile(const QString &settingsFolder)
{
    m_settingsFolder = settingsFolder;
    // A damaged file is told with the other damaged files of the start.
    ProjectsFile::TStartup startup = ProjectsFile::Open(settingsFolder, &StartupDamagedFiles());
    m_projects = std::move(startup.Projects);
    // The old document is gone with the assignment above, so a pointer into it must not survive.
    m_current = nullptr;
    m_lastProjectIdx = -1;
    m_sync.Reset(*m_projects);
    // Changes are written within a second, not only at exit: a crash keeps them.
    if (!m_syncTimer) {
        m_syncTimer = new QTimer(this);
        m_syncTimer->setInterval(500);
        connect(m_syncTimer, &QTimer::timeout, this, [this] {
            if (m_sync.NoteChanges(*m_projects, QDateTime::currentDateTime()))
                writeProjectsFile(false);
        });
    }
    m_syncTimer->start();
    if (!startup.Problems.isEmpty() && OnWarn)
        OnWarn(startup.Problems.join(QStringLiteral("\n\n")));
    emit ProjectListChanged();
}

void TProjectServices::SaveProjectsFile()
{
    if (m_syncTimer)
        m_syncTimer->stop();
    // The result is not needed here: the last write happens whether or not something changed.
    m_sync.NoteChanges(*m_projects, QDateTime::currentDateTime());
    writeProjectsFile(true);
}

void TProjectServices::writeProjectsFile(bool last)
{
    // A damaged file that could not be moved aside is not written over: the write
    // fails and the user hears of it.
    if (m_settingsFolder.isEmpty())
        return;
    const TProjectsFileSync::TResult result = m_sync.Write(
        *m_projects, QDir(m_settingsFolder).filePath(QLatin1String(ProjectsFile::kFileName)),
        m_current);
    // Merging can shift positions, so the index is looked up again from the pointer.
    if (result.Taken) {
        // Another window's projects came in: the loaded one keeps its place in the list.
        if (m_current)
            m_lastProjectIdx = m_projects->IndexOf(m_current);
        emit ProjectListChanged();
    }
    // While running, a failed write is tried again with the next change; the user
    // hears of it once, and at the end of the run.
    if (!result.Written && OnWarn && (last || !m_writeFailureTold)) {
        m_writeFailureTold = true;
        OnWarn(QStringLiteral("The projects cannot be saved: %1").arg(result.Error));
    }
    if (result.Written)
        m_writeFailureTold = false;
}

void TProjectServices::ReplaceProjects(std::unique_ptr<TXMLProjectsType> projects, int currentIndex)
{
    // Read before the old document is freed. The loaded project then continues as the entry at
    // currentIndex without a new scan; if there is none, the panel and the listeners are told that
    // no project is loaded.
    const bool hadProject = m_current != nullptr;
    m_projects = std::move(projects);
    m_current = hadProject ? m_projects->Project(currentIndex) : nullptr;
    m_lastProjectIdx = m_current ? currentIndex : -1;
    emit ProjectListChanged();
    if (hadProject && !m_current) {
        if (OnShowWorkspace)
            OnShowWorkspace(nullptr);
        emit CurrentProjectChanged(nullptr);
    }
}

int TProjectServices::ProjectCount() const
{
    return m_projects->Count();
}

// Null when there is no code insight service. It is looked up on each call, so callers must test
// the result each time.
ICodeManager *TProjectServices::codeManager() const
{
    ICodeInsightServices *insight = m_host.Services().CodeInsight;
    return insight ? insight->CodeManager() : nullptr;
}

void TProjectServices::LoadProjectAt(int index)
{
    if (TXMLProjectType *project = m_projects->Project(index))
        LoadProject(project);
}

// False only when the user cancelled. Without a code manager there is nothing to scan, which
// counts as success, and the load goes on with an empty set of project files.
bool TProjectServices::runScan(TXMLProjectType *project)
{
    ICodeManager *manager = codeManager();
    if (!manager)
        return true;
    // The filters and roots are read here, on the main thread; the worker never
    // touches the document.
    auto filter = std::make_shared<TProjectFilterClass>();
    filter->LoadFromXML(project->Filters());
    TProjectScanRequest request;
    request.Filter = filter;
    const TXMLWorkspaceItemsType childs = project->Workspace().Childs();
    for (int i = 0; i < childs.Count(); ++i) {
        const TXMLWorkspaceItemType item = childs.Item(i);
        request.Roots.append({item.ClassType(), item.Attribute(QStringLiteral("path"))});
    }
    return TProjectLoadDialog::Run(
        m_host.Window(), [manager, request] { manager->LoadProjectFiles(request); },
        [manager] { manager->SetProjectLoaded(); });
}

void TProjectServices::LoadProject(IXMLProjectType *p)
{
    auto *project = dynamic_cast<TXMLProjectType *>(p);
    // A project that is not in the present document is ignored. The wait window runs an event
    // loop, so another load request can arrive during the scan; m_loading turns it away.
    if (!project || m_projects->IndexOf(project) < 0 || m_loading)
        return;
    m_loading = true;
    // Passing false skips registering the open documents, because this method does that itself
    // once the scan has filled the code manager.
    UnloadProject(false);
    m_current = project;
    m_lastProjectIdx = m_projects->IndexOf(project);
    const QDateTime now = QDateTime::currentDateTime();
    project->SetLastOpenTime(now);
    m_loadTime = now;

    const bool done = runScan(project);
    m_loading = false;
    if (!done) {
        // Clearing the pointer first makes UnloadProject skip its recording part. Otherwise the
        // project's list of last opened files would be rewritten from an unfinished scan. The
        // project that was open before stays closed.
        m_current = nullptr;
        UnloadProject(true);
        return;
    }
    if (ICodeManager *manager = codeManager()) {
        const QStringList files = manager->GetProjectFiles();
        m_projectFiles = QSet<QString>(files.cbegin(), files.cend());
    }
    if (OnShowWorkspace)
        OnShowWorkspace(project);
    registerOpenDocuments();
    if (Sessions) {
        const TXMLLastOpenedType last = project->LastOpenedFiles();
        // The paths are copied out first, so the project's list is not being read while documents
        // open.
        QStringList paths;
        for (int i = 0; i < last.Count(); ++i)
            paths << last.Item(i);
        for (const QString &path : std::as_const(paths))
            m_host.OpenDocument(path);
    }
    for (IHostDocument *document : m_host.DocumentHost().Documents())
        if (!document->DocumentPath().isEmpty())
            RestoreBookmarks(project, document->Editor(), document->DocumentPath());
    loadDebugState(*project);
    emit ProjectListChanged();
    emit CurrentProjectChanged(project);
    CheckProjectLabel();
}

void TProjectServices::registerOpenDocuments()
{
    ICodeManager *manager = codeManager();
    if (!manager)
        return;
    IDocumentHost &documents = m_host.DocumentHost();
    for (IHostDocument *document : documents.Documents()) {
        // A document without a path is known to the code manager by its short name.
        const QString path =
            document->DocumentPath().isEmpty() ? document->ShortName() : document->DocumentPath();
        manager->AddFile(path);
        manager->AttachEditor(path, document->Editor());
        manager->EditorChanged(document->Editor());
    }
    if (IHostDocument *active = documents.ActiveDocument())
        manager->SetActiveEditor(active->Editor());
}

// Also runs with no project loaded: the recording block is skipped, but the code manager is still
// emptied. The order matters: the file list is read before ClearFiles, and the workspace is saved
// before the panel is told to show nothing.
void TProjectServices::UnloadProject(bool reregister)
{
    // Documents to close, each with a guard when it is an object that may go
    // meanwhile.
    struct TClosing
    {
        IHostDocument *Document;
        QPointer<QObject> Guard;
        bool Guarded;
    };
    QList<TClosing> closing;
    if (TXMLProjectType *project = m_current) {
        // A clock set back during the session counts as zero seconds. A project with 3600 seconds
        // recorded, loaded at 10:00 and closed at 10:05, ends with 3900; if the stored total
        // raises an error, it starts again at 300.
        const qint64 loaded = std::max<qint64>(0, m_loadTime.secsTo(QDateTime::currentDateTime()));
        try {
            project->SetTotalOpenTime(project->TotalOpenTime() + loaded);
        } catch (const EVelmoraError &) {
            project->SetTotalOpenTime(loaded);
        }
        const TXMLLastOpenedType last = project->LastOpenedFiles();
        last.Clear();
        ICodeManager *manager = codeManager();
        const QStringList files = manager ? manager->GetProjectFiles() : QStringList();
        const QSet<QString> listed(files.cbegin(), files.cend());
        for (IHostDocument *document : m_host.DocumentHost().Documents()) {
            const QString path = document->DocumentPath();
            // Only documents the code manager lists as project files are recorded and closed;
            // others, and those without a path, stay open.
            if (path.isEmpty() || !listed.contains(path))
                continue;
            last.Add(path);
            auto *object = dynamic_cast<QObject *>(document);
            closing.append({document, object, object != nullptr});
        }
        if (OnSaveWorkspace)
            OnSaveWorkspace(project);
        if (OnShowWorkspace)
            OnShowWorkspace(nullptr);
        saveDebugState(*project);
    }
    const bool hadProject = m_current != nullptr;
    m_current = nullptr;
    m_lastProjectIdx = -1;
    m_projectFiles.clear();
    if (ICodeManager *manager = codeManager())
        manager->ClearFiles();
    if (reregister) {
        registerOpenDocuments();
        RefreshProjectList();
    }
    // With reregister set, the signal goes out even if no project was current, which covers a
    // cancelled load that has already cleared the pointer.
    if (hadProject || reregister)
        emit CurrentProjectChanged(nullptr);
    // The list is taken before any closes; a document that went meanwhile is skipped.
    for (const TClosing &c : closing)
        if (!c.Guarded || c.Guard)
            m_host.DocumentHost().CloseDocument(c.Document);
    CheckProjectLabel();
}

void TProjectServices::loadDebugState(const TXMLProjectType &project)
{
    IDebuggerServices *debugger = m_host.Services().Debugger;
    if (!debugger)
        return;
    const TXMLDebugType debug = project.Debug();
    debugger->LoadFromProject(debug.Element());
    const TXMLEvaluateType evaluate = debug.Evaluate();
    const TXMLEvaluteHistoryType history = evaluate.History();
    QStringList expressions;
    for (int i = 0; i < history.Count(); ++i)
        expressions << history.Item(i).Eval();
    debugger->SetEvaluateHistory(evaluate.Item().Eval(), expressions);
}

void TProjectServices::saveDebugState(const TXMLProjectType &project)
{
    IDebuggerServices *debugger = m_host.Services().Debugger;
    if (!debugger)
        return;
    // A QDomElement is a handle to a shared node, so what the debugger writes into this copy lands
    // in the project's document.
    QDomElement debug = project.Debug().Element();
    debugger->SaveToProject(debug);
    const TXMLEvaluateType evaluate = project.Debug().Evaluate();
    evaluate.Item().SetEval(debugger->EvaluateExpression());
    const TXMLEvaluteHistoryType history = evaluate.History();
    history.Clear();
    for (const QString &expression : debugger->EvaluateHistory())
        history.Add().SetEval(expression);
}

void TProjectServices::RefreshProjectList()
{
    emit ProjectListChanged();
}

bool TProjectServices::IsInProject(const QString &documentPath) const
{
    // The path is compared as an exact string, so another spelling or letter case of the same file
    // does not match.
    return m_current && !documentPath.isEmpty() && m_projectFiles.contains(documentPath);
}

void TProjectServices::CheckProjectLabel()
{
    IHostDocument *active = m_host.DocumentHost().ActiveDocument();
    emit ActiveDocumentInProject(m_current && active && IsInProject(active->DocumentPath()));
}

QList<TWorkspaceItemRef> TProjectServices::WorkspaceItems(IXMLProjectType *p) const
{
    QList<TWorkspaceItemRef> items;
    auto *project = dynamic_cast<TXMLProjectType *>(p);
    if (!project)
        return items;
    const TXMLWorkspaceItemsType childs = project->Workspace().Childs();
    for (int i = 0; i < childs.Count(); ++i) {
        const TXMLWorkspaceItemType item = childs.Item(i);
        if (item.ClassType() != QLatin1String("TFSVirtualItem"))
            items.append({item.ClassType(), item.Attribute(QStringLiteral("path"))});
    }
    return items;
}

// Replaces the marks stored for the file with those the editor has now. The number in skipped is
// left out, and extra is added last: with marks 1, 3 and 5 set and extra 3, the order is 1, 5, 3.
// A call made during RestoreBookmarks is dropped, since it would store a half-restored set.
void TProjectServices::StoreBookmarks(IXMLProjectType *p, EditorControl *editor,
                                      const QString &fileName, int skipped, int extra)
{
    auto *project = dynamic_cast<TXMLProjectType *>(p);
    if (m_restoring || !project || !editor || fileName.isEmpty())
        return;
    QVariantList chars = bookmarkChars(editor);
    // A mark placed just now sits at the caret.
    if (extra >= 0 && extra < EditorControl::kBookmarkCount &&
        editor->bookmarkLine(extra) == editor->caretLine())
        chars[extra] = editor->caretColumn() + 1;
    editor->setProperty(kBookmarkChars, chars);
    QList<ProjectBookmarks::TBookmark> marks;
    auto add = [&](int n) {
        const int line = editor->bookmarkLine(n);
        if (line >= 0)
            marks.append({line + 1, std::max(1, chars[n].toInt()), n});
    };
    for (int n = 0; n < EditorControl::kBookmarkCount; ++n)
        if (n != skipped && n != extra)
            add(n);
    if (extra >= 0 && extra < EditorControl::kBookmarkCount && extra != skipped)
        add(extra);
    ProjectBookmarks::Store(*project, fileName, marks);
}

void TProjectServices::RestoreBookmarks(IXMLProjectType *p, EditorControl *editor,
                                        const QString &fileName)
{
    auto *project = dynamic_cast<TXMLProjectType *>(p);
    if (!project || !editor)
        return;
    m_restoring = true;
    QVariantList chars;
    // All marks are cleared first, so a file with nothing stored ends up with none.
    for (int n = 0; n < EditorControl::kBookmarkCount; ++n) {
        editor->clearBookmark(n);
        chars.append(0);
    }
    for (const ProjectBookmarks::TBookmark &b : ProjectBookmarks::Stored(*project, fileName)) {
        // Stored entries with a number outside the editor's range or a line below 1 are skipped;
        // the number also indexes chars.
        if (b.Index < 0 || b.Index >= EditorControl::kBookmarkCount || b.Line < 1)
            continue;
        editor->setBookmark(b.Index, b.Line - 1);
        chars[b.Index] = b.Char;
    }
    editor->setProperty(kBookmarkChars, chars);
    m_restoring = false;
}
