/*
 * Builds the dialog that edits one project and writes the edits back when it is accepted. The
 * constructor fills the tabs from the project, and from then on the widgets alone hold the edited
 * values until accept copies them over. Filter rows live in a tree below fixed group rows:
 * fillFilters and addRow build them, the cell delegate edits them, and Filters reads them back.
 * Any item change runs rowChanged, which marks the row as edited, so code that sets items itself
 * raises m_filling first. The name box and the workspace root rename each other, and each side
 * compares names before it acts so that the exchange ends.
 */
#include "projects/ui/frmeditproject.h"

#include "base/datetexts.h"
#include "base/velmoraerror.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/xmlprojects.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fsvirtualitem.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// These numbers must match the order of the header labels set in the constructor. Loops that treat
// a whole row run over columns 0 to 2, so a further column means changing them as well.
enum { kColumnPattern = 0, kColumnKind = 1, kColumnMethod = 2 };
// Marks a group row and gives its group number.
constexpr int kGroupRole = Qt::UserRole + 2;

// A list to choose from for the kind and method columns; the pattern column
// edits as text. The pattern of a regular expression that does not compile
// shows the compiler's message beside it, in red.
class TFilterCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() == kColumnPattern)
            return QStyledItemDelegate::createEditor(parent, option, index);
        // Only the kind and method columns get this far. The view hands in the parent and disposes
        // of the editor when editing ends.
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbFilterChoice"));
        // The position of a name in the list is the number stored in the cell: setEditorData
        // selects by it and setModelData saves it. The names must therefore stay in the order of
        // their numbers.
        box->addItems(index.column() == kColumnKind ? TProjectFilterEdit::KindNames()
                                                    : TProjectFilterEdit::MethodNames());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor's type tells which kind of cell this is: a combo box takes the number kept
        // under Qt::UserRole, while the text editor of the pattern column is filled by the base
        // class.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentIndex(index.data(Qt::UserRole).toInt());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QComboBox *>(editor);
        if (!box) {
            // Only a changed text counts as a change.
            if (auto *line = qobject_cast<QLineEdit *>(editor);
                line && line->text() == index.data().toString())
                return;
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // Opening the list and leaving it at the same choice writes nothing, so the row doesn't
        // turn bold.
        if (box->currentIndex() == index.data(Qt::UserRole).toInt())
            return;
        // The number is what Filters and checkPattern read; the text set after it is only for
        // show. Both are written here because neither role follows from the other. Each write can
        // raise itemChanged, so rowChanged may run twice for one choice, with the same result.
        model->setData(index, box->currentIndex(), Qt::UserRole);
        model->setData(index, box->currentText(), Qt::DisplayRole);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base class draws the normal cell first, so the message is laid over a finished
        // background and selection.
        QStyledItemDelegate::paint(painter, option, index);
        const QString message = index.data(TfrmEditProject::kPatternErrorRole).toString();
        if (index.column() != kColumnPattern || message.isEmpty())
            return;
        QStyleOptionViewItem opt = option;
        // Fills opt with the cell's text and its own font. Edited rows are bold, and the width
        // measured below has to be that of the bold text.
        initStyleOption(&opt, index);
        const int textWidth = opt.fontMetrics.horizontalAdvance(opt.text);
        QRect room = opt.rect;
        // The message starts 12 pixels after the pattern: a cell starting at 20 with a text 50
        // wide gives 82. The right edge stays where it was.
        room.setLeft(room.left() + textWidth + 12);
        // The view uses the same painter for the cells that follow, so the red pen must not
        // outlive this one.
        painter->save();
        painter->setPen(Qt::red);
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter, message);
        painter->restore();
    }
};

// Takes a function rather than a date so that the read itself happens inside the try block. A time
// that can't be read and one that is not valid both show as "-", and the dialog still opens.
QString timeText(const std::function<QDateTime()> &read)
{
    try {
        const QDateTime at = read();
        return at.isValid() ? DateTimeText(at) : QStringLiteral("-");
    } catch (const EVelmoraError &) {
        return QStringLiteral("-");
    }
}
} // namespace

