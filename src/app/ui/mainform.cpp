#include "app/ui/mainform.h"

#include "app/ui/settingsproblemreporter.h"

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
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && m_core.Shown())
                    emit m_core.ApplicationActivated();
            });
}

TMainForm::~TMainForm()
{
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
