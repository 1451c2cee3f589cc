/*
 * Drives the database connection list and the administration page through a main window built in a
 * temporary folder, and checks both what the user sees and what lands in database.xml. The fixture
 * replaces the panel's dialogs, questions, file chooser and messages with callbacks that read or
 * fill its own fields. A test therefore sets an answer (fill, confirmAnswer, exportTarget),
 * triggers an action, then looks at the list, the file or the recorded messages. A restart is
 * played by closeWindow() and openWindow() on the same folder, so the list that comes back has
 * been read from disk.
 */
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/listfiles.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "panels/ui/dlgdbedit.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/frmdockdatabaseconnections.h"
#include "panels/ui/frmdockdb.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/browserview.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "app/services/services.h"
#include "mariadbpeer.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TDbConn = TDatabaseConnection;

// One message box the panel asked for, kept by the ShowMessage hook instead of being shown. It
// stays a plain aggregate because the hook appends it as {icon, text}.
struct DbPanelMessage
{
    QMessageBox::Icon icon;
    QString text;
};

// "php -S" serving a folder on a free loopback port while it lives.
class DbPanelPhpServer
{
public:
    // Leaves m_port at 0 on each way out that fails, so a test has to check started() before it
    // uses url().
    explicit DbPanelPhpServer(const QString &root)
    {
        // Listening on port 0 lets the system choose a free port. The number is read while the
        // probe still listens, and the probe is closed before php starts because php has to bind
        // that same port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        const int port = probe.serverPort();
        probe.close();
        m_php.start("php", {"-S", QStringLiteral("127.0.0.1:%1").arg(port), "-t", root});
        if (!m_php.waitForStarted())
            return;
        // A started process does not accept connections yet, so this keeps connecting, up to 200
        // ms a try, until one succeeds. Setting m_port only then means that a page can be
        // requested as soon as started() is true.
        if (testsupport::waitFor([port] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, quint16(port));
                return socket.waitForConnected(200);
            }))
            m_port = port;
    }
    ~DbPanelPhpServer()
    {
        // Asks php to end first and kills it only if it has not gone in time. The last wait
        // collects a killed process before the QProcess member is destroyed; it returns at once
        // when php has already ended or was not started.
        m_php.terminate();
        if (!m_php.waitForFinished(testsupport::scaled(5000)))
            m_php.kill();
        m_php.waitForFinished(testsupport::scaled(5000));
    }
    bool started() const { return m_port > 0; }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
    }

private:
    QProcess m_php;
    int m_port = 0;
};

