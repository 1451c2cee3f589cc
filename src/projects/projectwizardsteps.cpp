/*
 * Turns the choices for a new project into filter lists and a workspace tree. WriteFilters changes
 * the given XML lists directly, while BuildWorkspace only returns a tree of items and stores
 * nothing in the project.
 */
#include "projects/projectwizardsteps.h"

#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsvirtualitem.h"

namespace ProjectWizardSteps {

QStringList DefaultMasks()
{
    return {"*.php*", "*.inc", "*.htm", "*.html", "*.js", "*.css"};
}

QStringList ExcludableFolders()
{
    return {"CVS", ".svn", ".git", ".hg"};
}

namespace {
void addItem(const TXMLFilterItemsType &list, const QString &pattern, bool parser, bool project)
{
    const TXMLFilterItemType item = list.Add();
    item.SetMatchPattern(pattern);
    item.SetRegExpr(false);
    item.SetIsForParser(parser);
    item.SetIsForProject(project);
}
} // namespace

void WriteFilters(const TXMLFiltersType &filters, const QStringList &masks,
                  const QStringList &excludedFolders)
{
    // Clearing first makes a repeated call replace the earlier choices instead of adding to them.
    filters.Files().Include().Clear();
    filters.Files().Exclude().Clear();
    filters.Directories().Include().Clear();
    filters.Directories().Exclude().Clear();
    for (const QString &mask : masks)
        if (!mask.trimmed().isEmpty())
            addItem(filters.Files().Include(), mask.trimmed(), true, true);
    // With the masks "*.inc" and a blank one, the list ends up with two items: "*.inc" for parser
    // and project, and "*" for the project alone. The parser flag thus stays limited to the given
    // masks.
    addItem(filters.Files().Include(), QStringLiteral("*"), false, true);
    // Going through the fixed list keeps its order and ignores other names: ".git", "build", "CVS"
    // is written as "CVS", ".git".
    for (const QString &folder : ExcludableFolders())
        if (excludedFolders.contains(folder))
            addItem(filters.Directories().Exclude(), folder, true, true);
}

QString TFtpAccount::Text() const
{
    // No slash is inserted after the port, so Folder has to begin with one.
    return QStringLiteral("ftp://%1@%2:%3%4")
        .arg(Settings.UserName, Settings.Host)
        .arg(Settings.Port)
        .arg(Folder);
}

IFSVirtualItem BuildWorkspace(const QString &title, const QString &rootFolder,
                              const QStringList &libraries, const QList<TFtpAccount> &accounts)
{
    const IFSVirtualItem root = TFSVirtualItem::New(title);
    if (!rootFolder.isEmpty())
        root->Add(TFSLocalDirectoryItem::GetItem(rootFolder, 1));
    if (!libraries.isEmpty()) {
        const IFSVirtualItem libs = root->AddVirtualItem(QStringLiteral("Libraries"));
        for (const QString &lib : libraries)
            libs->Add(TFSLocalDirectoryItem::GetItem(lib, 1));
    }
    if (!accounts.isEmpty()) {
        const IFSVirtualItem ftp = root->AddVirtualItem(QStringLiteral("FTP"));
        for (const TFtpAccount &account : accounts)
            ftp->Add(TFSFtpDirectoryItem::GetItem(account.Settings, account.Folder));
    }
    return root;
}

} // namespace ProjectWizardSteps
