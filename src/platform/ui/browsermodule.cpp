#include "platform/ui/browsermodule.h"

#include "platform/embeddedbrowserstart.h"
#include "platform/ui/browserview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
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
// Beside the program (a build or an unpacked copy), in the installed library
// folder, or where this build put it.
QStringList browserModulePaths()
{
    const QString name = QStringLiteral(VELMORA_BROWSER_MODULE);
    const QString here = QCoreApplication::applicationDirPath();
    return {QDir(here).filePath(name), QDir(here).filePath(QStringLiteral("../lib/velmora/") + name),
            QStringLiteral(VELMORA_BROWSER_MODULE_INSTALLED), QStringLiteral(VELMORA_BROWSER_MODULE_BUILT)};
}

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
    QString path;
    for (const QString &candidate : browserModulePaths())
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    if (path.isEmpty()) {
        qCWarning(lcBrowserModule, "The embedded browser's module %s is missing",
                  VELMORA_BROWSER_MODULE);
        return nullptr;
    }
    TEmbeddedBrowserStart::Prepare();
    shareOpenGLContexts();
    QLibrary library(path);
    using Entry = IBrowserModule *(*)(const QStringList &);
    const auto entry = reinterpret_cast<Entry>(library.resolve(VELMORA_BROWSER_MODULE_ENTRY));
    if (!entry) {
        qCWarning(lcBrowserModule, "The embedded browser's module cannot be loaded: %s",
                  qPrintable(library.errorString()));
        return nullptr;
    }
    // Kept loaded to the end of the process, as its views are.
    module = entry(browserSchemes());
#endif
    return module;
}
