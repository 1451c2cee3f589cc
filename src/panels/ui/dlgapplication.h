#pragma once

#include "base/listfiles.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TApplicationLaunch;

// The "Application Manager": the user's list of programs (name, path, parameters)
// in "applications.xml" of the settings folder, read when the dialog opens and
// written whenever it closes. "Run" starts the selected program, optionally with the
// current document's file or folder, and closes the manager.
class Tdlg_application : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_application(const QString &settingsFolder, QWidget *parent = nullptr);

    // The active document's path when it is an existing local file; else empty.
    QString CurrentFile;

    QTreeWidget *List() const { return ListViewApplication; }
    TListRows Rows() const;

    void RunSelected();
    void NewItem();
    void EditSelected();
    void RemoveSelected();

    void done(int result) override;

    // How programs start and how the user is told and asked; tests replace them.
    static std::function<bool(const TApplicationLaunch &launch)> Launch;
    static std::function<void(QWidget *parent, const QString &text)> ShowError;
    static std::function<bool(QWidget *parent, const QString &question)> AskYesNo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();
    QTreeWidgetItem *selected() const;

    QString m_folder;
    bool m_saveAllowed = true;
    QTreeWidget *ListViewApplication;
    QPushButton *m_run;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_remove;
    QPushButton *m_close;
};
