#pragma once

#include "projects/projectmanagermodel.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

// "Project Manager": the project list on a copy of the projects document.
class TfrmProjectConfiguration : public QDialog
{
    Q_OBJECT
public:
    TfrmProjectConfiguration(TProjectManagerModel &model, QWidget *parent = nullptr);

    // Runs the wizard, then the editor, on a new project; true when both were confirmed.
    std::function<bool(TXMLProjectType *project)> OnNewProject;
    // The project editor; true when confirmed.
    std::function<bool(TXMLProjectType *project)> OnEditProject;
    // "Are you sure you wish to delete this item?"
    std::function<bool()> ConfirmDelete;

    QListWidget *lbProjects = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnDuplicate = nullptr;
    QPushButton *btnSort = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnOpenProject = nullptr;
    QPushButton *btnCloseProject = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void fill(int select);
    void updateButtons();
    TProjectManagerModel &m_model;
};