// The hooks set here are static members of the panel classes, so they outlive each test, while
// their lambdas capture this fixture. Whatever SetUp() installs, TearDown() has to clear, or a
// later window would call into a destroyed object.
class DatabasePanelWindow : public ::testing::Test
{
protected:
    // The hooks go in before openWindow(), so a question or message raised while the window is
    // being built is already caught.
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        // Each fill answers one dialog: it is cleared after use, and a dialog opened with none set
        // counts as cancelled. The result is saved first because clearing fill destroys the
        // callable and its captures, which must not happen while it is still running.
        TfrmDockDatabaseConnections::RunEditDialog = [this](Tdlg_db_edit &d) {
            if (!fill)
                return false;
            const bool ok = fill(d);
            fill = nullptr;
            return ok;
        };
        TfrmDockDatabaseConnections::Confirm = [this](const QString &q) {
            questions << q;
            return confirmAnswer;
        };
        TfrmDockDatabaseConnections::ChooseExportFile = [this] { return exportTarget; };
        TfrmDockDatabaseConnections::ShowMessage = [this](QMessageBox::Icon i, const QString &t) {
            messages.append({i, t});
        };
        TfrmDockDB::ShowWarning = [this](const QString &t) { warnings << t; };
        openWindow();
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and prompts it may still call during closing are
        // in place.
        closeWindow();
        TMainChildForm::SetPrompts(nullptr);
        TfrmDockDatabaseConnections::RunEditDialog = nullptr;
        TfrmDockDatabaseConnections::Confirm = nullptr;
        TfrmDockDatabaseConnections::ChooseExportFile = nullptr;
        TfrmDockDatabaseConnections::ShowMessage = nullptr;
        TfrmDockDB::ShowWarning = nullptr;
    }
    // Also called in the middle of a test, where it builds a second window on the folder the first
    // one used. The final ASSERT ends just this function: failing inside SetUp() it keeps the test
    // body from running, but failing later it does not stop the calling test.
    void openWindow()
    {
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterAuthoringPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        // Shown and closed as the user does it: a start without a list makes the panel
        // only then. The dock is hidden again, as the start left it.
        if (!form->findChild<TfrmDockDatabaseConnections *>()) {
            QAction *item = form->findChild<QAction *>(QStringLiteral("itemTabDB"));
            item->trigger();
            item->trigger();
        }
        panel = form->findChild<TfrmDockDatabaseConnections *>();
        ASSERT_NE(panel, nullptr);
    }
    // Documents changed by a test are dropped without saving, as the prompt is set to answer No
    // before they are closed. The panel belongs to the form, so its pointer is cleared along with
    // it and any pointer a test took from the old window is dead.
    void closeWindow()
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form)
            form->Documents->CloseAll();
        form.reset();
        panel = nullptr;
    }
    QString databaseFile() const { return SettingsFolder + QStringLiteral("database.xml"); }
    // Reads the file back through the loader with a fresh cipher, so the rows hold plain passwords
    // and can be compared with TDbConn::toRow(). A result other than Loaded is recorded as a
    // failure, and the rows are returned all the same.
    TListRows fileRows() const
    {
        TListRows rows;
        EXPECT_EQ(LoadDatabaseConnections(rows, SettingsFolder, "database.xml", TPasswordCipher()),
                  TListLoadResult::Loaded);
        return rows;
    }
    QStringList listNames() const
    {
        QStringList names;
        for (int i = 0; i < panel->ListViewDB->count(); ++i)
            names << panel->ListViewDB->item(i)->text();
        return names;
    }
    // Searches the whole form and returns null for an unknown name without failing, so callers
    // that are not sure of the name check it themselves.
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    // Looks below the panel's toolbar only, so an action of the same name elsewhere in the form
    // does not count. An unknown name is recorded as a failure here.
    QAction *toolbarAction(const char *name) const
    {
        QAction *a = panel->ToolbarDB->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Fills the connection dialog with c and answers "Ok".
    void answerDialog(const TDbConn &c)
    {
        // The connection is captured by value because the dialog opens later, after this function
        // has returned. It needs a name, since "Ok" stays disabled without one. The answer is the
        // dialog's own result, so a click that does not accept it counts as a cancel.
        fill = [c](Tdlg_db_edit &d) {
            d.edt_name->setText(c.Name);
            d.edt_server->setText(c.Server);
            d.edt_username->setText(c.UserName);
            d.edt_password->setText(c.Password);
            d.edt_db->setText(c.Database);
            d.edt_port->setText(c.Port);
            EXPECT_TRUE(d.btnOk->isEnabled());
            d.btnOk->click();
            return d.result() == QDialog::Accepted;
        };
    }
    // The answer has to be set before the trigger, which runs the dialog hook. The tests rely on
    // the new entry going to the end of the list and becoming the selected one.
    void addConnection(const TDbConn &c)
    {
        answerDialog(c);
        toolbarAction("btnNewDB")->trigger();
    }
    void selectRow(int row) { panel->ListViewDB->setCurrentRow(row); }
    // Waits until the active document is the one at this path, so the editor returned belongs to
    // the new file and not to a document that was in front before.
    EditorControl *openDocument(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, text);
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
        return form->ActiveDocument()->EditMemo;
    }

    // Declared before the form so that it is destroyed after it: members go in reverse order, and
    // the form works on files in this folder.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TfrmDockDatabaseConnections *panel = nullptr;
    std::function<bool(Tdlg_db_edit &)> fill;
    QStringList questions;
    // Starts as No, so a test that expects a removal has to say so.
    bool confirmAnswer = false;
    QString exportTarget;
    QList<DbPanelMessage> messages;
    QStringList warnings;
};

// Whether the menu or one of its submenus holds the action.
bool dbPanelMenuHolds(QMenu *menu, QAction *action)
{
    // Goes down into submenus: for a menu with a submenu that holds the action, the outer call
    // finds no direct match, calls itself on the submenu and passes its true back up.
    for (QAction *a : menu->actions())
        if (a == action || (a->menu() && dbPanelMenuHolds(a->menu(), action)))
            return true;
    return false;
}

