#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TXMLProjectType;

// "Edit Project": the name, description and local web server of a project;
// "OK" writes them into the project.
class TfrmEditProject : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditProject(TXMLProjectType *project, QWidget *parent = nullptr);
    void accept() override;

    QLineEdit *eName = nullptr;
    QPlainTextEdit *mDescription = nullptr;
    QCheckBox *chkUseLocalhost = nullptr;
    QLineEdit *eLocalhost = nullptr;
    QLineEdit *eLocalPath = nullptr;
    QLineEdit *ePort = nullptr;

private:
    TXMLProjectType *m_project;
};
