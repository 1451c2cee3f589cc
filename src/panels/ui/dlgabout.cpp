/*
 * Builds the About dialog as a title, a version line and five tabs, each made by its own method
 * while the constructor runs. The credits tab and the legal notices both draw on
 * TAboutCredits::BuiltRows(), so the two list the same libraries. Every address opens through the
 * static Tdlg_about::OpenUrl: link labels reach it from linkActivated, the two lists from a double
 * click that goes through openRowSite. Nothing is edited or stored, and the Close button just
 * rejects the dialog.
 */
#include "panels/ui/dlgabout.h"

#include "base/programfolders.h"
#include "panels/aboutcredits.h"
#include "panels/badgecode.h"
#include "platform/ui/listviewrows.h"
#include "platform/ui/desktopopen.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A label whose link opens through Tdlg_about::OpenUrl.
QLabel *AboutLink(const QString &address, const QString &caption, QWidget *parent)
{
    // Both texts are escaped because they land inside markup: an address with "a&b" becomes
    // "a&amp;b", and a quote cannot end the href early.
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(address.toHtmlEscaped(), caption.toHtmlEscaped()),
                             parent);
    label->setObjectName(QStringLiteral("lblLink"));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated only while openExternalLinks is off, which is its default;
    // switching that on would bypass OpenUrl. The lambda reads OpenUrl at the click, so a function
    // assigned after the dialog was built is still the one used.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &link) { Tdlg_about::OpenUrl(QUrl(link)); });
    return label;
}

QLabel *AboutText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

// One function for the whole class, not one per dialog: assigning it changes where the links of
// open dialogs lead as well.
std::function<void(const QUrl &)> Tdlg_about::OpenUrl = [](const QUrl &url) {
    DesktopOpen::OpenUrl(url);
};

Tdlg_about::Tdlg_about(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("dlg_about"));
    setWindowTitle(QStringLiteral("About"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(
        Portable ? QStringLiteral("Velmora 8 Portable") : QStringLiteral("Velmora 8"), this);
    title->setObjectName(QStringLiteral("lblProduct"));
    QFont big = title->font();
    // Scaled from the dialog's own font, so the title follows the user's font size: 10 points
    // become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto *version = new QLabel(QStringLiteral("version 8.1.2"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(m_pages);
    // The order of these calls is the order of the tabs. The credits and translations calls also
    // set m_credits and m_contributors, which are null until then.
    m_pages->addTab(makeMakerPage(), QStringLiteral("Velmora"));
    m_pages->addTab(makeCreditsPage(), QStringLiteral("Third Parties"));
    m_pages->addTab(makeLegalPage(), QStringLiteral(" Legal"));
    m_pages->addTab(makeTranslationsPage(), QStringLiteral(" Translations"));
    m_pages->addTab(makeLicensePage(), QStringLiteral(" License Agreement "));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close carries the reject role in QDialogButtonBox, so the box emits rejected and never
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 460);
}

QWidget *Tdlg_about::makeMakerPage()
{
    // Made without a parent; addTab in the constructor gives it to the tab widget, which then owns
    // it. The other page methods rely on the same hand-over.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        AboutText(QStringLiteral("Velmora is made by the Velmora developers."), page));
    layout->addWidget(AboutText(QStringLiteral("For more information please visit:"), page));
    auto *links = new QHBoxLayout;
    // The paths below bring their own leading slash, so this address is expected to end without
    // one.
    const QString home = TBadgeCode::HomePage();
    links->addWidget(AboutLink(home + QStringLiteral("/"), QStringLiteral("Website"), page));
    links->addWidget(new QLabel(QStringLiteral("|"), page));
    links->addWidget(AboutLink(home + QStringLiteral("/wiki/"), QStringLiteral("Wiki"), page));
    links->addWidget(new QLabel(QStringLiteral("|"), page));
    links->addWidget(
        AboutLink(home + QStringLiteral("/tutorials/"), QStringLiteral("Tutorials"), page));
    // Takes up the spare width, so the links stay together at the left.
    links->addStretch();
    layout->addLayout(links);
    layout->addStretch();
    return page;
}

