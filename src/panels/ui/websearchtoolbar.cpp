#include "panels/ui/websearchtoolbar.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "panels/api/ipanelservices.h"
#include "panels/ui/panelmenucommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {
struct WebEngineItem
{
    const char *item;     // the drop-down's item
    const char *document; // the document's command for the same engine
    const char *caption;
};

constexpr WebEngineItem kWebEngineItems[TWebSearchToolbar::EngineCount] = {
    {"btn_websearch_php", "btn_popup_onlinesearch_php", "PHP"},
    {"btn_websearch_google", "btn_popup_onlinesearch_google", "Google"},
    {"btn_websearch_live", "btn_popup_onlinesearch_msn", "Bing"},
    {"btn_websearch_yahoo", "btn_popup_onlinesearch_yahoo", "Yahoo!"},
    {"btn_websearch_altavista", "btn_popup_onlinesearch_altavista", "Altavista"},
    {"btn_websearch_wikipedia", "btn_popup_onlinesearch_wikipedia", "Wikipedia"},
    {"btn_websearch_koders", "btn_popup_onlinesearch_koders", "Koders"},
};
} // namespace

TWebSearchToolbar::TWebSearchToolbar(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    setObjectName(QStringLiteral("WebSearchToolbar"));
    m_button = host.AddAction({}, QStringLiteral("btnWebSearch"), QStringLiteral("  Web  "), {},
                              [this] { Search(); });
    m_button->setToolTip(QStringLiteral("Search the Web"));
    // The window's command states enable it while a document is open.
    m_button->setEnabled(false);

    m_menu = new QMenu(host.Window());
    m_menu->setObjectName(QStringLiteral("WebSearchEngines"));
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (int i = 0; i < EngineCount; ++i) {
        QAction *item =
            host.AddAction({}, QLatin1String(kWebEngineItems[i].item),
                           QLatin1String(kWebEngineItems[i].caption), {}, [this, i] { Choose(i); });
        item->setCheckable(true);
        item->setChecked(i == 0);
        m_group->addAction(item);
        m_menu->addAction(item);
    }
    m_menu->addSeparator();
    // Shown, unlike a hidden item nobody could reach.
    m_menu->addAction(host.AddAction({}, QStringLiteral("btn_websearch_configure"),
                                     QStringLiteral("Configure Web Search..."), {},
                                     [this] { Configure(); }));

    QToolBar *toolbar = host.Toolbar(QStringLiteral("ToolbarWebSearch"), QStringLiteral("Web"));
    host.AddToolbarButton(QStringLiteral("ToolbarWebSearch"), m_button);
    if (auto *split = qobject_cast<QToolButton *>(toolbar->widgetForAction(m_button))) {
        split->setMenu(m_menu);
        split->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

int TWebSearchToolbar::CheckedEngine() const
{
    const QList<QAction *> items = m_group->actions();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->isChecked())
            return i;
    return 0;
}

void TWebSearchToolbar::Choose(int engine)
{
    if (engine < 0 || engine >= EngineCount)
        return;
    m_group->actions().at(engine)->setChecked(true);
    Search();
}

void TWebSearchToolbar::Search()
{
    TPanelMenuCommands::TriggerDocumentCommand(
        m_host, QLatin1String(kWebEngineItems[CheckedEngine()].document));
}

void TWebSearchToolbar::Configure()
{
    if (!m_host.DocumentHost().ActiveDocument())
        return;
    IPanelServices *panels = m_host.Services().Panels;
    if (!panels)
        return;
    panels->ShowPreferences({QStringLiteral("web search")});
    // As after Tools > Preferences: the stored options rule, however the dialog closed.
    if (auto *apply = m_host.Window()->findChild<QAction *>(QStringLiteral("ApplyPreferences"),
                                                            Qt::FindDirectChildrenOnly))
        apply->trigger();
}
