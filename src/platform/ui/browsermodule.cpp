#include "platform/ui/browsermodule.h"

#include "platform/embeddedbrowserstart.h"
#include "platform/programmodule.h"
#include "platform/ui/browserview.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QStringList>

// The engine shares its OpenGL textures with the windows through Qt's global
// share context. Qt sets it up only while the application object is made, when
// the engine's libraries are linked in; a module loaded later sets it up here,
// as the engine itself does.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {
Q_LOGGING_CATEGORY(lcBrowserModule, "velmora.browser.module", QtWarningMsg)

QStringList &browserSchemes()
{
    static QStringList list;
    return list;
}

bool &browserModuleTried()
{
    static bool done = false;
    return done;
}

#ifdef VELMORA_BROWSER_MODULE
void shareOpenGLContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(qApp);
    context->create();
    qt_gl_set_global_share_context(context);
}
#endif
} // namespace

bool BrowserModule::Built()
{
#ifdef VELMORA_BROWSER_MODULE
    return true;
#else
    return false;
#endif
}

void BrowserModule::RegisterScheme(const QString &name)
{
    if (!browserModuleTried() && !browserSchemes().contains(name))
        browserSchemes().append(name);
}

IBrowserModule *BrowserModule::Get()
{
    static IBrowserModule *module = nullptr;
    if (browserModuleTried())
        return module;
    browserModuleTried() = true;
#ifdef VELMORA_BROWSER_MODULE
    const QString name = QStringLiteral("browser");
    // What the engine needs is set up before its libraries load, and only when they can.
    if (ProgramModule::Find(name).isEmpty()) {
        qCWarning(lcBrowserModule, "The embedded browser's module %s is missing",
                  qPrintable(ProgramModule::FileName(name)));
        return nullptr;
    }
    TEmbeddedBrowserStart::Prepare();
    shareOpenGLContexts();
    using Entry = IBrowserModule *(*)(const QStringList &);
    QString error;
    const auto entry =
        reinterpret_cast<Entry>(ProgramModule::Entry(name, VELMORA_BROWSER_MODULE_ENTRY, &error));
    if (!entry)
        return nullptr;
    // Kept loaded to the end of the process, as its views are.
    module = entry(browserSchemes());
#endif
    return module;
}