QWidget *Tdlg_about::makeCreditsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_credits = new QTreeWidget(page);
    m_credits->setObjectName(QStringLiteral("lvThirdParties"));
    m_credits->setAccessibleName(QStringLiteral("Third Parties"));
    m_credits->setRootIsDecorated(false);
    m_credits->setHeaderLabels({QStringLiteral("Component"), QStringLiteral("Author"),
                                QStringLiteral("License"), QStringLiteral("Website")});
    // The website goes into the fourth column, index 3, which the double click below reads; moving
    // the columns means changing that index too.
    for (const TAboutCredit &c : TAboutCredits::BuiltRows())
        AddListViewRow4(m_credits, c.Component, c.Author, c.License, c.Website);
    // Done after the rows are in, since the width is measured from their contents.
    m_credits->resizeColumnToContents(0);
    // The lambda leaves out the signal's column argument, so a double click in any cell of the row
    // opens the website cell.
    connect(m_credits, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openRowSite(m_credits, item, 3); });
    layout->addWidget(m_credits);
    layout->addWidget(AboutText(
        QStringLiteral("Thanks to the individuals and groups above for their contributions!"),
        page));
    return page;
}

QWidget *Tdlg_about::makeLegalPage()
{
    // Only what this build ships: the PHP interpreter and Xdebug are the user's
    // own installation and come with their own notices.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *text = new QPlainTextEdit(page);
    text->setObjectName(QStringLiteral("mLegal"));
    text->setAccessibleName(QStringLiteral("Legal"));
    text->setReadOnly(true);
    QString notices = QStringLiteral(
        "Velmora runs the PHP interpreter and the Xdebug extension that are installed on "
        "this computer. Neither is part of this program; each comes with its own licence "
        "from its own project.\n\n"
        "This program links the following libraries, each used under its licence:\n");
    // Each library gives a blank line, "Component (Author): License" and its website on the next
    // line. The four-argument arg() fills all places in one pass, so a "%1" within a value is not
    // replaced in turn.
    for (const TAboutCredit &c : TAboutCredits::BuiltRows())
        notices +=
            QStringLiteral("\n%1 (%2): %3\n%4\n").arg(c.Component, c.Author, c.License, c.Website);
    notices += QStringLiteral(
        "\nThe libraries under the GNU Lesser General Public License are linked dynamically "
        "and may be replaced by other builds of the same version. Their source code is "
        "available from the addresses above and from your distribution.");
    text->setPlainText(notices);
    layout->addWidget(text);
    return page;
}

QWidget *Tdlg_about::makeTranslationsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(AboutText(
        QStringLiteral("Thank you for making it possible having Velmora in your langauge."), page));
    layout->addWidget(AboutText(
        QStringLiteral("If you like to translate Velmora into your language visit:"), page));
    // The address serves as target and as caption, so the user can read where the link leads.
    layout->addWidget(AboutLink(TBadgeCode::HomePage() + QStringLiteral("/translate/"),
                                TBadgeCode::HomePage() + QStringLiteral("/translate/"), page));
    m_contributors = new QTreeWidget(page);
    m_contributors->setObjectName(QStringLiteral("Contributors"));
    m_contributors->setAccessibleName(QStringLiteral("Translations"));
    m_contributors->setRootIsDecorated(false);
    m_contributors->setHeaderLabels(
        {QStringLiteral("Contributor"), QStringLiteral("Language"), QStringLiteral("Website")});
    // Passing the list as parent adds the row to it and makes the list its owner. The "-" in the
    // last column keeps a double click from opening anything.
    new QTreeWidgetItem(m_contributors, {QStringLiteral("The Velmora developers"),
                                         QStringLiteral("English"), QStringLiteral("-")});
    // This list has three columns, so its website is at index 2, not 3 as in the credits.
    connect(m_contributors, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openRowSite(m_contributors, item, 2); });
    layout->addWidget(m_contributors);
    return page;
}

QWidget *Tdlg_about::makeLicensePage()
{
    // The text box itself is the page, with no widget or layout around it.
    auto *text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("mLicense"));
    text->setAccessibleName(QStringLiteral("License Agreement"));
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral(
        "Velmora licence agreement\n\n"
        "You may install and use Velmora on any number of computers, for any purpose, "
        "and give unchanged copies of it to others.\n\n"
        "Velmora is provided as it is, without warranty of any kind. Its makers are not "
        "liable for any damage or loss that comes from using it, as far as the law allows.\n\n"
        "The libraries listed under \"Third Parties\" keep their own licences, which this "
        "agreement does not change."));
    return text;
}

void Tdlg_about::openRowSite(QTreeWidget *list, QTreeWidgetItem *item, int column)
{
    // A row opens only when it is the sole selection; with none or several selected, the double
    // click does nothing.
    if (!item || list->selectedItems().size() != 1)
        return;
    // The length test below drops an empty cell (size 0) along with "-" (size 1); a text of two
    // characters or more goes to OpenUrl.
    const QString site = item->text(column);
    // "-" stands for no website.
    if (site.size() > 1)
        OpenUrl(QUrl(site));
}
