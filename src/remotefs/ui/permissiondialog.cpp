/*
 * Edits a Unix mode through two views of one value, a list of check boxes and a text field. Typing
 * runs textToBoxes and clicking runs boxesToText, and neither sets off the other. Both pair
 * m_boxes with a twelve-entry flag array by position, so the order in which the constructor
 * appends the boxes must match those arrays. The boxes hold the last valid mode: text that is not
 * a complete mode does not reach them and is later replaced from them.
 */
#include "remotefs/ui/permissiondialog.h"

#include "remotefs/fsftpfilebase.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TPermissionDialog::TPermissionDialog(QWidget *parent)
    : QDialog(parent)
    , m_mode(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PermissionDialog"));
    setWindowTitle(QStringLiteral("Change Permissions"));
    auto *layout = new QVBoxLayout(this);
    // These three take indexes 0 to 2, so they must be appended before the visible boxes. They are
    // in no layout; they only store the leading digit of a mode such as 4755.
    for (const char *name : {"chk_SetUID", "chk_SetGID", "chk_StickyBit"}) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        box->setVisible(false);
        m_boxes.append(box);
    }
    m_boxes[0]->setText(QStringLiteral("SetUID"));
    m_boxes[1]->setText(QStringLiteral("SetGID"));
    m_boxes[2]->setText(QStringLiteral("StickyBit"));
    auto *groups = new QHBoxLayout;
    const std::pair<const char *, const char *> whos[] = {{"owner", "Owner permissions "},
                                                          {"group", "Group permissions "},
                                                          {"public", "Public permissions "}};
    for (const auto &[who, caption] : whos) {
        auto *group = new QGroupBox(QLatin1String(caption), this);
        auto *column = new QVBoxLayout(group);
        // A box's index is 3 + 3 * who + what: group write is 3 + 3 + 1 = 7, the place of
        // GroupWrite in both flag arrays.
        for (const char *what : {"read", "write", "execute"}) {
            QString text = QLatin1String(what);
            text[0] = text[0].toUpper();
            auto *box = new QCheckBox(text, group);
            box->setObjectName(
                QStringLiteral("chk_%1_%2").arg(QLatin1String(who), QLatin1String(what)));
            column->addWidget(box);
            m_boxes.append(box);
        }
        groups->addWidget(group);
    }
    layout->addLayout(groups);
    // The clicked signal is not emitted by setChecked, so text being typed is not rewritten when
    // textToBoxes sets the boxes.
    for (QCheckBox *box : std::as_const(m_boxes))
        connect(box, &QCheckBox::clicked, this, &TPermissionDialog::boxesToText);
    m_mode->setObjectName(QStringLiteral("ePerm"));
    m_mode->installEventFilter(this);
    connect(m_mode, &QLineEdit::textChanged, this, &TPermissionDialog::textToBoxes);
    layout->addWidget(m_mode);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCheckBox *TPermissionDialog::Box(const QString &name) const
{
    for (QCheckBox *box : m_boxes)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

QString TPermissionDialog::ModeText() const
{
    return m_mode->text();
}

void TPermissionDialog::SetModeText(const QString &text)
{
    m_mode->setText(text);
    // QLineEdit emits textChanged only when the text differs, so this call covers a text equal to
    // the one already there.
    textToBoxes();
}

void TPermissionDialog::textToBoxes()
{
    // Three octal digits, or four with the special bits first. "75" and "788" both fail and leave
    // the boxes as they were.
    static const QRegularExpression valid(QStringLiteral("^[0-7]?[0-7][0-7][0-7]$"));
    const QString text = m_mode->text().trimmed();
    if (!valid.match(text).hasMatch())
        return;
    // The digits are read as a decimal number: "755" becomes the int 755, not 493.
    const TFSFtpPermissions p = TFSFtpFileBase::ModeToPermissions(text.toInt());
    const bool flags[] = {p.SetUserId,    p.SetGroupId,   p.Sticky,      p.OwnerRead,
                          p.OwnerWrite,   p.OwnerExecute, p.GroupRead,   p.GroupWrite,
                          p.GroupExecute, p.OthersRead,   p.OthersWrite, p.OthersExecute};
    m_updating = true;
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(flags[i]);
    m_updating = false;
}

void TPermissionDialog::boxesToText()
{
    if (m_updating)
        return;
    TFSFtpPermissions p;
    bool *flags[] = {&p.SetUserId,    &p.SetGroupId,   &p.Sticky,      &p.OwnerRead,
                     &p.OwnerWrite,   &p.OwnerExecute, &p.GroupRead,   &p.GroupWrite,
                     &p.GroupExecute, &p.OthersRead,   &p.OthersWrite, &p.OthersExecute};
    for (int i = 0; i < m_boxes.size(); ++i)
        *flags[i] = m_boxes[i]->isChecked();
    // Without the blocker the new text would come back through textChanged into textToBoxes.
    const QSignalBlocker block(m_mode);
    m_mode->setText(QString::number(TFSFtpFileBase::PermissionsToMode(p)));
}

bool TPermissionDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field restores the last valid mode: 644 cut down to "64" becomes 644 again.
    if (watched == m_mode && event->type() == QEvent::FocusOut)
        boxesToText();
    return QDialog::eventFilter(watched, event);
}

int TPermissionDialog::Ask(int mode, QWidget *parent)
{
    TPermissionDialog dialog(parent);
    dialog.SetModeText(QString::number(mode));
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // Enter can accept the dialog while the field still has the focus, so the text is rebuilt from
    // the boxes before it is read.
    dialog.boxesToText();
    return dialog.ModeText().toInt();
}
