#pragma once

#include "projects/api/iprojectservices.h"

#include <QList>
#include <QString>

namespace WorkspaceMatch {
// Whether one of the project's workspace items holds the document fileName
// (its file item path): a file item naming it, or a folder item it lies under.
// Local items only hold local documents, remote items only remote ones.
bool Holds(const QList<TWorkspaceItemRef> &items, const QString &fileName, bool remote);
} // namespace WorkspaceMatch
