/*
 * Puts the PHP beautifier into the main window: menu and toolbar commands, the profile file and
 * the progress window. The commands end in FormatDocument, which runs the one shared formatter on
 * a document's editor and tells its callers whether the text changed. The formatter's options come
 * from the profiles, so they are loaded again whenever the profiles are read or the dialog closes.
 * During a run the formatter calls back into progress, which makes and removes the window.
 */
#include "codeinsight/ui/codebeautifiercommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/damagedfiles.h"
#include "base/safefile.h"
#include "base/userfiles.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/ui/cfprogressform.h"
#include "codeinsight/ui/dlgcodebeautifier.h"
#include "codeinsight/ui/editorcodeformat.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>

TCodeBeautifierCommands::TCodeBeautifierCommands(IMainWindowHost &host)
    : m_host(host)
{
    // The values the beautifier has until a profile is loaded.
    TCodeFormatOptions &o = VmWebCodeFormat.Options;
    o.NewLineAfterPhpStart = -1;
    o.NewLineBeforePhpEnd = -1;
    o.AddNewLineBeforeBrace = false;
    VmWebCodeFormat.OnProgress = [this](TCodeFormatCallbackType type, int position, int max) {
        progress(type, position, max);
    };
    // These three are replaceable hooks; the code that calls them tests each one first, so an
    // empty one is skipped.
    ShowError = [this](const QString &message) { MessageBox::Critical(message, m_host.Window()); };
    ShowWarning = [this](const QString &message) { MessageBox::Warning(message, m_host.Window()); };
    RunDialog = [this](TXMLCodeFormatType document, const QByteArrayList &lines) {
        // The preview shows PHP as the documents do.
        IWebLanguageServices *web = m_host.Services().WebLanguage;
        // Without a web language service the dialog gets a null highlighter.
        return ShowCodeBeautifierDialog(m_host.Window(), std::move(document), lines,
                                        web ? web->HighlighterOf(QStringLiteral("PHP")) : nullptr);
    };

    QMenu *php = host.Menu(QStringLiteral("MenuItemPHP"), QStringLiteral("P&HP"));
    QMenu *cb = php->addMenu(QStringLiteral("Code Beautifier for PHP"));
    cb->setObjectName(QStringLiteral("ItemCB"));
    QAction *file = host.AddAction(QString(), QStringLiteral("btn_cb_current"),
                                   QStringLiteral("File"), {}, [this] { FormatCurrent(); });
    QAction *all = host.AddAction(QString(), QStringLiteral("btn_cb_all"),
                                  QStringLiteral("All Files"), {}, [this] { FormatAll(); });
    QAction *advanced = host.AddAction(QString(), QStringLiteral("btn_cb_configure"),
                                       QStringLiteral("Advanced..."), {}, [this] { Configure(); });
    cb->addAction(file);
    cb->addAction(all);
    cb->addSeparator();
    cb->addAction(advanced);

    // The PHP toolbar: a drop-down button with the same commands.
    QWidget *window = host.Window();
    auto *toolMenu = new QMenu(window);
    toolMenu->setObjectName(QStringLiteral("ItemCBToolbar"));
    toolMenu->addAction(file);
    auto *allItem = new QAction(QStringLiteral("All Files"), toolMenu);
    allItem->setObjectName(QStringLiteral("TBXItem172"));
    connect(allItem, &QAction::triggered, this, [this] { FormatAll(); });
    toolMenu->addAction(allItem);
    auto *configureItem = new QAction(QStringLiteral("Configure PHP Code Beautifier..."), toolMenu);
    configureItem->setObjectName(QStringLiteral("btn_cb_configure_toolbar"));
    connect(configureItem, &QAction::triggered, this, [this] { Configure(); });
    toolMenu->addAction(configureItem);
    auto *button = new QAction(QStringLiteral("PHP Code Beautifier..."), window);
    button->setObjectName(QStringLiteral("ItemCB"));
    button->setMenu(toolMenu);
    // Triggering the button itself formats the current document; its menu offers the other
    // commands.
    connect(button, &QAction::triggered, this, [this] { FormatCurrent(); });
    host.AddToolbarButton(QStringLiteral("ToolbarPHP"), button);
}

TCodeBeautifierCommands::~TCodeBeautifierCommands()
{
    // Covers a progress window still open because no cfctHide came.
    delete m_progress;
}

void TCodeBeautifierCommands::LoadProfiles(const QString &fileName)
{
    QString reason;
    TFileRead found = TUserFiles::Check(fileName, &reason);
    if (found == TFileRead::Whole) {
        try {
            m_profiles = LoadCodeFormat(fileName);
        } catch (const ECodeError &e) {
            // A file that reads whole but does not parse is treated as damaged too, with the
            // parser's message as the reason.
            found = FileDamaged(&reason, e.Message());
        }
    }
    // Kept whole beside the new file, told with the start's other damaged files, and
    // the defaults used meanwhile.
    const bool damaged = found == TFileRead::Damaged;
    if (damaged)
        StartupDamagedFiles().keep(fileName, reason);
    // Reached with no profiles when the file was missing or damaged. If parsing threw, the
    // assignment never happened, so profiles loaded earlier would still be in place.
    if (m_profiles.IsNull()) {
        m_profiles = NewCodeFormat();
        AddDefaultCodeFormatProfile(m_profiles);
        if (damaged)
            m_profiles.SetLastProfileName(QStringLiteral("Default"));
    }
    VmWebCodeFormat.Options.LoadProfile(m_profiles, QString());
    // The baseline SaveProfiles compares with. After damage it is empty, so the next save writes
    // the file even if the user changed nothing.
    m_loadedXml = damaged ? QByteArray() : m_profiles.ToXml();
}

