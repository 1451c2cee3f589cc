/*
 * Lists the special characters in three columns and writes the entity of the selected row into the
 * document. The constructor fills the list and fits the window to it; OK and a double-click both
 * lead to insertAndClose, which sends the text through the insertion channel and closes the
 * dialog.
 */
#include "authoring/ui/specialcharactersdialog.h"

#include "authoring/api/iinsertionchannel.h"
#include "authoring/specialcharacters.h"
#include "platform/ui/listviewrows.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TSpecialCharactersDialog::TSpecialCharactersDialog(IInsertionChannel *channel, QWidget *parent)
    : QDialog(parent)
    , m_channel(channel)
    , m_rows(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("dlg_specialCharacters"));
    setWindowTitle(QStringLiteral("Special Characters"));
    // The dialog deletes itself when it closes, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    m_rows->setObjectName(QStringLiteral("lvCharacters"));
    m_rows->setAccessibleName(QStringLiteral("Characters"));
    m_rows->setRootIsDecorated(false);
    m_rows->setHeaderLabels(
        {QStringLiteral("Character"), QStringLiteral("Description"), QStringLiteral("Entity")});
    for (const TSpecialCharacter &c : SpecialCharacters::Sorted())
        AddListViewRow3(m_rows, c.Character(), QLatin1String(c.Description), c.Entity());
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    // Connected to the button itself and not to the box's accepted signal, because insertAndClose
    // calls accept() on its own.
    connect(ok, &QPushButton::clicked, this, &TSpecialCharactersDialog::insertAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_rows, &QTreeWidget::itemDoubleClicked, this,
            &TSpecialCharactersDialog::insertAndClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_rows);
    layout->addWidget(buttons);
    // Each column as wide as its longest entry, and the window wide enough for all.
    ensurePolished();
    // Measured after polishing, when the style's fonts apply. Columns of 500 in all, a frame of 1,
    // a scroll bar of 16 and margins of 9 give 500 + 2 + 16 + 18 = 536; a sum below 420 is raised
    // to 420.
    for (int column = 0; column < m_rows->columnCount(); ++column)
        m_rows->resizeColumnToContents(column);
    const QMargins margins = layout->contentsMargins();
    const int listWidth = m_rows->header()->length() + 2 * m_rows->frameWidth() +
                          m_rows->verticalScrollBar()->sizeHint().width();
    resize(qMax(420, listWidth + margins.left() + margins.right()), 480);
    m_rows->setFocus();
}

void TSpecialCharactersDialog::insertAndClose()
{
    // A current row need not be selected, so both are checked. Without a selected row or a channel
    // nothing is written, yet the dialog still closes.
    const QTreeWidgetItem *row = m_rows->currentItem();
    if (row && row->isSelected() && m_channel)
        m_channel->MemoInsert(row->text(2));
    accept();
}
