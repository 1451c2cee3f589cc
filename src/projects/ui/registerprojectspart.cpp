#include "projects/ui/registerprojectspart.h"

#include "app/api/deferredpanel.h"
#include "app/api/documenthost.h"
#include "app/api/mainformstep.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "platform/ui/editorcontrol.h"
#include "projects/projectmanagermodel.h"
#include "projects/shellimageloader.h"
#include "projects/ui/frmeditproject.h"
#include "projects/ui/frmprojectconfiguration.h"
#include "projects/ui/frmprojecttodobug.h"
#include "projects/ui/frmprojectwizard.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/ui/projectcommands.h"
#include "projects/ui/projectservices.h"
#include "projects/workspacewatch.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/ui/frmtaskqueuedialog.h"
#include "remotefs/ui/remotecommands.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>

#include <memory>

namespace {
// The names, or the paths, of the selected workspace items at the caret of the
// active document, one a line; virtual folders have neither.
void insertWorkspaceNames(IMainWindowHost &host, TfrmProjectWorkspace *panel, bool fullPath)
{
    IHostDocument *document = host.DocumentHost().ActiveDocument();
    EditorControl *editor = document ? document->Editor() : nullptr;
    if (!editor)
        return;
    // The document's own line break, so that a file keeps one kind of them.
    const QString lineBreak = editor->eolMode() == QsciScintilla::EolWindows
                                  ? QStringLiteral("\r\n")
                              : editor->eolMode() == QsciScintilla::EolMac ? QStringLiteral("\r")
                                                                           : QStringLiteral("\n");
    bool first = true;
    for (const IFSBaseItem &item : panel->SelectedItemsInOrder()) {
        const auto file = FSSupports<TFSFileBase>(item);
        if (!file)
            continue;
        const QString text = fullPath ? file->GetPath() : item->GetName();
        editor->insertAtCaret(first ? text : lineBreak + text);
        first = false;
        editor->setFocus();
    }
}
} // namespace

// The workspace panel with the window's own entries on its toolbar.
TfrmProjectWorkspace *makeWorkspacePanel(IMainWindowHost &host, TProjectCommands *commands,
                                         TWorkspaceWatch *watch)
{
    auto *panel = new TfrmProjectWorkspace;
    panel->setObjectName(QStringLiteral("frmWorkspace"));
    // Files open as documents: local ones by path, remote ones by their address.
    panel->OnOpen = [&host](const QList<IFSBaseItem> &files) {
        for (const IFSBaseItem &item : files) {
            const auto file = FSSupports<TFSFileBase>(item);
            if (!file)
                continue;
            if (auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get())) {
                const TFSFtpSettings s = remote->GetConnection()->GetSettings();
                host.OpenDocument(QStringLiteral("ftp://%1@%2:%3%4")
                                      .arg(s.UserName, s.Host)
                                      .arg(s.Port ? s.Port : 21)
                                      .arg(file->GetPath()));
            } else {
                host.OpenDocument(file->GetPath());
            }
        }
    };
    panel->OnAction = [](const IFSAction &action) { TFrmTaskQueueDialog::ShowAction(action, 250); };
    // "Upload file": the active document copied into a linked remote folder, by the
    // window's remote commands.
    panel->acUploadActiveDocument->setText(QStringLiteral("Upload file"));
    panel->acSplitFileList->setText(QStringLiteral("Split"));
    panel->SetUploadActiveDocument([&host] { return !host.ActiveDocumentName().isEmpty(); },
                                   [&host](const IFSBaseItem &folder) {
                                       if (auto *remote =
                                               host.Window()->findChild<TRemoteCommands *>())
                                           remote->UploadActiveDocumentInto(folder);
                                   });
    panel->barTop->addSeparator();
    panel->barTop->addAction(commands->btnProjectManager);
    auto *insert = new QAction(QStringLiteral("Insert"), panel);
    insert->setObjectName(QStringLiteral("acInsert"));
    auto *insertMenu = new QMenu(panel);
    insertMenu->setObjectName(QStringLiteral("pmInsert"));
    QAction *insertName = insertMenu->addAction(QStringLiteral("Insert filename"));
    insertName->setObjectName(QStringLiteral("acInsertFilename"));
    QObject::connect(insertName, &QAction::triggered, panel,
                     [&host, panel] { insertWorkspaceNames(host, panel, false); });
    QAction *insertPath = insertMenu->addAction(QStringLiteral("Insert full filename"));
    insertPath->setObjectName(QStringLiteral("acInsertFullFilename"));
    QObject::connect(insertPath, &QAction::triggered, panel,
                     [&host, panel] { insertWorkspaceNames(host, panel, true); });
    insert->setMenu(insertMenu);
    panel->barTop->addAction(insert);
    panel->barTop->addAction(commands->btnProjectFiles);
    panel->OnWatchChanged = [watch] { watch->ScheduleRebuild(); };
    return panel;
}