TfrmEditProject::TfrmEditProject(TXMLProjectType *project, QWidget *parent)
    : QDialog(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("frmEditProject"));
    setWindowTitle(QStringLiteral("Edit Project"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("Edit Project"), this);
    header->setObjectName(QStringLiteral("lHeader"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(pcPages);

    // General
    auto *general = new QWidget(pcPages);
    auto *form = new QFormLayout(general);
    eName = new QLineEdit(project->Name(), general);
    eName->setObjectName(QStringLiteral("eName"));
    form->addRow(QStringLiteral("Name:"), eName);
    // Files written by the Windows edition carry CR LF; the box shows plain lines.
    mDescription = new QPlainTextEdit(
        QString(project->Description()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        general);
    mDescription->setObjectName(QStringLiteral("mDesc"));
    form->addRow(QStringLiteral("Description:"), mDescription);
    lCreateTime = new QLabel(timeText([project] { return project->CreateTime(); }), general);
    lCreateTime->setObjectName(QStringLiteral("lCreateTime"));
    form->addRow(QStringLiteral("Created:"), lCreateTime);
    lLastOpenTime = new QLabel(timeText([project] { return project->LastOpenTime(); }), general);
    lLastOpenTime->setObjectName(QStringLiteral("lLastOpenTime"));
    form->addRow(QStringLiteral("Last opened:"), lLastOpenTime);
    QString total;
    try {
        // 86400 seconds make one day, so a total of 43200 is passed on as 0.5. As with the two
        // times above, a failed read shows "-".
        total = FormatTimeSpan(double(project->TotalOpenTime()) / 86400.0);
    } catch (const EVelmoraError &) {
        total = QStringLiteral("-");
    }
    lTotalTime = new QLabel(total, general);
    lTotalTime->setObjectName(QStringLiteral("lTotalTime"));
    form->addRow(QStringLiteral("Total:"), lTotalTime);
    pcPages->addTab(general, QStringLiteral("General"));

    // Workspace
    frmProjectWorkspace = new TfrmProjectWorkspace(pcPages);
    frmProjectWorkspace->LoadProject(project);
    pcPages->addTab(frmProjectWorkspace, QStringLiteral("Workspace"));
    // The name and the workspace root's caption stay in step, both ways.
    connect(eName, &QLineEdit::textChanged, this, [this](const QString &text) {
        // An empty box leaves the root's name alone, so clearing the text to type a new name
        // doesn't rename the root to nothing. The comparison ends the exchange with
        // followRootName, which sets this box in turn.
        const IFSVirtualItem root = frmProjectWorkspace->RootItem();
        if (root && !text.isEmpty() && root->GetName() != text)
            root->Rename(text);
        // The connection is made before the button exists, and a change that arrives during
        // construction would find btnOK still null.
        if (btnOK)
            btnOK->setEnabled(!text.trimmed().isEmpty());
    });
    // The model reports changes of other items here too; followRootName looks at the root's name
    // alone and does nothing when it already matches.
    connect(frmProjectWorkspace->vtWorkspace->model(), &QAbstractItemModel::dataChanged, this,
            &TfrmEditProject::followRootName);

    // Filters
    auto *filterPage = new QWidget(pcPages);
    auto *filterLayout = new QVBoxLayout(filterPage);
    auto *bar = new QToolBar(filterPage);
    bar->setObjectName(QStringLiteral("tbFilters"));
    filterLayout->addWidget(bar);
    vtFilter = new QTreeWidget(filterPage);
    vtFilter->setObjectName(QStringLiteral("vtFilter"));
    vtFilter->setHeaderLabels(
        {QStringLiteral("Filter pattern"), QStringLiteral("Kind"), QStringLiteral("Match method")});
    // A view doesn't own its delegate, so the tree is given as the parent that deletes it.
    vtFilter->setItemDelegate(new TFilterCellDelegate(vtFilter));
    // The view never starts editing by itself. Editors open only through editItem, called by the
    // Edit command, a double click on a filter row, and addFilter.
    vtFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtFilter->setContextMenuPolicy(Qt::ActionsContextMenu);
    vtFilter->header()->setStretchLastSection(false);
    vtFilter->header()->setSectionResizeMode(kColumnPattern, QHeaderView::Stretch);
    filterLayout->addWidget(vtFilter);
    auto addCommand = [this, bar](const char *name, const QString &caption,
                                  const QKeySequence &key) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The keys work only while the focus is in a widget that holds the action, or in a child
        // of it. Without this, Delete or Insert pressed in a field on another tab could reach the
        // filter commands.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        bar->addAction(action);
        return action;
    };
    acEdit = addCommand("acEdit", QStringLiteral("Edit"), QKeySequence(Qt::Key_F2));
    acAddFilter =
        addCommand("acAddFilter", QStringLiteral("Add filter"), QKeySequence(Qt::Key_Insert));
    acRemoveFilter =
        addCommand("acRemoveFilter", QStringLiteral("Remove filter"), QKeySequence(Qt::Key_Delete));
    acDefault = addCommand("acDefault", QStringLiteral("Default"), {});
    // The tree needs the actions itself: they form its context menu under Qt::ActionsContextMenu,
    // and their shortcuts then work while the tree has the focus. Default is left to the toolbar.
    vtFilter->addActions({acEdit, acAddFilter, acRemoveFilter});
    connect(acEdit, &QAction::triggered, this, [this] {
        QTreeWidgetItem *row = vtFilter->currentItem();
        // A row without a parent is a group row, which can't be edited. The current column may be
        // -1 when there is none, and max turns that into the pattern column.
        if (row && row->parent())
            vtFilter->editItem(row, std::max(0, vtFilter->currentColumn()));
    });
    connect(acAddFilter, &QAction::triggered, this, &TfrmEditProject::addFilter);
    connect(acRemoveFilter, &QAction::triggered, this, [this] {
        QTreeWidgetItem *row = vtFilter->currentItem();
        if (!row || !row->parent())
            return;
        // The group is fetched first, since the row can't be asked for its parent once deleted.
        // Deleting an item also takes it out of the tree, so the caption counts the rows that are
        // left.
        QTreeWidgetItem *group = row->parent();
        delete row;
        updateGroupCaption(group);
        updateFilterActions();
    });
    connect(acDefault, &QAction::triggered, this, [this] {
        // Replaces the rows in the tree only. The project keeps its old filters until the dialog
        // is accepted.
        TProjectFilterEdit defaults;
        defaults.SetDefault();
        fillFilters(defaults);
    });
    connect(vtFilter, &QTreeWidget::itemChanged, this, &TfrmEditProject::rowChanged);
    connect(vtFilter, &QTreeWidget::currentItemChanged, this,
            &TfrmEditProject::updateFilterActions);
    connect(vtFilter, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *row, int column) {
                if (!row->parent())
                    addFilter();
                else
                    vtFilter->editItem(row, column);
            });
    const QStringList groups = TProjectFilterEdit::GroupNames();
    for (int group = 0; group < TProjectFilterEdit::kGroupCount; ++group) {
        auto *row = new QTreeWidgetItem(vtFilter);
        // The groups are created in number order, which lets GroupRow use the number as the
        // top-level position. The number is also stored in the row for code that starts from an
        // item. These writes raise itemChanged too, but rowChanged passes over rows without a
        // parent.
        row->setData(0, kGroupRole, group);
        // Leaving out Qt::ItemIsEditable keeps a group caption from being opened in an editor.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (int column = 0; column < 3; ++column)
            row->setBackground(column, palette().button());
    }
    TProjectFilterEdit filters;
    filters.Load(project->Filters());
    // Needs the group rows made just above, since each filter is added below one of them.
    fillFilters(filters);
    pcPages->addTab(filterPage, QStringLiteral("Filters"));

    // Localhost
    auto *localhost = new QWidget(pcPages);
    auto *serverForm = new QFormLayout(localhost);
    const TXMLServerType server = project->Server();
    eLocalhost = new QLineEdit(server.Localhost(), localhost);
    eLocalhost->setObjectName(QStringLiteral("edt_localhost_serverpath"));
    serverForm->addRow(QStringLiteral("Serverpath:"), eLocalhost);
    serverForm->addRow(QString(),
                       new QLabel(QStringLiteral("e.g. http://localhost/site/"), localhost));
    eLocalPath = new QLineEdit(server.Localpath(), localhost);
    eLocalPath->setObjectName(QStringLiteral("edt_localhost_localpath"));
    auto *browse = new QToolButton(localhost);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Local server path"));
        // An empty result means the folder choice was cancelled, and the old path stays. The
        // dialog returns a folder without a closing slash, so "/var/www/html/site" becomes
        // "/var/www/html/site/".
        if (!folder.isEmpty())
            eLocalPath->setText(folder + QLatin1Char('/'));
    });
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(eLocalPath);
    pathRow->addWidget(browse);
    serverForm->addRow(QStringLiteral("Local path:"), pathRow);
    serverForm->addRow(QString(),
                       new QLabel(QStringLiteral("e.g. /var/www/html/site/"), localhost));
    ePort = new QLineEdit(server.Port(), localhost);
    ePort->setObjectName(QStringLiteral("edt_localhost_port"));
    serverForm->addRow(QStringLiteral("Port:"), ePort);
    chkUseLocalhost = new QCheckBox(QStringLiteral("Enable Localhost"), localhost);
    chkUseLocalhost->setObjectName(QStringLiteral("chk_projectlocalhost"));
    // Only the text "1" counts as enabled; anything else, an empty value included, shows as
    // unchecked and is stored as "0" on accept.
    chkUseLocalhost->setChecked(server.Uselocalhost() == QLatin1String("1"));
    serverForm->addRow(chkUseLocalhost);
    pcPages->addTab(localhost, QStringLiteral("Localhost"));
    pcPages->setCurrentIndex(0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    // The box got its text before textChanged was connected, so the first state has to be set by
    // hand.
    btnOK->setEnabled(!eName->text().trimmed().isEmpty());
    // accept is virtual, so this connection runs the override below, with its checks and writes,
    // and not just the base class.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Kept as a replaceable function so that a caller can answer the question without a message
    // box. It must be set before accept meets empty filters, because accept calls it without
    // testing it.
    AskEmptyFilters = [this] {
        return MessageBox::Show(
            QMessageBox::Warning,
            QStringLiteral("Empty filters are not recommended. Do you want to use default "
                           "filter set?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, this);
    };
    resize(560, 440);
}

// Carries a new root name into the name box. With the root renamed to "Shop", setText raises
// textChanged, whose handler finds the root already called "Shop" and stops there.
void TfrmEditProject::followRootName()
{
    const IFSVirtualItem root = frmProjectWorkspace->RootItem();
    if (root && root->GetName() != eName->text())
        eName->setText(root->GetName());
}

QTreeWidgetItem *TfrmEditProject::GroupRow(int group) const
{
    return vtFilter->topLevelItem(group);
}

// The bold font is the only record of an edit; no separate flag exists. Code that changes a row's
// font for another reason would change this answer.
bool TfrmEditProject::IsModified(const QTreeWidgetItem *row)
{
    return row->font(kColumnPattern).bold();
}

// Replaces every filter row by those given, as unedited rows. The group rows themselves stay,
// because their position is their number.
void TfrmEditProject::fillFilters(const TProjectFilterEdit &filters)
{
    for (int group = 0; group < TProjectFilterEdit::kGroupCount; ++group) {
        QTreeWidgetItem *groupRow = GroupRow(group);
        // takeChildren detaches the rows before they are deleted, so the group holds no pointer to
        // a deleted row.
        qDeleteAll(groupRow->takeChildren());
        for (const TProjectFilterEdit::TRow &row : filters.Rows[group])
            addRow(group, row, false);
        updateGroupCaption(groupRow);
    }
    vtFilter->expandAll();
    updateFilterActions();
}

QTreeWidgetItem *TfrmEditProject::addRow(int group, const TProjectFilterEdit::TRow &values,
                                         bool modified)
{
    // Every setter below raises itemChanged once the row is in the tree. Without the flag
    // rowChanged would take the filling for an edit and turn each loaded row bold.
    m_filling = true;
    auto *row = new QTreeWidgetItem(GroupRow(group));
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    row->setText(kColumnPattern, values.Pattern);
    // Keeps a stored number within the list of names: 7 becomes 3 and -1 becomes 0. The adjusted
    // number is the one Filters later returns.
    const int kind = std::clamp(values.Kind, 0, 3);
    row->setData(kColumnKind, Qt::UserRole, kind);
    row->setText(kColumnKind, TProjectFilterEdit::KindNames().at(kind));
    // Any method other than RegExpr counts as the first choice in the list.
    const int method = values.Method == TProjectFilterEdit::RegExpr ? 1 : 0;
    row->setData(kColumnMethod, Qt::UserRole, method);
    row->setText(kColumnMethod, TProjectFilterEdit::MethodNames().at(method));
    if (modified)
        for (int column = 0; column < 3; ++column) {
            QFont font = row->font(column);
            font.setBold(true);
            row->setFont(column, font);
        }
    checkPattern(row);
    // The flag is a plain bool, not a counter. Calling addRow or updateGroupCaption while another
    // step still needs it raised would lower it too early.
    m_filling = false;
    return row;
}

// Stores the message for the delegate to paint and repeats it as a tool tip, for a column too
// narrow to show it. An empty message removes an earlier one. Both writes raise itemChanged, so
// callers must hold m_filling raised.
void TfrmEditProject::checkPattern(QTreeWidgetItem *row)
{
    const QString message = TProjectFilterEdit::PatternError(
        row->text(kColumnPattern), row->data(kColumnMethod, Qt::UserRole).toInt());
    row->setData(kColumnPattern, kPatternErrorRole, message);
    row->setToolTip(kColumnPattern, message);
}

void TfrmEditProject::rowChanged(QTreeWidgetItem *row, int)
{
    // The flag also stops this method from calling itself, since setting fonts and messages below
    // raises itemChanged again.
    if (m_filling || !row->parent())
        return;
    m_filling = true;
    // A change in one cell marks the whole row. Typing the old value back in later doesn't take
    // the mark away.
    for (int column = 0; column < 3; ++column) {
        QFont font = row->font(column);
        font.setBold(true);
        row->setFont(column, font);
    }
    // Needed after a change of method as well as of pattern, because the same text can be valid
    // under one method and not under the other.
    checkPattern(row);
    m_filling = false;
}

// Rebuilds the caption from the group's name and its present number of rows, so a group of three
// ends in "(3)". It has to be called after rows are added or removed, as nothing else keeps the
// count current.
void TfrmEditProject::updateGroupCaption(QTreeWidgetItem *group)
{
    m_filling = true;
    group->setText(kColumnPattern,
                   QStringLiteral("%1 (%2)")
                       .arg(TProjectFilterEdit::GroupNames().at(group->data(0, kGroupRole).toInt()))
                       .arg(group->childCount()));
    m_filling = false;
}

void TfrmEditProject::updateFilterActions()
{
    QTreeWidgetItem *row = vtFilter->currentItem();
    // With a group row selected only adding is possible; with a filter row all three commands are;
    // with nothing selected, none.
    acAddFilter->setEnabled(row != nullptr);
    acEdit->setEnabled(row && row->parent());
    acRemoveFilter->setEnabled(row && row->parent());
}

void TfrmEditProject::addFilter()
{
    QTreeWidgetItem *focused = vtFilter->currentItem();
    if (!focused)
        return;
    // A new filter goes into the group of the selected row, whether that row is the group itself
    // or a filter in it, and is placed last.
    QTreeWidgetItem *group = focused->parent() ? focused->parent() : focused;
    QTreeWidgetItem *row = addRow(
        group->data(0, kGroupRole).toInt(),
        {QStringLiteral("*"), TProjectFilterEdit::Wildcard, TProjectFilterEdit::KindBoth}, true);
    updateGroupCaption(group);
    // The group must be open and the row current before the editor starts, or the user would be
    // typing into a row that is out of sight.
    group->setExpanded(true);
    vtFilter->setCurrentItem(row, kColumnPattern);
    vtFilter->editItem(row, kColumnPattern);
}

TProjectFilterEdit TfrmEditProject::Filters() const
{
    TProjectFilterEdit filters;
    for (int group = 0; group < TProjectFilterEdit::kGroupCount; ++group) {
        const QTreeWidgetItem *groupRow = GroupRow(group);
        for (int i = 0; i < groupRow->childCount(); ++i) {
            const QTreeWidgetItem *row = groupRow->child(i);
            // TRow takes the method before the kind, while the columns show the kind before the
            // method. Swapping the two here would still compile, as both are numbers.
            filters.Rows[group].append({row->text(kColumnPattern),
                                        row->data(kColumnMethod, Qt::UserRole).toInt(),
                                        row->data(kColumnKind, Qt::UserRole).toInt()});
        }
    }
    return filters;
}

void TfrmEditProject::accept()
{
    // The name box renames the root as the user types, so " Shop " leaves the root with its
    // spaces. The trimmed "Shop" differs from that, and the rename further down brings the root
    // into line.
    const QString name = eName->text().trimmed();
    if (name.isEmpty())
        return;
    // Nothing has been written to the project up to the answer below, so Cancel can return to the
    // open dialog with the project unchanged.
    TProjectFilterEdit filters = Filters();
    if (filters.IsEmpty()) {
        const QMessageBox::StandardButton answer = AskEmptyFilters();
        if (answer == QMessageBox::Cancel)
            return;
        // Yes puts the defaults into the tree as well as into the set about to be stored. No falls
        // through and stores the empty lists.
        if (answer == QMessageBox::Yes) {
            filters.SetDefault();
            fillFilters(filters);
        }
    }
    m_project->SetName(name);
    const TXMLServerType server = m_project->Server();
    server.SetUselocalhost(chkUseLocalhost->isChecked() ? QStringLiteral("1")
                                                        : QStringLiteral("0"));
    server.SetLocalhost(eLocalhost->text());
    server.SetLocalpath(eLocalPath->text());
    server.SetPort(ePort->text());
    m_project->SetDescription(mDescription->toPlainText());
    filters.Store(m_project->Filters());
    // The root keeps the name; the workspace then takes the root's caption.
    if (const IFSVirtualItem root = frmProjectWorkspace->RootItem();
        root && root->GetName() != name)
        root->Rename(name);
    frmProjectWorkspace->SaveProject(m_project);
    // Set once more after the workspace has been saved, so that the trimmed name is the one that
    // stays whatever SaveProject wrote.
    m_project->SetName(name);
    // The base class is named because a plain accept() would call this method again. It closes the
    // dialog, so it comes after all the writes.
    QDialog::accept();
}
