#include "codeinsight/ui/registercodeinsightpart.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codebeautifiercommands.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace {
// The built-in definitions lie in "Data" beside the program, where the build and the
// installed program put them.
QString DataFolder()
{
    const QString folder = ProgramFolder.isEmpty() ? ExecutableFolder() : ProgramFolder;
    return QDir(folder).filePath(QStringLiteral("Data"));
}
} // namespace

void RegisterCodeInsightPart(IMainWindowHost &host)
{
    auto services =
        std::make_shared<TCodeInsightServices>(DataFolder(), host.Window(), host.Services());
    host.Services().CodeInsight = services.get();
    // The program folder is known once the window has fixed its folders.
    TCodeInsightServices *insight = services.get();
    host.AddStepHandler(TMainFormStep::CreateFolders,
                        [insight] { insight->Manager().Manager().SetDataDir(DataFolder()); });
    // The parse indicator: "Parsing..." on the status bar while the parse thread works.
    QWidget *window = host.Window();
    host.AddStepHandler(TMainFormStep::CreateEnd, [insight, window] {
        auto *bar = window->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
        if (!bar)
            return;
        QPointer<QLabel> label = new QLabel(bar);
        label->setObjectName(QStringLiteral("ParsingLabel"));
        bar->addPermanentWidget(label);
        insight->Manager().AddThreadStatusHandler([label](bool working) {
            if (label)
                label->setText(working ? QStringLiteral("Parsing...") : QString());
        });
    });
    host.Keep(services);
    // The PHP beautifier: its commands, its profiles read at start and written at exit.
    auto beautifier = std::make_shared<TCodeBeautifierCommands>(host);
    insight->Beautifier = beautifier.get();
    TCodeBeautifierCommands *b = beautifier.get();
    const auto profilesFile = [] { return SettingsFolder + QStringLiteral("phpCodeBeautifer.xml"); };
    host.AddStepHandler(TMainFormStep::CreateBeautifier,
                        [b, profilesFile] { b->LoadProfiles(profilesFile()); });
    host.AddStepHandler(TMainFormStep::DestroyDocuments,
                        [b, profilesFile] { b->SaveProfiles(profilesFile()); });
    host.Keep(beautifier);
}
