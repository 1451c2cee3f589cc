#pragma once

#include "projects/xmlprojects.h"
#include "remotefs/fstypes.h"

#include <QStringList>

// What the new-project wizard writes into a project.
namespace ProjectWizardSteps {

// The default masks of the parser and the folders excluded by default.
QStringList DefaultMasks();
QStringList ExcludableFolders(); // "CVS", ".svn", ".git", ".hg", in that order

// Replaces all four filter lists: each mask (trimmed, non-empty) included for
// both uses, "*" included for the project, and the chosen folders excluded.
void WriteFilters(const TXMLFiltersType &filters, const QStringList &masks,
                  const QStringList &excludedFolders);

// The first workspace: a root named after the title holding the root folder
// (when given) and a "Libraries" folder of the libraries (when any).
IFSVirtualItem BuildWorkspace(const QString &title, const QString &rootFolder,
                              const QStringList &libraries);

} // namespace ProjectWizardSteps