// The permission bits of a file.
int dbPanelMode(const QString &path)
{
    // The word struct is needed because the function stat has the same name as the type.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type bits: a regular file with st_mode 0100600 gives 0600. The -1
    // returned on failure equals no possible mode, so a missing file fails the comparison in the
    // test.
    return int(st.st_mode & 07777);
}

// The password mixes both kinds of quotes, a semicolon, a dollar sign, a backslash and non-ASCII
// letters, so that the file format and the quoting in the generated PHP are both put to the test.
// The second connection has plain values and a different port.
const TDbConn kDbLocal{"local", "127.0.0.1", "root", "pa\"ss'w;rd $x \\ é€", "shop", "3306"};
const TDbConn kDbPg{"pg", "db.example", "app", "secret", "crm", "5432"};

TEST_F(DatabasePanelWindow, ToolPanelItemsShowBothPanels)
{
    const std::pair<const char *, const char *> items[] = {
        {"itemTabDB", "frmDockDatabaseConnections"},
        {"MenuItemViewDatabase", "frmDockDB_1"},
    };
    for (const auto &[item, dockName] : items) {
        QAction *a = action(item);
        ASSERT_NE(a, nullptr) << item;
        auto *dock = form->findChild<QDockWidget *>(QLatin1String(dockName));
        ASSERT_NE(dock, nullptr) << dockName;
        EXPECT_TRUE(a->isEnabled()) << item;
        // The action toggles the dock. Both docks have to be hidden at this point, or the first
        // trigger would hide the dock instead of showing it.
        a->trigger();
        EXPECT_TRUE(dock->isVisible()) << item;
        a->trigger();
        EXPECT_FALSE(dock->isVisible()) << item;
    }
    EXPECT_EQ(action("itemTabDB")->text(), "Database Connections");
    EXPECT_EQ(action("MenuItemViewDatabase")->text(), "phpMyAdmin");
}

// Every change is in the file at once; a restart shows the same list.
TEST_F(DatabasePanelWindow, NewEditRemoveRewriteTheFileAtOnce)
{
    EXPECT_FALSE(toolbarAction("btnEditDB")->isEnabled());
    EXPECT_FALSE(toolbarAction("btnRemoveDB")->isEnabled());
    EXPECT_FALSE(panel->btnCode->isEnabled());

    // The dialog opens empty with "Ok" disabled; the name alone enables it.
    fill = [](Tdlg_db_edit &d) {
        EXPECT_EQ(d.windowTitle(), "Database Connection Properties");
        EXPECT_FALSE(d.btnOk->isEnabled());
        EXPECT_EQ(d.edt_password->echoMode(), QLineEdit::Password);
        d.edt_name->setText("x");
        EXPECT_TRUE(d.btnOk->isEnabled());
        d.edt_name->clear();
        EXPECT_FALSE(d.btnOk->isEnabled());
        // False stands for a cancelled dialog. The check below then shows that a cancelled "New"
        // does not even create the file.
        return false;
    };
    toolbarAction("btnNewDB")->trigger();
    EXPECT_FALSE(QFile::exists(databaseFile()));

    addConnection(kDbLocal);
    EXPECT_EQ(fileRows(), TListRows{kDbLocal.toRow()});
    EXPECT_EQ(dbPanelMode(databaseFile()), 0600);
    EXPECT_TRUE(testsupport::readFile(databaseFile()).startsWith("<db>"));
    // Looks for the password as XML would write it in plain form, where pa"ss becomes pa&quot;ss.
    // Its absence, together with the rows read back above, shows that the password is stored
    // encoded and can still be recovered.
    EXPECT_FALSE(testsupport::readFile(databaseFile()).contains("pa&quot;ss"));
    addConnection(kDbPg);
    EXPECT_EQ(listNames(), (QStringList{"local", "pg"}));
    EXPECT_EQ(panel->SelectedIndex(), 1);
    EXPECT_TRUE(toolbarAction("btnEditDB")->isEnabled());

    // Edit keeps the place; the dialog shows the stored values.
    selectRow(0);
    TDbConn edited = kDbLocal;
    edited.Name = "local2";
    edited.Port = "3307";
    fill = [&](Tdlg_db_edit &d) {
        // The dialog has to start from the decoded connection. Only the name and port are then
        // changed, so the row compared below also proves that the untouched fields survive an
        // edit.
        EXPECT_EQ(d.connection(), kDbLocal);
        EXPECT_TRUE(d.btnOk->isEnabled());
        d.edt_name->setText(edited.Name);
        d.edt_port->setText(edited.Port);
        d.btnOk->click();
        return true;
    };
    QTest::keyClick(panel->ListViewDB, Qt::Key_Return);
    EXPECT_EQ(fileRows(), (TListRows{edited.toRow(), kDbPg.toRow()}));

    // Cancel changes nothing.
    fill = [](Tdlg_db_edit &d) {
        d.edt_name->setText("changed");
        d.btnCancel->click();
        return false;
    };
    toolbarAction("btnEditDB")->trigger();
    EXPECT_EQ(listNames(), (QStringList{"local2", "pg"}));

    // Remove asks; No keeps the items and still writes the file.
    QFile::remove(databaseFile());
    confirmAnswer = false;
    toolbarAction("btnRemoveDB")->trigger();
    EXPECT_EQ(questions, QStringList{"Are you sure you wish to delete selected item(s)?"});
    // The file was deleted just before the question, so rows read here can only come from a write
    // made after the No.
    EXPECT_EQ(fileRows(), (TListRows{edited.toRow(), kDbPg.toRow()}));
    selectRow(1);
    confirmAnswer = true;
    toolbarAction("btnRemoveDB")->trigger();
    EXPECT_EQ(fileRows(), TListRows{edited.toRow()});
    // Puts the second entry back, so that the restart below has an order to keep.
    addConnection(kDbPg);

    // A restart reads the same connections in the same order, passwords included.
    closeWindow();
    openWindow();
    EXPECT_EQ(listNames(), (QStringList{"local2", "pg"}));
    EXPECT_EQ(panel->Connections().at(0), edited);
    EXPECT_EQ(panel->Connections().at(1), kDbPg);
}

