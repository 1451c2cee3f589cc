#pragma once

#include "projects/projectwizardsteps.h"

#include <QWizard>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TXMLProjectType;
class TfrmProjectWorkspace;

// "New project wizard": title and description, root folder, libraries, FTP
// folders and filters of a new project, then the first workspace built from
// them, which the user may change; "Finish" writes it with the description.
class TfrmProjectWizard : public QWizard
{
    Q_OBJECT
public:
    explicit TfrmProjectWizard(TXMLProjectType *project, QWidget *parent = nullptr);

    // Picks a folder (tests answer it).
    std::function<QString()> PickFolder;
    // The account dialog in folder mode; false for Cancel.
    std::function<bool(TFSFtpSettings &settings, QString &folder)> EditFtpFolder;

    QLineEdit *eTitle = nullptr;
    QPlainTextEdit *mDescription = nullptr;
    QLineEdit *eProjectRoot = nullptr;
    QListWidget *lbLibs = nullptr;
    QListWidget *lbFtp = nullptr;
    QPlainTextEdit *mFilterParser = nullptr;
    QList<QCheckBox *> ExcludeBoxes;
    TfrmProjectWorkspace *frmWizProjectSummary = nullptr;
    // The FTP list's rows, in order.
    QList<ProjectWizardSteps::TFtpAccount> FtpAccounts;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void writeFilters();
    void buildSummary();
    TXMLProjectType *m_project;
    int m_filtersPage = -1;
    int m_summaryPage = -1;
    int m_lastPage = -1;
    bool m_summaryBuilt = false;
    bool m_sized = false;
};