namespace {
// The project's to-do and bug comments; reloadPending when a parse ended before
// it was made, so that it rebuilds once it shows.
TfrmProjectTodoBug *makeTodoBugPanel(IMainWindowHost &host, bool reloadPending)
{
    auto *todo = new TfrmProjectTodoBug;
    todo->EnumUserItems = [&host](const std::function<void(const IFileItemsNode &)> &add) {
        ICodeInsightServices *insight = host.Services().CodeInsight;
        if (!insight)
            return;
        insight->CodeManager()->EnumUserItems(
            [&add](const QString &fileName, const QList<TUserItemEntry> &items) {
                auto node = std::make_shared<TFileItemsNode>(fileName);
                for (const TUserItemEntry &e : items)
                    if (!e.Text.isEmpty())
                        node->Add({e.Kind, e.Column, e.Line, e.Text.toUtf8()});
                if (!node->Entries.isEmpty())
                    add(node);
            });
    };
    todo->OnOpen = [&host](const QString &file, int line) {
        host.DocumentHost().OpenFileAtLine(file, line);
    };
    todo->ReloadPending = reloadPending;
    return todo;
}
} // namespace

void RegisterProjectsPart(IMainWindowHost &host)
{
    auto services = std::make_shared<TProjectServices>(host);
    host.Keep(services);
    host.Services().Projects = services.get();
    TProjectServices *projects = services.get();

    // One thread finds the icons of every workspace panel's local items.
    auto loader = std::make_shared<TShellImageLoader>();
    host.Keep(loader);
    TShellImageLoader::SetShared(loader.get());

    auto *commands = new TProjectCommands(host, *projects);
    // The folders linked into the workspace are watched for changes on disk.
    auto watch = std::make_shared<TWorkspaceWatch>();
    host.Keep(watch);
    watch->setObjectName(QStringLiteral("dmProjectWorkspace"));
    // The workspace panel is made when it first shows or a project is shown in it: a
    // start without a project does without it.
    auto workspace = std::make_shared<TDeferredPanel<TfrmProjectWorkspace>>(
        host, QStringLiteral("frmDockProjects"), QStringLiteral("Project"),
        [&host, commands, w = watch.get()] { return makeWorkspacePanel(host, commands, w); });
    host.Keep(workspace);
    commands->ProjectsDock = workspace->Dock();
    projects->FocusedLocalFolderOf = [workspace] {
        TfrmProjectWorkspace *view = workspace->Made();
        const IFSBaseItem item = view ? view->FocusedItem() : IFSBaseItem();
        if (const auto folder = FSSupports<TFSLocalDirectoryItem>(item))
            return QFileInfo(folder->GetPath()).absoluteFilePath();
        if (const auto file = FSSupports<TFSLocalFileItem>(item))
            return QFileInfo(file->GetPath()).absolutePath();
        return QString();
    };
    // A drag out of a workspace tree (this panel's or one embedded elsewhere) gives
    // the tree's selection.
    projects->DraggedFileItemsOf = [](const QObject *source) {
        QList<TDraggedFileItem> items;
        const TfrmProjectWorkspace *frame = nullptr;
        for (const QObject *o = source; o && !frame; o = o->parent())
            frame = dynamic_cast<const TfrmProjectWorkspace *>(o);
        if (!frame || source != static_cast<const QObject *>(frame->vtWorkspace))
            return items;
        for (const IFSBaseItem &item : frame->SelectedItemsInOrder()) {
            TDraggedFileItem dragged;
            dragged.Name = item->GetName();
            const auto file = FSSupports<TFSFileBase>(item);
            if (file && !FSSupports<TFSDirectoryItem>(item)) {
                dragged.IsFile = true;
                dragged.Folder = file->GetParentPath();
                dragged.Path = file->GetDisplayPath();
            }
            items << dragged;
        }
        return items;
    };
    watch->LinkedFolders = [workspace] {
        TfrmProjectWorkspace *panel = workspace->Made();
        return panel ? panel->LinkedLocalFolders() : QStringList();
    };
    watch->OnReload = [](const QStringList &folders) {
        TFSLocalDirectoryItem::ReloadChanged(folders);
    };
    watch->OnLimitReached = [projects](const QString &text) {
        if (projects->OnWarn)
            projects->OnWarn(text);
    };
    projects->OnShowWorkspace = [workspace](TXMLProjectType *project) {
        workspace->Get()->LoadProject(project);
    };
    // A panel never made holds nothing of the project's to save.
    projects->OnSaveWorkspace = [workspace](TXMLProjectType *project) {
        if (TfrmProjectWorkspace *panel = workspace->Made())
            panel->SaveProject(project);
    };

    // The project manager works on a copy; what it hands back replaces the list.
    commands->OnProjectManager = [&host, projects, workspace] {
        TfrmProjectWorkspace *panel = workspace->Get();
        if (TXMLProjectType *current = projects->Current())
            panel->SaveProject(current);
        TProjectManagerModel model(*projects->Projects(), projects->Current());
        TfrmProjectConfiguration dialog(model, host.Window());
        dialog.OnNewProject = [&dialog](TXMLProjectType *project) {
            TfrmProjectWizard wizard(project, &dialog);
            if (wizard.exec() != QDialog::Accepted)
                return false;
            TfrmEditProject editor(project, &dialog);
            return editor.exec() == QDialog::Accepted;
        };
        dialog.OnEditProject = [&dialog](TXMLProjectType *project) {
            TfrmEditProject editor(project, &dialog);
            return editor.exec() == QDialog::Accepted;
        };
        dialog.exec();
        TProjectManagerModel::TOutcome outcome = model.Finish();
        if (outcome.Result == TProjectManagerModel::Cancelled)
            return;
        // The loaded project goes on as its copy in the new list, so that loading
        // another or closing it records its time and documents there.
        projects->ReplaceProjects(std::move(outcome.Projects), outcome.FormerCurrentIndex);
        if (outcome.Result == TProjectManagerModel::Load)
            projects->LoadProjectAt(outcome.LoadIndex);
        else if (outcome.Result == TProjectManagerModel::Closed)
            projects->UnloadProject(true);
        else
            workspace->Get()->LoadProject(projects->Current());
        projects->RefreshProjectList();
    };
    // The label edits the loaded project; a confirmed edit loads it again.
    commands->OnEditProject = [&host, projects, workspace] {
        TXMLProjectType *current = projects->Current();
        if (!current)
            return;
        TfrmProjectWorkspace *panel = workspace->Get();
        panel->SaveProject(current);
        TfrmEditProject editor(current, host.Window());
        if (editor.exec() != QDialog::Accepted)
            return;
        panel->LoadProject(current);
        projects->LoadProject(current);
    };

    // The comments the code manager found, per file; rebuilt after its parses. The
    // panel is made when it first shows; a parse that ended before then leaves a
    // rebuild for that moment, as a hidden panel's pending one.
    auto parsedBeforeMade = std::make_shared<bool>(false);
    auto todo = std::make_shared<TDeferredPanel<TfrmProjectTodoBug>>(
        host, QStringLiteral("frmProjectTodoBug"), QStringLiteral("Project Todo & Bug"),
        [&host, parsedBeforeMade] { return makeTodoBugPanel(host, *parsedBeforeMade); });
    host.Keep(todo);
    host.AddStepHandler(TMainFormStep::CreateEnd, [&host, todo, parsedBeforeMade] {
        if (ICodeInsightServices *insight = host.Services().CodeInsight)
            insight->CodeManager()->AddThreadStatusHandler(
                [todo = std::weak_ptr(todo), parsedBeforeMade](bool working) {
                    if (working)
                        return;
                    const auto held = todo.lock();
                    if (TfrmProjectTodoBug *panel = held ? held->Made() : nullptr)
                        panel->RequestReload();
                    else
                        *parsedBeforeMade = true;
                });
    });

    host.AddStepHandler(TMainFormStep::CreateProjects,
                        [projects] { projects->OpenProjectsFile(SettingsFolder); });
    // Closing the window closes the project before the file is written.
    host.AddStepHandler(TMainFormStep::CloseProject, [projects] { projects->UnloadProject(true); });
    host.AddStepHandler(TMainFormStep::DestroyDocuments,
                        [projects] { projects->SaveProjectsFile(); });
}
