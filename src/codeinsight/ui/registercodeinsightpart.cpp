#include "codeinsight/ui/registercodeinsightpart.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/codenavigationcommands.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/syntaxcheckwiring.h"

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
    // An accepted attribute name gets its pair of quotes while the tag completion switch
    // is on.
    insight->Manager().AttributeQuotes = [&host] {
        return host.Settings().value(Settings::chkHtmlAuto_Checked);
    };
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
    TSyntaxCheckWiring::Register(host, insight->Manager());
    // Declarations and documentation blocks: the Edit and PHP menus, the Declarations toolbar.
    services->Navigation = new TCodeNavigationCommands(host, insight->Manager());
    host.Keep(services);
}
