#pragma once

#include "projects/xmlprojects.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"

#include <QStringList>

// What the new-project wizard writes into a project.
namespace ProjectWizardSteps {

// One row of the wizard's FTP list: an account and a folder on it.
struct TFtpAccount
{
    TFSFtpSettings Settings;
    QString Folder;
    // "ftp://user@host:port/folder".
    QString Text() const;
};

// The default masks of the parser and the folders excluded by default.
QStringList DefaultMasks();
QStringList ExcludableFolders(); // "CVS", ".svn", ".git", ".hg", in that order

// Replaces all four filter lists: each mask (trimmed, non-empty) included for
// both uses, "*" included for the project, and the chosen folders excluded.
void WriteFilters(const TXMLFiltersType &filters, const QStringList &masks,
                  const QStringList &excludedFolders);

// The first workspace: a root named after the title holding the root folder
// (when given), a "Libraries" folder of the libraries (when any) and an "FTP"
// folder of the accounts' folders (when any).
IFSVirtualItem BuildWorkspace(const QString &title, const QString &rootFolder,
                              const QStringList &libraries,
                              const QList<TFtpAccount> &accounts = {});

} // namespace ProjectWizardSteps
