#include "projects/ui/projectpanel.h"

#include "projects/ui/projectservices.h"
#include "projects/xmlprojects.h"

#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QSet<QString> &knownClasses()
{
    static const QSet<QString> names = {
        QStringLiteral("TFSVirtualItem"), QStringLiteral("TFSLocalFileItem"),
        QStringLiteral("TFSLocalDirectoryItem"), QStringLiteral("TFSFtpFileItem"),
        QStringLiteral("TFSFtpDirectoryItem")};
    return names;
}

// Adds the children named by ids below parent. A virtual folder's own list is
// followed; every item is shown at most once, so a list naming an ancestor
// cannot loop.
void addChildren(QTreeWidgetItem *parent, QTreeWidget *tree, const TXMLWorkspaceChildItemsType &ids,
                 const QHash<QString, TXMLWorkspaceItemType> &byId, QSet<QString> &shown)
{
    for (int i = 0; i < ids.Count(); ++i) {
        const QString id = ids.Item(i).Id();
        const auto found = byId.constFind(id);
        if (found == byId.cend() || shown.contains(id))
            continue;
        shown.insert(id);
        const TXMLWorkspaceItemType item = *found;
        auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        row->setText(0, item.Caption());
        row->setData(0, Qt::UserRole, item.Attribute(QStringLiteral("path")));
        row->setData(0, Qt::UserRole + 1, item.ClassType());
        if (item.ClassType() == QLatin1String("TFSVirtualItem"))
            addChildren(row, tree, item.Items(), byId, shown);
    }
}
} // namespace

TProjectPanel::TProjectPanel(TProjectServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmWorkspace"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vtWorkspace = new QTreeWidget(this);
    vtWorkspace->setObjectName(QStringLiteral("vtWorkspace"));
    vtWorkspace->setHeaderLabels({QStringLiteral("Name")});
    layout->addWidget(vtWorkspace);
}

void TProjectPanel::LoadProject(TXMLProjectType *project)
{
    vtWorkspace->clear();
    if (!project)
        return;
    // First pass: every known item by id; second: the tree from the root's list.
    QHash<QString, TXMLWorkspaceItemType> byId;
    const TXMLWorkspaceItemsType childs = project->Workspace().Childs();
    for (int i = 0; i < childs.Count(); ++i) {
        const TXMLWorkspaceItemType item = childs.Item(i);
        if (knownClasses().contains(item.ClassType()) && !byId.contains(item.Id()))
            byId.insert(item.Id(), item);
    }
    QSet<QString> shown;
    addChildren(nullptr, vtWorkspace, project->Workspace().Root().Items(), byId, shown);
    vtWorkspace->expandAll();
}

void TProjectPanel::SaveProject(TXMLProjectType *project)
{
    // The panel does not change the workspace yet; the project keeps its own.
    Q_UNUSED(project)
}
