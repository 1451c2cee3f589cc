#include "projects/ui/frmeditproject.h"

#include "projects/xmlprojects.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

TfrmEditProject::TfrmEditProject(TXMLProjectType *project, QWidget *parent)
    : QDialog(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("frmEditProject"));
    setWindowTitle(QStringLiteral("Edit Project"));
    auto *form = new QFormLayout(this);
    eName = new QLineEdit(project->Name(), this);
    eName->setObjectName(QStringLiteral("eName"));
    form->addRow(QStringLiteral("Name:"), eName);
    // Files written by the Windows edition carry CR LF; the box shows plain lines.
    mDescription = new QPlainTextEdit(
        QString(project->Description()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        this);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    form->addRow(QStringLiteral("Description:"), mDescription);
    const TXMLServerType server = project->Server();
    chkUseLocalhost = new QCheckBox(QStringLiteral("Use local web server"), this);
    chkUseLocalhost->setChecked(server.Uselocalhost() == QLatin1String("1"));
    form->addRow(chkUseLocalhost);
    eLocalhost = new QLineEdit(server.Localhost(), this);
    form->addRow(QStringLiteral("Server path:"), eLocalhost);
    eLocalPath = new QLineEdit(server.Localpath(), this);
    form->addRow(QStringLiteral("Local folder:"), eLocalPath);
    ePort = new QLineEdit(server.Port(), this);
    form->addRow(QStringLiteral("Port:"), ePort);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TfrmEditProject::accept()
{
    if (eName->text().trimmed().isEmpty())
        return;
    m_project->SetName(eName->text().trimmed());
    m_project->SetDescription(mDescription->toPlainText());
    const TXMLServerType server = m_project->Server();
    server.SetUselocalhost(chkUseLocalhost->isChecked() ? QStringLiteral("1")
                                                        : QStringLiteral("0"));
    server.SetLocalhost(eLocalhost->text());
    server.SetLocalpath(eLocalPath->text());
    server.SetPort(ePort->text());
    QDialog::accept();
}
