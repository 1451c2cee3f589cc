#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// A page view of the embedded browser. Views are made by the browser module,
// which is loaded with the first page (BrowserModule::Get): the program reaches
// them only through this interface, so that starting it loads none of the
// browser engine's libraries.
class IBrowserView
{
public:
    virtual ~IBrowserView() = default;

    // The view's widget, to place in a layout; deleting it deletes the view.
    virtual QWidget *Widget() = 0;
    virtual void Load(const QUrl &url) = 0;
    virtual void SetHtml(const QString &html) = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    // The page's HTML or text, handed over once the engine has it.
    virtual void ToHtml(const std::function<void(const QString &)> &done) = 0;
    virtual void ToPlainText(const std::function<void(const QString &)> &done) = 0;
    virtual void RunJavaScript(const QString &script) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;

    // What the view reports; set by its owner.
    std::function<void()> OnLoadStarted;
    std::function<void(int percent)> OnLoadProgress;
    std::function<void(const QUrl &)> OnUrlChanged;
    std::function<void(bool ok)> OnLoadFinished;
    // A load of that address ended (newer loads report their own end).
    std::function<void(const QUrl &url, bool ok)> OnLoadEnded;
    // The page's process ended abnormally, with that exit code.
    std::function<void(int exitCode)> OnRendererFailed;
    // Going back or forward became possible or not.
    std::function<void(bool back, bool forward)> OnHistoryChanged;

    // The owner goes: nothing more is reported.
    void ClearHandlers()
    {
        OnLoadStarted = {};
        OnLoadProgress = {};
        OnUrlChanged = {};
        OnLoadFinished = {};
        OnLoadEnded = {};
        OnRendererFailed = {};
        OnHistoryChanged = {};
    }
};

// A view that shows pages of the user's PHP manual under the manual's own
// address scheme and loads nothing else.
struct TManualViewSetup
{
    QString Scheme;
    // The page at an address of the scheme, or nothing when it is missing.
    std::function<std::optional<QByteArray>(const QUrl &)> Read;
    std::function<QByteArray(const QString &path)> MimeType;
    // A link to the web was followed (it does not load in the view).
    std::function<void(const QUrl &)> OnExternalLink;
    // An address the view refused to load.
    std::function<void(const QUrl &)> OnBlocked;
};

// What the browser module offers.
class IBrowserModule
{
public:
    // A view of web pages; objectName names the view's browser widget.
    virtual IBrowserView *CreateView(QWidget *parent, const QString &objectName) = 0;
    // A view of the PHP manual with a profile of its own that keeps nothing on
    // disk.
    virtual IBrowserView *CreateManualView(QWidget *parent, const QString &objectName,
                                           const TManualViewSetup &setup) = 0;

protected:
    ~IBrowserModule() = default;
};

// The name of the module's entry point: IBrowserModule *(const QStringList &schemes),
// called once with the address schemes to register before the engine starts.
#define VELMORA_BROWSER_MODULE_ENTRY "VelmoraBrowserModule"
