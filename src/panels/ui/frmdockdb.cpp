/*
 * Shows the database administration page in an embedded browser, which is created when a page
 * other than the blank one is first asked for. LoadDB loads the configured address and warns when
 * there is none, while PanelShown loads without a warning and only if the address has changed.
 * Both send the browser through load and share m_loadedAddress, the trimmed setting they last
 * acted on.
 */
#include "panels/ui/frmdockdb.h"

// Built only with the embedded browser; without it the panel is not offered.
#ifdef VELMORA_DATABASE_PAGE

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "platform/ui/browsermodule.h"
#include "platform/ui/browserview.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QVBoxLayout>

std::function<void(const QString &)> TfrmDockDB::ShowWarning;

TfrmDockDB::TfrmDockDB(IMainWindowHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmDockDB"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_requested = QUrl(QStringLiteral("about:blank"));
}

void TfrmDockDB::load(const QUrl &url)
{
    // Noted first, so RequestedUrl tells what was asked for even when no browser module is there
    // to show it.
    m_requested = url;
    const bool blank = url == QUrl(QStringLiteral("about:blank"));
    if (!BrowserDB) {
        if (blank)
            return; // nothing shown yet is as blank
        IBrowserModule *module = BrowserModule::Get();
        if (!module)
            return;
        BrowserDB = module->CreateView(this, QStringLiteral("BrowserDB"));
        layout()->addWidget(BrowserDB->Widget());
    }
    BrowserDB->Load(url);
}

void TfrmDockDB::LoadDB()
{
    // An address that has been cleared must not leave the old page standing behind the warning.
    load(QUrl(QStringLiteral("about:blank")));
    const QString address = m_host.Settings().value(Settings::edt_database_Text).trimmed();
    // Kept as the setting's text, not as the URL made from it, because PanelShown compares it with
    // that text.
    m_loadedAddress = address;
    if (address.isEmpty()) {
        const QString text = QStringLiteral("The phpMyAdmin could not found! \r\n"
                                            "In order to use the phpMyAdmin please configure "
                                            "your preferences.");
        if (ShowWarning)
            ShowWarning(text);
        else
            MessageBox::Warning(text, m_host.Window());
        if (IPanelServices *panels = m_host.Services().Panels)
            panels->ShowPreferences({QStringLiteral("integration")});
        return;
    }
    load(QUrl::fromUserInput(address));
}

void TfrmDockDB::PanelShown()
{
    const QString address = m_host.Settings().value(Settings::edt_database_Text).trimmed();
    // An emptied setting leaves the page as it is.
    if (!address.isEmpty() && address != m_loadedAddress) {
        m_loadedAddress = address;
        load(QUrl::fromUserInput(address));
    }
}

#endif // VELMORA_DATABASE_PAGE
