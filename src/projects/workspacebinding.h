#pragma once

#include "projects/xmlprojects.h"
#include "remotefs/fstypes.h"

// A project's workspace element as a tree of file-system items, and back.
namespace WorkspaceBinding {

// The class type written for an item; empty for kinds a workspace never holds
// (the loading placeholder, say).
QString ClassTypeOf(const IFSBaseItem &item);

// Builds the root virtual folder from the element in two passes: every known
// item of "childs" first, then the virtual folders' "items" lists link them by
// id (an id listed twice is one shared item; unknown ids and elements that
// cannot be read are skipped).
IFSVirtualItem Read(const TXMLWorkspaceType &workspace);

// Replaces "childs" and the root's "items" by the tree below root, depth first,
// each item once however often it is linked. With no root only the lists are
// cleared.
void Write(const TXMLWorkspaceType &workspace, const IFSVirtualItem &root);

} // namespace WorkspaceBinding
