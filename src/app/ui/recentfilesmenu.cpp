/*
 * Fills a submenu from the list of recent names and builds it anew each time the list reports a
 * change. A click passes the name to the function given at construction, which does the opening.
 */
#include "app/ui/recentfilesmenu.h"

#include "base/idocumentfile.h"
#include "base/frmconstants.h"
#include "app/settings/recentfiles.h"
#include "app/ui/filecommandprompts.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

TRecentFilesMenu::TRecentFilesMenu(TRecentFiles &recent,
                                   std::function<void(const QString &)> openFile, QMenu *parentMenu)
    : QObject(parentMenu)
    , m_recent(recent)
    , m_openFile(std::move(openFile))
{
    m_menu = new QMenu(QStringLiteral("Open &Recent"), parentMenu);
    m_menu->setObjectName(QStringLiteral("MenuItemFileReopen"));
    connect(&m_recent, &TRecentFiles::changed, this, &TRecentFilesMenu::Refill);
    Refill();
}

void TRecentFilesMenu::Refill()
{
    // Also deletes the actions the menu owns, and their connections go with them.
    m_menu->clear();
    const QStringList names = m_recent.items();
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        QString caption = name;
        // A single & would mark a shortcut letter: "R&D.php" has to become "R&&D.php" to show as
        // written. This comes before the number is added, whose own & must stay single.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The first nine entries get the keys 1 to 9; from the tenth on the name stands alone.
        if (i < 9)
            caption = QStringLiteral("&%1 ").arg(i + 1) + caption;
        QAction *item = m_menu->addAction(caption);
        // Captures the plain name, not the caption with its doubled & and number.
        connect(item, &QAction::triggered, this, [this, name] { MRU_ListClick(name); });
    }
    m_menu->addSeparator();
    QAction *clear = m_menu->addAction(QStringLiteral("Clear..."));
    clear->setObjectName(QStringLiteral("MenuItemFileReopenClearList"));
    clear->setEnabled(!names.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { ClearList(m_recent); });
}

void TRecentFilesMenu::MRU_ListClick(const QString &fileName)
{
    // Remote names skip the check on disk. A click on a missing local file does nothing, and its
    // entry stays.
    if (DocumentFiles::IsRemoteName(fileName) || QFileInfo::exists(fileName))
        m_openFile(fileName);
}

void TRecentFilesMenu::ClearList(TRecentFiles &recent)
{
    // Falls back on the base caption while no constants object exists.
    const QString question = frmConstants
                                 ? frmConstants->lblClearMRU()
                                 : TfrmConstants::BaseCaption(TfrmConstants::Label::lblClearMRU);
    if (IFileCommandPrompts::Get().Confirm(question))
        recent.clear();
}
