#pragma once

#include <QWidget>

class QTreeWidget;
class TProjectServices;
class TXMLProjectType;

// The projects panel: the loaded project's workspace.
class TProjectPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TProjectPanel(TProjectServices &services, QWidget *parent = nullptr);

    // Shows the project's workspace (nullptr: none).
    void LoadProject(TXMLProjectType *project);
    // Writes what the panel changed back into the project.
    void SaveProject(TXMLProjectType *project);

    QTreeWidget *vtWorkspace = nullptr;

private:
    TProjectServices &m_services;
};
