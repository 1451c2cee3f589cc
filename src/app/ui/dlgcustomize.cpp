/*
 * Builds a two-page dialog that shows or hides the parent window's toolbars and changes the
 * shortcuts of commands. Changes apply at once, to the toolbar itself or through TToolbars, so
 * there is only a Close button. On the toolbar page the check marks drive the toolbars. On the
 * keyboard page the selected row loads its key into the edit field, and each change made is
 * followed by a rebuild of the list from what TToolbars then holds.
 */
#include "app/ui/dlgcustomize.h"

#include "app/ui/toolbars.h"
#include "platform/ui/messagebox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds the name an item stands for: a toolbar's object name in the one list, a command in the
// other. The visible text is never used for a lookup.
constexpr int kCommandRole = Qt::UserRole;
}

// The toolbars object is used, not owned, and must outlive the dialog. The parent has to be a
// QMainWindow for the toolbar page to list anything.
TDlgCustomize::TDlgCustomize(TToolbars *toolbars, QWidget *parent)
    : QDialog(parent)
    , m_toolbars(toolbars)
{
    setObjectName(QStringLiteral("SpTBXCustomizer1"));
    setWindowTitle(QStringLiteral("Customize"));
    resize(560, 460);
    auto *tabs = new QTabWidget(this);

    auto *toolbarPage = new QWidget(tabs);
    auto *toolbarLayout = new QVBoxLayout(toolbarPage);
    m_toolbarList = new QListWidget(toolbarPage);
    m_toolbarList->setObjectName(QStringLiteral("lstToolbars"));
    m_toolbarList->setAccessibleName(QStringLiteral("Toolbars"));
    toolbarLayout->addWidget(m_toolbarList);
    tabs->addTab(toolbarPage, QStringLiteral("Toolbars"));

    auto *keyPage = new QWidget(tabs);
    auto *keyLayout = new QVBoxLayout(keyPage);
    m_commands = new QTreeWidget(keyPage);
    m_commands->setObjectName(QStringLiteral("lstCommands"));
    m_commands->setAccessibleName(QStringLiteral("Commands"));
    m_commands->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Shortcut")});
    m_commands->setRootIsDecorated(false);
    m_commands->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    keyLayout->addWidget(m_commands);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Shortcut:"), keyPage));
    m_keyEdit = new QKeySequenceEdit(keyPage);
    m_keyEdit->setObjectName(QStringLiteral("edtShortcut"));
    row->addWidget(m_keyEdit, 1);
    auto *assign = new QPushButton(QStringLiteral("Assign"), keyPage);
    auto *remove = new QPushButton(QStringLiteral("Remove"), keyPage);
    auto *reset = new QPushButton(QStringLiteral("Reset All"), keyPage);
    assign->setObjectName(QStringLiteral("btnAssign"));
    remove->setObjectName(QStringLiteral("btnRemove"));
    reset->setObjectName(QStringLiteral("btnResetAll"));
    row->addWidget(assign);
    row->addWidget(remove);
    row->addWidget(reset);
    keyLayout->addLayout(row);
    tabs->addTab(keyPage, QStringLiteral("Keyboard"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    // Runs too when fillCommands() selects the command again, so after a change the field shows
    // the key as TToolbars has it. With no row selected the field is emptied.
    connect(m_commands, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_keyEdit->setKeySequence(
            item ? m_toolbars->CommandKey(item->data(0, kCommandRole).toString()) : QKeySequence());
    });
    connect(assign, &QPushButton::clicked, this, [this] {
        const QString command = selectedCommand();
        if (!command.isEmpty())
            AssignKey(command, m_keyEdit->keySequence());
    });
    // Removing is an assignment of the empty key, whatever the edit field shows.
    connect(remove, &QPushButton::clicked, this, [this] {
        const QString command = selectedCommand();
        if (!command.isEmpty())
            AssignKey(command, {});
    });
    connect(reset, &QPushButton::clicked, this, &TDlgCustomize::ResetAll);
    // The toolbar is looked up by name at each change, so no item keeps a pointer to one.
    connect(m_toolbarList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (QToolBar *toolbar = m_toolbars->Toolbar(item->data(kCommandRole).toString()))
            toolbar->setVisible(item->checkState() == Qt::Checked);
    });
    fillToolbars();
    fillCommands();
}

void TDlgCustomize::fillToolbars()
{
    // Without the blocker, storing the name would already fire itemChanged while the item has no
    // check state, and the handler would hide the toolbar being listed.
    const QSignalBlocker blocker(m_toolbarList);
    m_toolbarList->clear();
    auto *window = qobject_cast<QMainWindow *>(parentWidget());
    if (!window)
        return;
    for (QToolBar *toolbar : window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        // A toolbar without an object name could not be found again from its item.
        if (toolbar->objectName().isEmpty())
            continue;
        auto *item = new QListWidgetItem(toolbar->windowTitle(), m_toolbarList);
        item->setData(kCommandRole, toolbar->objectName());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isHidden() rather than isVisible(): a toolbar counts as invisible while its window is
        // not on screen, though nobody has hidden it.
        item->setCheckState(toolbar->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
}

void TDlgCustomize::fillCommands()
{
    // Read before clear() destroys the items; the same command is selected again by its name, not
    // by its row.
    const QString current = selectedCommand();
    m_commands->clear();
    for (const QString &command : m_toolbars->Commands()) {
        auto *item = new QTreeWidgetItem(
            m_commands, {m_toolbars->CommandCaption(command),
                         m_toolbars->CommandKey(command).toString(QKeySequence::NativeText)});
        item->setData(0, kCommandRole, command);
        item->setToolTip(0, command);
        if (command == current)
            m_commands->setCurrentItem(item);
    }
}

// Empty when no row is selected; the buttons then do nothing.
QString TDlgCustomize::selectedCommand() const
{
    const QTreeWidgetItem *item = m_commands->currentItem();
    return item ? item->data(0, kCommandRole).toString() : QString();
}

// A key in use is refused, not moved: nothing is stored and the list is not rebuilt, so the field
// keeps what was typed. To give such a key to another command, it must first be removed from its
// holder.
bool TDlgCustomize::AssignKey(const QString &command, const QKeySequence &key)
{
    const QString holder = m_toolbars->CommandWithKey(key, command);
    if (!holder.isEmpty()) {
        const QString text =
            QStringLiteral("The shortcut %1 is already assigned to \"%2\".")
                .arg(key.toString(QKeySequence::NativeText), m_toolbars->CommandCaption(holder));
        if (ShowWarning)
            ShowWarning(text);
        else
            MessageBox::Warning(text, this);
        return false;
    }
    m_toolbars->SetCommandKey(command, key);
    fillCommands();
    return true;
}

// Needs no selection and does not ask first; the selected row stays selected through
// fillCommands().
void TDlgCustomize::ResetAll()
{
    m_toolbars->ResetKeys();
    fillCommands();
}

// Only sets the check mark; the itemChanged handler then shows or hides the toolbar, just as for a
// click. A name that is not in the list changes nothing.
void TDlgCustomize::SetToolbarShown(const QString &name, bool shown)
{
    for (int i = 0; i < m_toolbarList->count(); ++i) {
        QListWidgetItem *item = m_toolbarList->item(i);
        if (item->data(kCommandRole).toString() == name)
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
}
