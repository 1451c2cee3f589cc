#pragma once

#include <QWizard>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TXMLProjectType;

// "New project wizard": title and description, root folder, libraries and
// filters of a new project; "Finish" writes them with the first workspace.
class TfrmProjectWizard : public QWizard
{
    Q_OBJECT
public:
    explicit TfrmProjectWizard(TXMLProjectType *project, QWidget *parent = nullptr);

    // Picks a folder (tests answer it).
    std::function<QString()> PickFolder;

    QLineEdit *eTitle = nullptr;
    QPlainTextEdit *mDescription = nullptr;
    QLineEdit *eProjectRoot = nullptr;
    QListWidget *lbLibs = nullptr;
    QPlainTextEdit *mFilterParser = nullptr;
    QList<QCheckBox *> ExcludeBoxes;

    void accept() override;

private:
    void writeFilters();
    TXMLProjectType *m_project;
};
