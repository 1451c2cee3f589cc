#pragma once

#include "panels/databaseconnections.h"

#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>

class IMainWindowHost;
class QAction;
class QListWidget;
class QMenu;
class QToolBar;
class TConnectionTestRunner;
class QToolButton;
class Tdlg_db_edit;

// The "Database Connections" panel: the user's connections, kept in
// "database.xml", the source of the connection code written into documents.
class TfrmDockDatabaseConnections : public QWidget
{
    Q_OBJECT
public:
    enum class TCodeKind { MySql, PostgreSql, Dbx };

    explicit TfrmDockDatabaseConnections(IMainWindowHost &host, QWidget *parent = nullptr);
    ~TfrmDockDatabaseConnections() override;

    // Reads the list from the settings folder, with the window's password key.
    void LoadConnections();
    const TDatabaseConnections &Connections() const { return *m_connections; }
    int SelectedIndex() const;

    void NewConnection();
    void EditConnection();
    void RemoveConnection();
    void ExportConnections();
    // Opens the selected connection off the main thread (a server that does not
    // answer takes seconds) and reports the outcome when it is known.
    void TestConnection();
    // Wraps the selection of the active document in connection code for the
    // selected connection; nothing without both.
    void WriteConnectionCode(TCodeKind kind);
    // The module constant the DBX items set before the shared DBX command runs.
    QString DbxModule = QStringLiteral("DBX_MYSQL");

    QListWidget *ListViewDB = nullptr;
    QToolBar *ToolbarDB = nullptr;
    QAction *btnNew = nullptr;
    QAction *btnEdit = nullptr;
    QToolButton *btnCode = nullptr;
    QAction *btnRemove = nullptr;
    QAction *btnExport = nullptr;
    QAction *btnTest = nullptr;
    QMenu *PopupMenuDB = nullptr;
    QMenu *PopupCodeMenu = nullptr;
    QMenu *PopupCodeMenuItem = nullptr; // the submenu of the list's pop-up

    // Where the panel asks the user; tests answer here. Each defaults to the
    // window's own boxes and dialogs.
    // Runs the connection dialog; true on "Ok".
    static std::function<bool(Tdlg_db_edit &)> RunEditDialog;
    static std::function<bool(const QString &)> Confirm;
    // The export target; empty when the user cancelled.
    static std::function<QString()> ChooseExportFile;
    static std::function<void(QMessageBox::Icon, const QString &)> ShowMessage;

public slots:
    // The enabled states follow the selection and the open document.
    void UpdateCommands();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMessage(QMessageBox::Icon icon, const QString &text);
    void refill(int select);
    // The cipher of the key the preferences hold now.
    TPasswordCipher cipher() const;
    bool editInDialog(TDatabaseConnection &connection);

    IMainWindowHost &m_host;
    std::unique_ptr<TDatabaseConnections> m_connections;
    QAction *m_popupNew = nullptr;
    QAction *m_popupEdit = nullptr;
    QAction *m_popupRemove = nullptr;
    QAction *m_popupTest = nullptr;
    TConnectionTestRunner *m_tester = nullptr;
};
