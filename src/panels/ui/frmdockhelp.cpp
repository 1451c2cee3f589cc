#include "panels/ui/frmdockhelp.h"
#include "platform/embeddedbrowserstart.h"

#include "panels/phpmanual.h"
#include "panels/ui/manualpage.h"
#include "panels/ui/manualrequestinterceptor.h"
#include "panels/ui/manualschemehandler.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
struct HelpPageItem
{
    const char *name;
    const char *caption;
    const char *page;
};
constexpr HelpPageItem kHelpPageItems[] = {
    {"itemHelpContents", "Table of Contents", "index"},
    {"itemHelpGettingStarted", "Getting Started", "getting-started"},
    {"itemHelpFunctionReference", "Function Reference", "funcref"},
    {"itemHelpLanguageReference", "Language Reference", "langref"},
};
} // namespace

TfrmDockHelp::TfrmDockHelp(const TPhpManual &manual, QWidget *parent)
    : QWidget(parent)
    , m_manual(manual)
{
    setObjectName(QStringLiteral("frmDockHelp"));
    TManualSchemeHandler::RegisterScheme();

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TBXToolbarHelp"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnNavigation = new QToolButton(bar);
    btnNavigation->setObjectName(QStringLiteral("btnNavigation"));
    btnNavigation->setText(QStringLiteral("Navigation"));
    btnNavigation->setPopupMode(QToolButton::InstantPopup);
    NavigationMenu = new QMenu(btnNavigation);
    NavigationMenu->setObjectName(QStringLiteral("NavigationMenu"));
    QList<QAction *> pageItems;
    for (const HelpPageItem &item : kHelpPageItems) {
        QAction *a = NavigationMenu->addAction(QLatin1String(item.caption));
        a->setObjectName(QLatin1String(item.name));
        const QString page = QLatin1String(item.page);
        connect(a, &QAction::triggered, this, [this, page] {
            if (OnShowPage)
                OnShowPage(page);
        });
        pageItems << a;
    }
    itemConfigure = NavigationMenu->addAction(QStringLiteral("Configure PHP Manual..."));
    itemConfigure->setObjectName(QStringLiteral("itemHelpConfigure"));
    itemConfigure->setVisible(false);
    connect(itemConfigure, &QAction::triggered, this, [this] {
        if (OnConfigure)
            OnConfigure();
    });
    connect(NavigationMenu, &QMenu::aboutToShow, this, [this, pageItems] {
        const bool has = HasManual && HasManual();
        for (QAction *a : pageItems)
            a->setEnabled(has);
        itemConfigure->setEnabled(true);
    });
    btnNavigation->setMenu(NavigationMenu);
    bar->addWidget(btnNavigation);
    btnBack = new QToolButton(bar);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setText(QStringLiteral("Back"));
    btnBack->setEnabled(false);
    bar->addWidget(btnBack);
    btnNext = new QToolButton(bar);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setText(QStringLiteral("Next"));
    btnNext->setEnabled(false);
    bar->addWidget(btnNext);

    PanelError = new QLabel(QStringLiteral("Function not found!"), this);
    PanelError->setObjectName(QStringLiteral("PanelError"));
    PanelError->setAlignment(Qt::AlignCenter);
    PanelError->setMargin(6);
    PanelError->setAutoFillBackground(true);
    PanelError->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(PanelError);
    // The browser comes with the first page: until then the engine is not
    // started, and a window that never shows the manual pays nothing for it.
    m_browserPlace = new QStackedWidget(this);
    m_browserPlace->setObjectName(QStringLiteral("BrowserPlace"));
    auto *blank = new QWidget(m_browserPlace);
    blank->setObjectName(QStringLiteral("BlankPage"));
    m_browserPlace->addWidget(blank);
    layout->addWidget(m_browserPlace, 1);
}

void TfrmDockHelp::ensureBrowser()
{
    if (BrowserHelpPHP)
        return;
    // A profile of its own: nothing is kept on disk, and its interceptor and
    // address handler touch no other browser of the program.
    TEmbeddedBrowserStart::Prepare();
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    Interceptor = new TManualRequestInterceptor(this);
    m_profile->setUrlRequestInterceptor(Interceptor);
    m_handler = new TManualSchemeHandler(m_manual, this);
    m_profile->installUrlSchemeHandler(TPhpManual::Scheme().toLatin1(), m_handler);

    BrowserHelpPHP = new QWebEngineView(m_browserPlace);
    BrowserHelpPHP->setObjectName(QStringLiteral("BrowserHelpPHP"));
    auto *page = new TManualPage(m_profile, BrowserHelpPHP);
    page->OnExternalLink = [this](const QUrl &url) {
        if (OnExternalLink)
            OnExternalLink(url);
    };
    BrowserHelpPHP->setPage(page);
    QAction *back = BrowserHelpPHP->pageAction(QWebEnginePage::Back);
    QAction *forward = BrowserHelpPHP->pageAction(QWebEnginePage::Forward);
    connect(back, &QAction::changed, btnBack,
            [this, back] { btnBack->setEnabled(back->isEnabled()); });
    connect(forward, &QAction::changed, btnNext,
            [this, forward] { btnNext->setEnabled(forward->isEnabled()); });
    connect(btnBack, &QToolButton::clicked, BrowserHelpPHP, &QWebEngineView::back);
    connect(btnNext, &QToolButton::clicked, BrowserHelpPHP, &QWebEngineView::forward);
    connect(page, &QWebEnginePage::loadingChanged, this, &TfrmDockHelp::loadingChanged);

    m_browserPlace->addWidget(BrowserHelpPHP);
}

TfrmDockHelp::~TfrmDockHelp()
{
    // The page must go before its profile.
    delete BrowserHelpPHP;
    BrowserHelpPHP = nullptr;
}

bool TfrmDockHelp::ShowsBlank() const
{
    return m_browserPlace->currentIndex() == 0;
}

void TfrmDockHelp::ShowUrl(const QUrl &url, bool reportMissing)
{
    m_reportMissing = reportMissing;
    m_pending = url;
    ensureBrowser();
    BrowserHelpPHP->load(url);
}

namespace {
bool manualSameAddress(const QUrl &a, const QUrl &b)
{
    const auto form = QUrl::FullyEncoded | QUrl::NormalizePathSegments;
    return a.toString(form) == b.toString(form);
}
} // namespace

void TfrmDockHelp::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    const QUrl url = info.url();
    // A load that a newer one of ours replaced ends as well: only the newest
    // tells whether the page was found.
    if (!m_pending.isEmpty() && !manualSameAddress(url, m_pending))
        return;
    const bool report = m_reportMissing && !m_pending.isEmpty();
    m_pending.clear();
    m_reportMissing = false;
    const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (!ok) {
        // The engine's error page is never shown: a blank page covers it (no
        // load of its own, which could cut off the next one).
        m_browserPlace->setCurrentIndex(0);
        if (report)
            PanelError->show();
    } else {
        CurrentManualUrl = url;
        m_browserPlace->setCurrentWidget(BrowserHelpPHP);
        if (report)
            PanelError->hide();
    }
    emit PageFinished(url, ok);
}
