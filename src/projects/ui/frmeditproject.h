#pragma once

#include "projects/projectfilteredit.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TXMLProjectType;
class TfrmProjectWorkspace;

// "Edit Project": the name, description and times of a project, its
// workspace, its four filter lists and its local web server. "OK" writes them
// into the project; "Cancel" writes nothing.
class TfrmEditProject : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditProject(TXMLProjectType *project, QWidget *parent = nullptr);
    void accept() override;

    // The filter rows as the tree shows them.
    TProjectFilterEdit Filters() const;
    // The row of a filter (group and position), for tests and the commands.
    QTreeWidgetItem *GroupRow(int group) const;
    // Whether the user changed a row in this dialog (drawn in bold).
    static bool IsModified(const QTreeWidgetItem *row);

    // Where a filter row keeps its values: column 1 the kind, column 2 the match
    // method (Qt::UserRole); column 0 the compiler's message of a regular
    // expression that does not compile (kPatternErrorRole).
    static constexpr int kPatternErrorRole = Qt::UserRole + 1;

    QTabWidget *pcPages = nullptr;
    QLineEdit *eName = nullptr;
    QPlainTextEdit *mDescription = nullptr;
    QLabel *lCreateTime = nullptr;
    QLabel *lLastOpenTime = nullptr;
    QLabel *lTotalTime = nullptr;
    TfrmProjectWorkspace *frmProjectWorkspace = nullptr;
    QTreeWidget *vtFilter = nullptr;
    QAction *acEdit = nullptr;
    QAction *acAddFilter = nullptr;
    QAction *acRemoveFilter = nullptr;
    QAction *acDefault = nullptr;
    QCheckBox *chkUseLocalhost = nullptr;
    QLineEdit *eLocalhost = nullptr;
    QLineEdit *eLocalPath = nullptr;
    QLineEdit *ePort = nullptr;
    QPushButton *btnOK = nullptr;

    // The question when all four filter lists are empty: Yes, No or Cancel.
    std::function<QMessageBox::StandardButton()> AskEmptyFilters;

private:
    void fillFilters(const TProjectFilterEdit &filters);
    QTreeWidgetItem *addRow(int group, const TProjectFilterEdit::TRow &row, bool modified);
    void rowChanged(QTreeWidgetItem *row, int column);
    void checkPattern(QTreeWidgetItem *row);
    void updateGroupCaption(QTreeWidgetItem *group);
    void updateFilterActions();
    void addFilter();
    void followRootName();

    TXMLProjectType *m_project;
    bool m_filling = false;
};
