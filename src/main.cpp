#include "app/commandline.h"
#include "app/singleinstance.h"
#include "app/ui/layoutreport.h"
#include "app/ui/mainform.h"
#include "app/ui/splash.h"
#include "app/ui/velmoraapplication.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/frmconstants.h"
#include "base/processheap.h"
#include "base/programfolders.h"
#include "base/velmoraerror.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/markerfiles.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/terminationwatcher.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {
QStringList parametersOf(int argc, char **argv)
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters << QString::fromLocal8Bit(argv[i]);
    return parameters;
}

// Every subsystem plugs into the main window through its one entry point,
// lowest first.
void registerParts(IMainWindowHost &host)
{
    RegisterRemoteFsPart(host);
    RegisterWebLangPart(host);
    RegisterCodeInsightPart(host);
    RegisterDebuggerPart(host);
    RegisterProjectsPart(host);
    RegisterToolsPart(host);
    RegisterAuthoringPart(host);
    RegisterPanelsPart(host);
}
} // namespace

int main(int argc, char **argv)
{
    TuneProcessHeap();
    const QStringList parameters = parametersOf(argc, argv);
    const QString programFolder = ExecutableFolder();

    // Kept to the end of the process: the first instance holds its lock here.
    std::unique_ptr<TSingleInstance> instance;
    if (TMarkerFiles::Present(programFolder, QStringLiteral("nomultipleinstance.dat"))) {
        // The hand-over needs an application object for its socket, but no
        // window: a second start ends without ever touching the display.
        QCoreApplication check(argc, argv);
        instance = std::make_unique<TSingleInstance>();
        try {
            if (instance->AlreadyRunning(TSingleInstance::InstanceName, true, parameters))
                return 0;
        } catch (const EVelmoraError &e) {
            std::fprintf(stderr, "velmora: %s\n", qPrintable(e.Message()));
            return 1;
        }
    }

    // No OpenGL context is made here: the embedded browser, which shares its
    // contexts with the windows, sets that up when its first page is shown
    // (BrowserModule), and a start without it loads no OpenGL driver.
    TVelmoraApplication app(argc, argv);
    // The first instance takes hand-overs from here on: building the window takes
    // seconds, and a second start in that time would give up before anyone listened.
    // Names that come before the window exists wait for it.
    TMainFormCore *receiver = nullptr;
    QList<std::pair<quint32, QString>> early;
    if (instance && !instance->Listen([&receiver, &early](quint32 count, const QString &text) {
            if (receiver)
                receiver->CopyDataReceived(count, text);
            else
                early.append({count, text});
        }))
        std::fprintf(stderr, "velmora: files of a second start cannot be received at %s\n",
                     qPrintable(TSingleInstance::EndpointPath(TSingleInstance::InstanceName)));
    // Logout, shutdown or a terminal's Ctrl+C close the window the user's way.
    TTerminationWatcher termination;
    // One that comes while the splash waits for the screen, before the window exists,
    // closes the window as soon as it is shown.
    bool terminationEarly = false;
    const QMetaObject::Connection earlyTermination =
        QObject::connect(&termination, &TTerminationWatcher::TerminationRequested,
                         [&terminationEarly](int) { terminationEarly = true; });
    app.setQuitOnLastWindowClosed(false);
    const bool debug = HasDebugSwitch(parameters);

    std::unique_ptr<TSplash> splash;
    if (!TMarkerFiles::Present(programFolder, QStringLiteral("nosplashscreen.dat"))) {
        splash = std::make_unique<TSplash>(DetectPortable(programFolder));
        splash->Show();
        if (!debug)
            app.SetErrorMode(TVelmoraApplication::ErrorMode::Splash);
    }
    app.setApplicationName(DetectPortable(programFolder) ? QStringLiteral("Velmora 8 Portable")
                                                         : QStringLiteral("Velmora 8"));

    // The message texts exist before any window, so that every window may use them.
    TfrmConstants constants;

    auto form = std::make_unique<TMainForm>(programFolder);
    // The window manager has mapped the splash while the window's frame was made:
    // painted now, it shows while the parts build the rest.
    if (splash)
        splash->WaitPainted();
    constants.SetLanguageManager(&form->Core().LanguageController);
    form->Core().AddStepHandler(TMainFormStep::CreateErrorHandler, [&app, debug] {
        app.SetErrorMode(debug ? TVelmoraApplication::ErrorMode::Report
                               : TVelmoraApplication::ErrorMode::Silent);
    });
    registerParts(*form);
    try {
        form->Create(parameters);
    } catch (const EVelmoraError &e) {
        if (splash)
            splash->close();
        MessageBox::Critical(e.Message());
        return 1;
    }
    receiver = &form->Core();
    for (const auto &[count, text] : std::as_const(early))
        receiver->CopyDataReceived(count, text);
    early.clear();

    QObject::connect(form.get(), &TMainForm::Closed, &app, &QCoreApplication::quit);
    QObject::disconnect(earlyTermination);
    QObject::connect(&termination, &TTerminationWatcher::TerminationRequested, form.get(),
                     [&form](int) { form->close(); });
    form->show();
    if (terminationEarly)
        QTimer::singleShot(0, form.get(), [&form] { form->close(); });
    if (const QString report = LayoutReport::RequestedPath(); !report.isEmpty())
        LayoutReport::WriteWhenSettled(form.get(), report);
    if (splash) {
        // The splash goes when the main window takes the focus, or soon after
        // it shows where no window manager hands the focus over.
        TSplash *s = splash.get();
        QObject::connect(&app, &QGuiApplication::focusWindowChanged, s, [s, &form](QWindow *w) {
            if (w && form && w == form->windowHandle())
                s->close();
        });
        QTimer::singleShot(1500, s, &QWidget::close);
    }

    const int result = app.exec();
    receiver = nullptr; // a late hand-over finds no window
    form.reset();
    splash.reset();
    return result;
}