// The pop-up offers the toolbar's commands with their states; double click and
// Enter edit, a double click with nothing selected adds.
TEST_F(DatabasePanelWindow, PopupAndDoubleClickFollowTheSelection)
{
    addConnection(kDbPg);
    panel->ListViewDB->clearSelection();
    QStringList seen;
    // exec() blocks in its own event loop, so the timer is queued first and fires inside that
    // loop. It notes the entries and closes the menu, which lets exec() return; without the close
    // the test would hang here.
    QTimer::singleShot(0, panel, [&] {
        // Mnemonic marks are removed and the enabled state prints as 1 or 0, so an enabled
        // "&New..." is noted as "New...=1".
        for (QAction *a : panel->PopupMenuDB->actions())
            if (!a->isSeparator())
                seen << QStringLiteral("%1=%2")
                            .arg(a->text().remove(QLatin1Char('&')))
                            .arg(a->isEnabled());
        panel->PopupMenuDB->close();
    });
    panel->PopupMenuDB->exec(QPoint(0, 0));
    EXPECT_EQ(seen, (QStringList{"New...=1", "Edit...=0", "Create database connection code=0",
                                 "Remove...=0", "Test connection=0"}));

    // The checks inside fill do not run at all if no dialog opens, so this flag is what proves
    // that the double click opened one.
    bool asked = false;
    fill = [&](Tdlg_db_edit &d) {
        asked = true;
        EXPECT_EQ(d.connection(), TDbConn{}); // nothing selected: a new one
        return false;
    };
    // Two pixels in from the bottom right corner is empty space below the single row, so the click
    // hits no item.
    QTest::mouseDClick(panel->ListViewDB->viewport(), Qt::LeftButton, {},
                       QPoint(panel->ListViewDB->viewport()->width() - 2,
                              panel->ListViewDB->viewport()->height() - 2));
    EXPECT_TRUE(asked);

    selectRow(0);
    asked = false;
    fill = [&](Tdlg_db_edit &d) {
        asked = true;
        EXPECT_EQ(d.connection(), kDbPg);
        return false;
    };
    const QRect rect = panel->ListViewDB->visualItemRect(panel->ListViewDB->item(0));
    QTest::mouseDClick(panel->ListViewDB->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(asked);
}

// The older nested form is read; the next change writes the current one.
TEST_F(DatabasePanelWindow, NestedFileFormIsReadAndRewritten)
{
    const TPasswordCipher cipher;
    // The encoded password is escaped before it goes into the attribute, since a quote or an
    // ampersand in it would break the XML.
    QByteArray text = "<database><db><item name=\"old\" server=\"h\" username=\"u\" password=\"";
    text += cipher.encodeRaw("pw").toHtmlEscaped().toUtf8();
    text += "\" db=\"d\" port=\"1\"/></db></database>";
    testsupport::writeFile(databaseFile(), text);
    // The window was opened before this file existed, so the list has to be loaded again by hand.
    panel->LoadConnections();
    EXPECT_EQ(listNames(), QStringList{"old"});
    EXPECT_EQ(panel->Connections().at(0), (TDbConn{"old", "h", "u", "pw", "d", "1"}));
    addConnection(kDbPg);
    EXPECT_TRUE(testsupport::readFile(databaseFile()).startsWith("<db>"));
    EXPECT_EQ(fileRows().size(), 2);
}

TEST_F(DatabasePanelWindow, ExportCopiesTheFileForItsOwnerOnly)
{
    addConnection(kDbLocal);
    exportTarget = dir.filePath("export.xml");
    toolbarAction("btnExportDB")->trigger();
    EXPECT_EQ(testsupport::readFile(exportTarget), testsupport::readFile(databaseFile()));
    EXPECT_EQ(dbPanelMode(exportTarget), 0600);
    // A target that cannot be written is reported, the list kept.
    exportTarget = dir.filePath("missing/folder/export.xml");
    toolbarAction("btnExportDB")->trigger();
    // Exactly one message also shows that the successful export above reported nothing.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(listNames(), QStringList{"local"});
}

// The code commands wrap the selection through the insertion channel; PHP reads
// the file without a syntax error.
TEST_F(DatabasePanelWindow, ConnectionCodeWrapsTheSelection)
{
    addConnection(kDbLocal);
    addConnection(kDbPg);
    selectRow(0);
    // Without a document nothing can be written.
    EXPECT_FALSE(panel->btnCode->isEnabled());
    // Opening a document enables the code button.
    EditorControl *e = openDocument("db.php", "<?php\nquery();\n");
    EXPECT_TRUE(panel->btnCode->isEnabled());
    // One action per command, in the code button's drop-down and the pop-up's submenu.
    for (const char *name : {"btn_db_mysql", "btn_db_postgreesql", "btn_db_popup_code_dbx_7"}) {
        QAction *a = action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(dbPanelMenuHolds(panel->btnCode->menu(), a)) << name;
        EXPECT_TRUE(dbPanelMenuHolds(panel->PopupCodeMenuItem, a)) << name;
    }

    // Lines and columns count from 0, so this selects the 8 characters of "query();" on the second
    // line.
    e->setSelectionPositions(e->positionAt(1, 0), e->positionAt(1, 8));
    action("btn_db_mysql")->trigger();
    const QString expected =
        "<?php\n"
        "/* Connecting, selecting database */\n"
        "$db_link = mysql_connect(\"127.0.0.1\", \"root\", \"pa\\\"ss'w;rd \\$x \\\\ é€\");\n"
        "if (!$db_link) {\n"
        "   die(\"Could not connect: \" . mysql_error());\n"
        "}\n"
        "mysql_select_db(\"shop\") or die(\"Could not select database\");\n"
        "\n"
        "/* Performing SQL query */\n"
        "query();\n"
        "\n"
        "/* Closing connection */\n"
        "mysql_close($db_link);\n";
    EXPECT_EQ(e->text(), expected);
    // The wrapped text is still selected afterwards, without the lines added around it.
    EXPECT_EQ(e->selectedText(), "query();");

    // The DBX items set the module the shared command then keeps.
    selectRow(1);
    // Each command starts from a fresh text with the cursor on the empty line after the opening
    // tag and nothing selected, so results do not pile up.
    e->setText("<?php\n");
    e->setCursorPosition(1, 0);
    action("btn_db_popup_code_dbx_7")->trigger();
    EXPECT_TRUE(e->text().contains(
        "$db_link = dbx_connect(DBX_OCI8, \"db.example\", \"crm\", \"app\", \"secret\", "
        "DBX_PERSISTENT)\n   or die(\"Could not connect\");\n"));
    e->setText("<?php\n");
    e->setCursorPosition(1, 0);
    // This command names no module itself. Finding DBX_OCI8 again shows that the choice made by
    // the item above was remembered.
    action("actDBX")->trigger();
    EXPECT_TRUE(e->text().contains("dbx_connect(DBX_OCI8,"));
    e->setText("<?php\n");
    e->setCursorPosition(1, 0);
    action("btn_db_postgreesql")->trigger();
    EXPECT_TRUE(e->text().contains("$db_link = pg_connect(\"host='db.example' port='5432' "
                                   "dbname='crm' user='app' password='secret'\")\n"));
    EXPECT_TRUE(e->text().endsWith("\n\n/* Closing connection */\npg_close($db_link);"));
    const QString file = dir.filePath("written.php");
    testsupport::writeFile(file, e->text().toUtf8());
    // With -l php parses the file without running it, so neither the database functions nor a
    // server are needed. The text checked is the output of the last command, the PostgreSQL one.
    const auto lint = testsupport::run("php", {"-l", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.out.constData();
}

// "Test" opens the connection with Qt's SQL drivers and reports the outcome.
TEST_F(DatabasePanelWindow, TestButtonOpensTheConnection)
{
    const QString dbPath = dir.filePath("shop.sqlite");
    {
        // The inner scope destroys the QSqlDatabase and the query before removeDatabase() is
        // called, as Qt warns about a connection still in use otherwise. Creating a table makes
        // SQLite write a proper database file.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "DatabasePanelWindowSetup");
        db.setDatabaseName(dbPath);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE t (a INTEGER)");
        db.close();
    }
    QSqlDatabase::removeDatabase("DatabasePanelWindowSetup");
    // The dialog tries the values as typed, before they are kept.
    fill = [&](Tdlg_db_edit &d) {
        d.edt_name->setText("file");
        // The server field holds a file path here, which is tried with the SQLite driver. A path
        // with no file behind it has to be reported as a failure.
        d.edt_server->setText(dir.filePath("nothing-here.sqlite"));
        d.btnTest->click();
        // The button is disabled while a test runs, so its return to enabled marks the end of the
        // attempt and the label can be read.
        EXPECT_TRUE(testsupport::waitFor([&] { return d.btnTest->isEnabled(); }));
        EXPECT_TRUE(d.lblTestResult->text().contains("could not be opened"))
            << d.lblTestResult->text().toStdString();
        d.edt_server->setText(dbPath);
        d.btnTest->click();
        EXPECT_TRUE(testsupport::waitFor([&] { return d.btnTest->isEnabled(); }));
        EXPECT_EQ(d.lblTestResult->text(), "The connection \"file\" was opened (QSQLITE).");
        d.btnOk->click();
        return true;
    };
    toolbarAction("btnNewDB")->trigger();
    // Tests started in the dialog report in its label and must not raise a message box. The row
    // loop below also counts on this list being empty.
    EXPECT_TRUE(messages.isEmpty());
    testsupport::writeFile(dir.filePath("plain.txt"), "not a database, just text\n");
    addConnection({"text", dir.filePath("plain.txt"), "", "", "", ""});
    // Nothing listens on a port just freed; the password stays out of the message.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The number has to be read before the probe is closed, because a closed server reports port
    // 0.
    const QString closedPort = QString::number(probe.serverPort());
    probe.close();
    addConnection({"down", "127.0.0.1", "root", "Sesame-77", "", closedPort});

    // After a restart the stored values still reach the database.
    closeWindow();
    openWindow();
    // The rows come back in the order they were added: 0 is the SQLite file, 1 the text file, 2
    // the closed port. Each pass waits for its own message before the next starts, so row 1 waits
    // for a count of 2 and messages[row] belongs to that row.
    for (int row = 0; row < 3; ++row) {
        selectRow(row);
        toolbarAction("btnTestDB")->trigger();
        // One test at a time: the button waits for the answer.
        EXPECT_FALSE(toolbarAction("btnTestDB")->isEnabled());
        EXPECT_TRUE(testsupport::waitFor([&] { return messages.size() == row + 1; }));
        // Checked without a further wait, so the button has to be enabled again by the time the
        // message is seen.
        EXPECT_TRUE(toolbarAction("btnTestDB")->isEnabled());
    }
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_TRUE(messages[0].text.contains("QSQLITE")) << messages[0].text.toStdString();
    EXPECT_EQ(messages[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[1].text.contains("\"text\"")) << messages[1].text.toStdString();
    EXPECT_EQ(messages[2].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[2].text.contains("QMYSQL")) << messages[2].text.toStdString();
    EXPECT_FALSE(messages[2].text.contains("Sesame")) << messages[2].text.toStdString();
}

// A password with quotes, ";" and text outside ASCII, typed into the dialog,
// still opens the server after a restart.
TEST_F(DatabasePanelWindow, TestButtonReachesMariaDbAfterARestart)
{
    MariaDbPeer server;
    ASSERT_TRUE(server.Started()) << server.Error().toStdString();
    const QString password = QStringLiteral("it's \"q\"; \\ $x ü€");
    QString error;
    // The account gets the same name, password and database that are typed into the dialog below,
    // so a password altered on its way through the file would make the login fail.
    ASSERT_TRUE(server.AddUser("shop", "velmora", password, &error)) << error.toStdString();
    addConnection(
        {"maria", "127.0.0.1", "velmora", password, "shop", QString::number(server.Port())});
    closeWindow();
    openWindow();
    ASSERT_EQ(listNames(), QStringList{"maria"});
    selectRow(0);
    toolbarAction("btnTestDB")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return !messages.isEmpty(); }, 30000));
    EXPECT_EQ(messages[0].icon, QMessageBox::Information) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].text, "The connection \"maria\" was opened (QMYSQL).");
}

