#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Go to File": a list of file names filtered while typing. Picks one open
// document, or several project files.
class TfrmOpenProjectFile : public QDialog
{
    Q_OBJECT
public:
    // names: full names; highlighted: indexes drawn in blue (files already open).
    TfrmOpenProjectFile(const QStringList &names, QWidget *parent = nullptr,
                        const QList<int> &highlighted = {});

    // The index of the chosen name, -1 when none.
    static int Execute(const QStringList &names, const QString &caption, QWidget *parent);
    // The chosen names with their indexes; false when none was chosen.
    static bool ExecuteMulti(const QStringList &names, const QList<int> &highlighted,
                             QList<QPair<QString, int>> &chosen, const QString &caption,
                             QWidget *parent);

    // Rows for the names whose name part holds the typed text (ASCII letters
    // compared without case); the first row is selected.
    void FillList();
    // The name part: the text after the last "/" or ":".
    static QString NamePart(const QString &name);

    QLineEdit *eSearch = nullptr;
    QTreeWidget *VT = nullptr;
    QAction *acOpen = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(int row);

    QStringList m_names;
    QList<int> m_highlighted;
};
