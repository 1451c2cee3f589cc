#include "authoring/ui/registerauthoringpart.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/indentationfile.h"
#include "authoring/ui/authoringcommands.h"
#include "authoring/ui/authoringdialogcommands.h"
#include "authoring/ui/authoringservices.h"
#include "authoring/ui/datetimedialog.h"
#include "authoring/ui/insertionchannel.h"
#include "authoring/ui/styledialogcommands.h"
#include "base/programfolders.h"
#include "weblang/api/iweblanguageservices.h"

#include <memory>

void RegisterAuthoringPart(IMainWindowHost &host)
{
    // Every text of this part, the formatters' results and the insert commands reach
    // the active document through the one channel.
    auto channel = std::make_shared<TInsertionChannel>(
        [&host]() -> EditorControl * {
            IHostDocument *active = host.DocumentHost().ActiveDocument();
            return active ? active->Editor() : nullptr;
        },
        [&host] {
            const IWebLanguageServices *web = host.Services().WebLanguage;
            return web && web->ClosesEmptyElements();
        });
    channel->SetTemplateSource([&host] {
        IHostDocument *active = host.DocumentHost().ActiveDocument();
        return active && active->Highlighter() == QLatin1String("Smarty");
    });
    host.Services().Insertion = channel.get();
    // The program folder is known once the window has fixed its folders.
    host.AddStepHandler(TMainFormStep::CreateFolders, [channel = channel.get()] {
        const QString folder = ProgramFolder.isEmpty() ? ExecutableFolder() : ProgramFolder;
        channel->SetIndentLines(IndentationFile::ReadLines(IndentationFile::Find(folder)));
    });
    host.Keep(channel);

    // The element, date and special-character dialogs and the body-tag import.
    new TAuthoringDialogCommands(host);
    // The insert commands of the Format, Paragraph, Insert, PHP, JavaScript, CSS,
    // Tools, Edit and Find menus; the window owns them.
    auto *commands = new TAuthoringCommands(host);
    // The colour dialog the document window's "Edit Color..." opens, and the date
    // dialog and comment commands the window asks for by name.
    auto services = std::make_shared<TAuthoringServices>(host.Window());
    services->DateTimeDialog = [channel = channel.get(), &host](EditorControl *) {
        TDateTimeDialog dialog(channel, host.Window());
        dialog.exec();
    };
    services->CommentCommand = [commands](IAuthoringServices::TCommentCommand command) {
        commands->RunCommentCommand(command);
    };
    host.Services().Authoring = services.get();
    host.Keep(services);
    new TStyleDialogCommands(host);
}