void TCodeBeautifierCommands::SaveProfiles(const QString &fileName)
{
    if (m_profiles.IsNull())
        return;
    const QByteArray xml = m_profiles.ToXml();
    // Equal text is skipped only while the file exists; defaults made for a missing file are
    // therefore still written.
    if (xml == m_loadedXml && QFile::exists(fileName))
        return;
    QString error;
    if (m_profiles.SaveToFile(fileName, &error))
        m_loadedXml = xml;
    else if (ShowWarning)
        ShowWarning(QStringLiteral("The beautifier profiles could not be saved: %1")
                        .arg(TSafeFile::namingFile(fileName, error)));
}

TCodeBeautifierCommands::TFormatResult TCodeBeautifierCommands::FormatDocument(
    IHostDocument *document)
{
    EditorControl *editor = document ? document->Editor() : nullptr;
    // No document or no editor counts as Failed, but without a message.
    if (!editor)
        return TFormatResult::Failed;
    bool changed = false;
    if (FormatEditor(VmWebCodeFormat, editor, editor, true, &changed)) {
        if (!changed)
            return TFormatResult::Unchanged;
        // The code manager hears of the new text from the document window, as of any edit.
        editor->markerDeleteAll();
        return TFormatResult::Formatted;
    }
    // Brought to the front before the message, so that during FormatAll the user sees which
    // document failed.
    m_host.DocumentHost().Activate(document);
    // The reason goes with the message, so a refused file can be mended.
    if (ShowError) {
        const QString why = VmWebCodeFormat.Error();
        ShowError(why.isEmpty() ? QStringLiteral("Formatting failed!")
                                : QStringLiteral("Formatting failed!\n%1").arg(why));
    }
    return TFormatResult::Failed;
}

void TCodeBeautifierCommands::FormatCurrent()
{
    // Text already formatted stays as it is, marks and all; the user is told why.
    if (IHostDocument *document = m_host.DocumentHost().ActiveDocument())
        if (FormatDocument(document) == TFormatResult::Unchanged)
            m_host.ShowStatusText(QStringLiteral("There is nothing to format in the document."));
}

void TCodeBeautifierCommands::FormatAll()
{
    bool unchanged = true;
    // The call has to stay left of &&. With the operands swapped, the first document that changed
    // or failed would make unchanged false and the rest would never be formatted.
    for (IHostDocument *document : m_host.DocumentHost().Documents())
        unchanged = FormatDocument(document) == TFormatResult::Unchanged && unchanged;
    // With no documents the loop leaves unchanged true, hence the second test.
    if (unchanged && !m_host.DocumentHost().Documents().isEmpty())
        m_host.ShowStatusText(
            QStringLiteral("There is nothing to format in the open documents."));
}

void TCodeBeautifierCommands::Configure()
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    if (!document || !document->Editor())
        return;
    // Lets the dialog open with the default profile when LoadProfiles has not run.
    if (m_profiles.IsNull()) {
        m_profiles = NewCodeFormat();
        AddDefaultCodeFormatProfile(m_profiles);
    }
    EditorControl *editor = document->Editor();
    QByteArrayList lines;
    for (int i = 0; i < editor->lineCount(); ++i)
        lines << editor->lineUtf8(i);
    // An answer of 1 formats the current document and 2 all of them; anything else, including 0
    // for a missing RunDialog, formats nothing.
    const int answer = RunDialog ? RunDialog(m_profiles, lines) : 0;
    editor->refreshCaret();
    // Done whatever the answer, and before formatting, so the run below uses the options the
    // profiles now hold.
    VmWebCodeFormat.Options.LoadProfile(m_profiles, QString());
    if (answer == 1)
        FormatCurrent();
    else if (answer == 2)
        FormatAll();
}

void TCodeBeautifierCommands::progress(TCodeFormatCallbackType type, int position, int max)
{
    // Only cfctShow opens the window, and a second one reuses it. Other calls without a window are
    // ignored.
    if (type == cfctShow && !m_progress) {
        m_progress = new TCFProgressForm(m_host.Window());
        m_progress->show();
    }
    if (!m_progress)
        return;
    // The maximum goes first because QProgressBar ignores a value outside its range: 150 of 300
    // would be lost while the maximum is still the default 100.
    m_progress->ProgressBar->setMaximum(max);
    m_progress->ProgressBar->setValue(position);
    // Paints at once; the formatter is still running on this thread, so a queued update would wait
    // for the event loop.
    m_progress->repaint();
    if (type == cfctHide)
        delete m_progress;
}