#ifdef VELMORA_DATABASE_PAGE
// The administration page: the address of the preferences in the embedded browser.
TEST_F(DatabasePanelWindow, AdminPageWithoutAddressAsksForIt)
{
    auto *panels = static_cast<TPanelServices *>(Services().Panels);
    QString page;
    // The timer fires once the dialog's event loop is running, notes the page in front and rejects
    // the dialog so that the trigger below can return. With the dialog as its context, it is
    // dropped if the dialog goes first.
    panels->OnPreferencesShown = [&page](Tdlg_preferences &d) {
        QTimer::singleShot(0, &d, [&d, &page] {
            page = d.CurrentPage();
            d.reject();
        });
    };
    form->Settings().setValue(Settings::edt_database_Text, QString());
    auto *tools = form->findChild<QMenu *>("MenuTools");
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tools->actions().contains(action("btn_phpmyadmin")));
    EXPECT_EQ(action("btn_phpmyadmin")->text(), "phpMyAdmin...");
    action("btn_phpmyadmin")->trigger();
    // The hook refers to the local variable page, so it is removed before the test ends.
    panels->OnPreferencesShown = nullptr;
    EXPECT_EQ(warnings, QStringList{"The phpMyAdmin could not found! \r\nIn order to use the "
                                    "phpMyAdmin please configure your preferences."});
    EXPECT_EQ(page, "Integrations");
    auto *pagePanel = form->findChild<TfrmDockDB *>();
    ASSERT_NE(pagePanel, nullptr);
    EXPECT_EQ(pagePanel->RequestedUrl(), QUrl("about:blank"));
    EXPECT_TRUE(form->findChild<QDockWidget *>("frmDockDB_1")->isVisible());
}

