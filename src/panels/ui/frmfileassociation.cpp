/*
 * Lets the user choose which extensions this program opens by default. The constructor asks for
 * the current default of each type and ticks the boxes to match; btnApplyClick gathers the state
 * of every box and hands it to m_association in one call. Boxes whose extensions share a type are
 * kept equal, so that call does not get two answers for one type.
 */
#include "panels/ui/frmfileassociation.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Shared by every dialog and empty unless set; a message box then stands in.
std::function<void(const QString &)> TfrmFileAssociation::ShowError;

TfrmFileAssociation::TfrmFileAssociation(const QString &programPath, const QString &settingsFolder,
                                         QWidget *parent)
    : QDialog(parent)
    , m_association(programPath, settingsFolder)
{
    setObjectName(QStringLiteral("frmFileAssociation"));
    setWindowTitle(QStringLiteral("File Associations"));
    auto *layout = new QVBoxLayout(this);
    auto *notice = new QGroupBox(QStringLiteral(" Notice "), this);
    auto *noticeLayout = new QVBoxLayout(notice);
    auto *label = new QLabel(QStringLiteral("The file associations are made for your user "
                                            "only; other programs' choices stay as they are."),
                             notice);
    label->setObjectName(QStringLiteral("lblLinksIE"));
    label->setWordWrap(true);
    noticeLayout->addWidget(label);
    layout->addWidget(notice);

    auto *grid = new QGridLayout;
    QHash<QString, bool> associated; // by type: one query per type
    int i = 0;
    for (const TFileAssociation::TExtension &e : TFileAssociation::Extensions()) {
        const QString ext = QLatin1String(e.ext);
        const QString type = TFileAssociation::MimeType(ext);
        if (!associated.contains(type))
            associated.insert(type, TFileAssociation::DefaultOf(type) ==
                                        TFileAssociation::DesktopFileName());
        auto *box = new QCheckBox(ext, this);
        box->setObjectName(QLatin1String(e.box));
        // Set before toggled is connected, so filling the boxes starts no syncing.
        box->setChecked(associated.value(type));
        box->setProperty("mimeType", type);
        m_boxes.insert(ext, box);
        // Five boxes to a row: the eighth, i = 7, lands in row 1, column 2.
        grid->addWidget(box, i / 5, i % 5);
        ++i;
        // Extensions of one type change together (".htm" and ".html").
        connect(box, &QCheckBox::toggled, this, [this, type](bool on) {
            // Setting another box below emits its own toggled signal, which would run this again;
            // the flag cuts that off.
            if (m_syncing)
                return;
            m_syncing = true;
            for (QCheckBox *other : std::as_const(m_boxes))
                if (other->property("mimeType").toString() == type)
                    other->setChecked(on);
            m_syncing = false;
        });
    }
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    apply->setDefault(true);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(apply, &QPushButton::clicked, this, &TfrmFileAssociation::btnApplyClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TfrmFileAssociation::btnApplyClick()
{
    QMap<QString, bool> checked;
    // Unticked boxes go along too, as Apply must know which ones to give back.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        checked.insert(it.key(), it.value()->isChecked());
    QString error;
    // On failure the dialog stays open with the boxes as they were, so the user can try again;
    // only success goes on to accept().
    if (!m_association.Apply(checked, error)) {
        if (ShowError)
            ShowError(error);
        else
            MessageBox::Critical(error, this);
        return;
    }
    accept();
}
