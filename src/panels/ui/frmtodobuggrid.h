#pragma once

#include "panels/todobuggridmodel.h"
#include "panels/todobuglayoutfile.h"

#include <QWidget>

#include <functional>

class IMainWindowHost;
class QAction;
class QLabel;
class QTableView;
class QToolBar;
class TTodoBugCellDelegate;

// The "Todo Manager" and "Bug Manager" panels: a grid of tasks or bugs kept by
// hand, with its toolbar (insert, delete, move, open the row's file, CSV and HTML
// export). The rows live in "todo.txt"/"bug.txt" and the column layout in
// "todo.ini"/"bug.ini" of the settings folder.
class TfrmTodoBugGrid : public QWidget
{
    Q_OBJECT
public:
    using GridType = TTodoBugGridModel::GridType;

    TfrmTodoBugGrid(GridType type, QWidget *parent = nullptr);

    // Docks both grids in frmDockTodo_1 and frmDockBug_1; their files are read
    // with the state files and written when the window closes.
    static void Register(IMainWindowHost &host);

    TTodoBugGridModel &Model() { return m_model; }
    QTableView *View() const { return m_view; }
    QToolBar *Tools() const { return m_tools; }
    QLabel *EmptyLabel() const { return m_empty; }

    void InsertItem();
    void DeleteSelectedItem();
    void MoveSelected(int delta);
    void OpenSelectedFile();
    void ExportCsv();
    void ExportHtml();
    // A click on a row's delete picture: asks, then deletes the row.
    void DeleteClickedRow(int row);

    // The files of the settings folder; false when one could not be written.
    // A damaged file is moved aside and recorded in Damaged (when given).
    void LoadFiles(const QString &folder, TDamagedFiles *damaged = nullptr);
    bool SaveFiles(const QString &folder, QString *error = nullptr);
    QList<TTodoBugLayoutFile::Column> Layout() const;
    void ApplyLayout(const QList<TTodoBugLayoutFile::Column> &layout);

    QString RowsFileName() const;
    QString LayoutFileName() const;
    // The files of a list of that type, in the settings folder.
    static QString RowsFileNameOf(GridType type);
    static QString LayoutFileNameOf(GridType type);
    int SelectedRow() const;

    // Where the panel reaches the window: the active document's path, opening a
    // file; set by Register.
    std::function<QString()> ActiveDocumentPath;
    std::function<void(const QString &)> OpenDocument;

    // The user's answers; tests set them, the defaults ask with boxes.
    static std::function<bool(QWidget *parent, const QString &question)> AskYesNo;
    static std::function<void(QWidget *parent, const QString &text)> ShowError;
    // The file name chosen to save to; empty when cancelled.
    static std::function<QString(QWidget *parent, const QString &filter,
                                 const QString &defaultName)>
        AskSaveFile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectRow(int row);
    void updateEmptyLabel();
    QList<TTodoBugLayoutFile::Column> defaultLayout() const;
    void exportTo(const QString &filter, const QString &defaultName, bool html);

    TTodoBugGridModel m_model;
    QToolBar *m_tools;
    QTableView *m_view;
    TTodoBugCellDelegate *m_delegate;
    QLabel *m_empty;
    // Sort directions the header does not show (columns not sorted by now).
    QList<TTodoBugLayoutFile::Column> m_layout;
};
