/*
 * Shows manual pages in a browser view that is made only when the first page is asked for. ShowUrl
 * notes the address as pending and starts the load; the view reports the end through OnLoadEnded,
 * and loadEnded then brings up the blank page or the view and emits PageFinished. The pending
 * address and the report flag, shared by these two, tell a load asked for here from one started by
 * a link or the history buttons. Menu choices and outside links go to callbacks the owner may set.
 */
#include "panels/ui/frmdockhelp.h"

#include "panels/phpmanual.h"
#include "platform/ui/browsermodule.h"
#include "platform/ui/browserview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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

// Only a reference to manual is kept, so the manual must outlive the panel.
TfrmDockHelp::TfrmDockHelp(const TPhpManual &manual, QWidget *parent)
    : QWidget(parent)
    , m_manual(manual)
{
    setObjectName(QStringLiteral("frmDockHelp"));
    BrowserModule::RegisterScheme(TPhpManual::Scheme());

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
    // Asked again at each opening, so the page items follow a manual set up meanwhile. With
    // HasManual unset they stay disabled.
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
    // Both history buttons stay disabled until the view reports a history to go through; their
    // clicks are connected in ensureBrowser, as there is no view to drive before.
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
    // Must stay the first page of the stack: ShowsBlank and loadEnded know it by index 0.
    auto *blank = new QWidget(m_browserPlace);
    blank->setObjectName(QStringLiteral("BlankPage"));
    m_browserPlace->addWidget(blank);
    layout->addWidget(m_browserPlace, 1);
}

// Makes the view once and returns true at once from then on, so the button clicks are not
// connected twice. Without a browser module it returns false and leaves the pointer null, so the
// next ShowUrl tries again.
bool TfrmDockHelp::ensureBrowser()
{
    if (BrowserHelpPHP)
        return true;
    IBrowserModule *module = BrowserModule::Get();
    if (!module)
        return false;
    TManualViewSetup setup;
    setup.Scheme = TPhpManual::Scheme();
    setup.Read = [this](const QUrl &url) { return m_manual.Read(url); };
    setup.MimeType = &TPhpManual::MimeType;
    setup.OnExternalLink = [this](const QUrl &url) {
        if (OnExternalLink)
            OnExternalLink(url);
    };
    setup.OnBlocked = [this](const QUrl &url) {
        if (Blocked.size() >= 256)
            Blocked.removeFirst();
        Blocked.append(url);
    };
    BrowserHelpPHP = module->CreateManualView(m_browserPlace, QStringLiteral("BrowserHelpPHP"),
                                              setup);
    BrowserHelpPHP->OnHistoryChanged = [this](bool back, bool forward) {
        btnBack->setEnabled(back);
        btnNext->setEnabled(forward);
    };
    BrowserHelpPHP->OnLoadEnded = [this](const QUrl &url, bool ok) { loadEnded(url, ok); };
    connect(btnBack, &QToolButton::clicked, this, [this] { BrowserHelpPHP->Back(); });
    connect(btnNext, &QToolButton::clicked, this, [this] { BrowserHelpPHP->Forward(); });
    m_browserPlace->addWidget(BrowserHelpPHP->Widget());
    return true;
}

// The callbacks given to the view use this panel's members, and QWidget would delete its children
// only after those members are gone. So the view's widget is deleted here, while they still live.
TfrmDockHelp::~TfrmDockHelp()
{
    if (BrowserHelpPHP)
        delete BrowserHelpPHP->Widget();
    BrowserHelpPHP = nullptr;
}

bool TfrmDockHelp::ShowsBlank() const
{
    return m_browserPlace->currentIndex() == 0;
}

// Both fields are set before the load starts, since loadEnded reads them. Without a browser
// loadEnded runs right here, and PageFinished is emitted before ShowUrl returns.
void TfrmDockHelp::ShowUrl(const QUrl &url, bool reportMissing)
{
    m_reportMissing = reportMissing;
    m_pending = url;
    if (ensureBrowser())
        BrowserHelpPHP->Load(url);
    else
        loadEnded(url, false);
}

namespace {
// Compares the encoded forms with "." and ".." resolved, so "/a/../b.html" equals "/b.html". The
// fragment counts: "/b.html#x" and "/b.html" differ.
bool manualSameAddress(const QUrl &a, const QUrl &b)
{
    const auto form = QUrl::FullyEncoded | QUrl::NormalizePathSegments;
    return a.toString(form) == b.toString(form);
}
} // namespace

// If page B is asked for before page A ends, A's end does not match the pending B and is dropped.
// An end with nothing pending, as for a followed link, passes through but leaves the error label
// alone.
void TfrmDockHelp::loadEnded(const QUrl &url, bool ok)
{
    // A load that a newer one of ours replaced ends as well: only the newest
    // tells whether the page was found.
    if (!m_pending.isEmpty() && !manualSameAddress(url, m_pending))
        return;
    const bool report = m_reportMissing && !m_pending.isEmpty();
    // Cleared before the signal below, so a slot may call ShowUrl again without its new address
    // being wiped.
    m_pending.clear();
    m_reportMissing = false;
    if (!ok) {
        // The engine's error page is never shown: a blank page covers it (no
        // load of its own, which could cut off the next one).
        m_browserPlace->setCurrentIndex(0);
        if (report)
            PanelError->show();
    } else {
        CurrentManualUrl = url;
        m_browserPlace->setCurrentWidget(BrowserHelpPHP->Widget());
        if (report)
            PanelError->hide();
    }
    emit PageFinished(url, ok);
}