TEST_F(DatabasePanelWindow, AdminPageShowsTheConfiguredAddress)
{
    DbPanelPhpServer server(testsupport::fixture("database/admin"));
    ASSERT_TRUE(server.started());
    auto *pagePanel = form->findChild<TfrmDockDB *>();
    ASSERT_NE(pagePanel, nullptr);
    // The panel is still hidden when the address is set, so the trigger below has to pick it up.
    form->Settings().setValue(Settings::edt_database_Text, server.url("index.php"));
    // Showing the panel follows the changed address.
    action("MenuItemViewDatabase")->trigger();
    EXPECT_EQ(pagePanel->RequestedUrl(), QUrl(server.url("index.php")));
    ASSERT_NE(pagePanel->BrowserDB, nullptr);
    // The requested address is known at once, but the title arrives only after the page has
    // loaded, hence the separate and much longer wait.
    EXPECT_TRUE(
        testsupport::waitFor([&] { return pagePanel->BrowserDB->Title() == "Admin 42"; }, 60000))
        << pagePanel->BrowserDB->Title().toStdString();
    // A new address while the panel is open shows at once.
    form->Settings().setValue(Settings::edt_database_Text, server.url("index.php?second"));
    EXPECT_EQ(pagePanel->RequestedUrl(), QUrl(server.url("index.php?second")));
    EXPECT_TRUE(warnings.isEmpty());
}
#endif

} // namespace
