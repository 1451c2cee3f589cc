#include "app/ui/mainform.h"

#include "app/document/autocompletelist.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "app/ui/documentlist.h"
#include "app/ui/documenttabs.h"
#include "app/ui/filedrop.h"
#include "app/ui/filemenu.h"
#include "app/ui/filetoolbar.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainstatusbar.h"
#include "app/ui/newfilecommands.h"
#include "app/ui/pendingjump.h"
#include "app/ui/settingsproblemreporter.h"
#include "app/ui/startrecenttree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_core(programFolder)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velmora 8"));
    resize(989, 591);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    MainForm = this;

    // Registered first, so that the settings are restored before other parts
    // of the restore step read them.
    m_settings = new TSettingsPersistence(m_core, programFolder, this);
    BindSettingsToWindow(*m_settings, this);

    m_core.AddStepHandler(TMainFormStep::CreateStartPage, [this] {
        OpstartPanel = new QWidget(this);
        OpstartPanel->setObjectName(QStringLiteral("OpstartPanel"));
        setCentralWidget(OpstartPanel);
        OpstartPanel->show();
    });
    m_core.AddStepHandler(TMainFormStep::CreateStartPage, [this] {
        TStartRecentTree::AddToPage(OpstartPanel, m_settings->State.Recent,
                                    [this](const QString &name) { OpenFile(name); });
    });
    Documents = new TDocumentTabs(this);
    Documents->hide();
    connect(Documents, &TDocumentTabs::DocumentCountChanged, this,
            &TMainForm::showDocumentsOrStartPage);
    addToolBar(new TFileToolbar(new TFileMenu(this), this));
    new TNewFileCommands(this);
    new TFileDrop(this);
    PendingJump = new TPendingJump(this);
    // Nothing else reports a file that could not be read.
    connect(Documents, &TDocumentTabs::OpenFailed, this,
            [](const QString &name, const QString &error) {
                if (!error.isEmpty())
                    TMainChildForm::Prompts().ShowError(OpenFailedMessage(name, error));
            });
    connect(Documents, &TDocumentTabs::DocumentWindowCreated, this, &TMainForm::ApplyPendingJump);
    m_statusBar = new TMainStatusBar(this);
    m_core.OnOpenFile = [this](const QString &name) { OpenFile(name); };
    TMainChildForm::IsDocumentOpen = [this](const QString &name) { return IsDocumentOpen(name); };
    // Documents are asked first: a refused or still-saving one stops the close.
    m_core.AddCloseQuery([this] { return Documents->CloseAll(); });
    connect(&m_core, &TMainFormCore::ApplicationActivated, this, [this] {
        if (TMainChildForm *form = ActiveDocument())
            form->CheckChangedOnDisk(false);
    });

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && m_core.Shown())
                    emit m_core.ApplicationActivated();
            });
}

TMainForm::~TMainForm()
{
    TMainChildForm::IsDocumentOpen = nullptr;
    m_core.FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::Create(const QStringList &parameters)
{
    m_core.FormCreate(parameters);
    setWindowTitle(m_core.Caption());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_core.FormShow(); // only the first showing restores and runs the show steps
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_core.FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_core.FormClose();
    event->accept();
    emit Closed();
}

void TMainForm::OpenFile(const QString &Name)
{
    Documents->OpenFile(Name);
}

bool TMainForm::FindOpenDocument(const QString &Name)
{
    return Documents->FindOpenDocument(Name);
}

bool TMainForm::IsDocumentOpen(const QString &Name) const
{
    return Documents->IsDocumentOpen(Name);
}

TMainChildForm *TMainForm::NewDocumentWindow(const QString &Name)
{
    return Documents->NewDocumentWindow(Name);
}

TMainChildForm *TMainForm::ActiveDocument() const
{
    return Documents->ActiveDocument();
}

QString TMainForm::OpenFailedMessage(const QString &name, const QString &error)
{
    const auto text = &TfrmConstants::Text;
    return text(TfrmConstants::Label::lblFileSaveError1) + QLatin1Char(' ') + name +
           QLatin1Char(' ') + text(TfrmConstants::Label::lblFileCannotOpen) +
           QStringLiteral("\r\n") + error;
}

void TMainForm::ActivateDocument(TMainChildForm *form)
{
    TDocumentList::ActivateDocument(Documents, form);
}

void TMainForm::FileCreated(const TDocumentFilePtr &item, const TDocumentFileResult &result)
{
    if (item && result.done)
        Documents->CreateDocumentWindow(item, result);
}

void TMainForm::ApplyPendingJump(TMainChildForm *form)
{
    PendingJump->ApplyPendingJump(form);
}

void TMainForm::actLoadAutoComplete()
{
    AutoCompleteLoad = TAutoCompleteList::LoadLines(SettingsFolder);
}

void TMainForm::actSetChanges()
{
    for (TMainChildForm *form : Documents->Documents())
        form->actUpdate();
}

void TMainForm::showDocumentsOrStartPage(int documentCount)
{
    if (documentCount == 0)
        m_statusBar->Clear();
    QWidget *wanted = documentCount > 0 ? static_cast<QWidget *>(Documents) : OpstartPanel;
    if (!wanted || centralWidget() == wanted)
        return;
    // Taking the central widget away also takes it from this window; it stays
    // a hidden child for its next turn.
    if (QWidget *current = takeCentralWidget()) {
        current->setParent(this);
        current->hide();
    }
    setCentralWidget(wanted);
    wanted->show();
}
