/*
 * Runs the template tree panel: commands on folders and items, search by typing, import and
 * export, and insertion of an expanded template into an editor. Toolbar, context menu and keys act
 * on one focused node, which also decides which actions are enabled. The model holds the records,
 * and its change signals set the modified flag. Questions to the user go through Prompts, which a
 * caller can replace, while the command methods catch the template errors that the plain load and
 * save methods let through.
 */
#include "tools/ui/frmcodetemplates.h"

#include "platform/ui/editorcontrol.h"
#include "tools/codetemplateerror.h"
#include "tools/codetemplatefile.h"
#include "tools/codetemplatemodel.h"
#include "tools/codetemplatetype.h"
#include "tools/ui/codetemplatedialogprompts.h"
#include "tools/ui/frmcodetemplateedit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Not owned: the object has to outlive its use here or be replaced through SetPrompts.
ICodeTemplatePrompts *g_templatePrompts = nullptr;

// Both import commands show this fixed text for a failed read; the export commands show the
// error's own message.
const QString kInvalidTemplateXml = QStringLiteral("Invalid XML file!");

// The editor's own line break.
QString editorLineBreak(const EditorControl *editor)
{
    switch (editor->eolMode()) {
    case QsciScintilla::EolWindows:
        return QStringLiteral("\r\n");
    case QsciScintilla::EolMac:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

// Reduces every kind of break to a line feed before widening, so mixed input comes out uniform:
// "a\r\nb\rc" with a CR LF editor becomes "a\r\nb\r\nc". CR LF has to be replaced before the lone
// CR, or each pair would count as two breaks.
QString withEditorLineBreaks(QString text, const QString &lineBreak)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lineBreak != QLatin1String("\n"))
        text.replace(QLatin1Char('\n'), lineBreak);
    return text;
}
} // namespace

TfrmCodeTemplates::TfrmCodeTemplates(QWidget *parent)
    : QWidget(parent)
    , m_model(new TCodeTemplateModel(this))
{
    setObjectName(QStringLiteral("frmCodeTemplates"));
    // Any structural or data change in the model marks the tree as modified, whether it comes from
    // a command, a drag or an edited caption. LoadFromFile clears the flag again after filling an
    // empty tree.
    const auto changed = [this] { m_modified = true; };
    connect(m_model, &QAbstractItemModel::dataChanged, this, changed);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(m_model, &QAbstractItemModel::modelReset, this, changed);
    QStyle *style = QApplication::style();
    m_model->SetDecorations(style->standardIcon(QStyle::SP_DirClosedIcon),
                            style->standardIcon(QStyle::SP_DirOpenIcon),
                            style->standardIcon(QStyle::SP_FileIcon));

    acCTAddFolder = makeAction("acCTAddFolder", QStringLiteral("Add folder"));
    acCTAddItem = makeAction("acCTAddItem", QStringLiteral("Add item"));
    acCTRemove = makeAction("acCTRemove", QStringLiteral("Delete"));
    acCTRename = makeAction("acCTRename", QStringLiteral("Rename"));
    acCTEdit = makeAction("acCTEdit", QStringLiteral("Edit"));
    acCTExport = makeAction("acCTExport", QStringLiteral("Export selected"));
    acCTImport = makeAction("acCTImport", QStringLiteral("Import to selected"));
    acCTExportAll = makeAction("acCTExportAll", QStringLiteral("Export all"));
    acCTImportAll = makeAction("acCTImportAll", QStringLiteral("Import all"));
    acCTImportExport = makeAction("acCTImportExport", QStringLiteral("Import / Export"));
    // Inserting needs an editor, which this panel does not hold, so this action gets no slot here.
    acCTInsert = makeAction("acCTInsert", QStringLiteral("Insert"));
    connect(acCTAddFolder, &QAction::triggered, this, &TfrmCodeTemplates::AddFolder);
    connect(acCTAddItem, &QAction::triggered, this, &TfrmCodeTemplates::AddItem);
    connect(acCTRemove, &QAction::triggered, this, &TfrmCodeTemplates::Remove);
    connect(acCTRename, &QAction::triggered, this, &TfrmCodeTemplates::Rename);
    connect(acCTEdit, &QAction::triggered, this, &TfrmCodeTemplates::Edit);
    connect(acCTExport, &QAction::triggered, this, &TfrmCodeTemplates::ExportSelectedCommand);
    connect(acCTImport, &QAction::triggered, this, &TfrmCodeTemplates::ImportToSelectedCommand);
    connect(acCTExportAll, &QAction::triggered, this, &TfrmCodeTemplates::ExportAll);
    connect(acCTImportAll, &QAction::triggered, this, &TfrmCodeTemplates::ImportAll);

    popImportExport = new QMenu(acCTImportExport->text(), this);
    popImportExport->setObjectName(QStringLiteral("popImportExport"));
    popImportExport->addAction(acCTImport);
    popImportExport->addAction(acCTExport);
    popImportExport->addAction(acCTImportAll);
    popImportExport->addAction(acCTExportAll);
    acCTImportExport->setMenu(popImportExport);

    popCodeTemplates = new QMenu(this);
    popCodeTemplates->setObjectName(QStringLiteral("popCodeTemplates"));
    popCodeTemplates->addAction(acCTInsert);
    popCodeTemplates->addAction(acCTEdit);
    popCodeTemplates->addAction(acCTAddFolder);
    popCodeTemplates->addAction(acCTAddItem);
    popCodeTemplates->addAction(acCTImportExport);
    popCodeTemplates->addAction(acCTRename);
    popCodeTemplates->addAction(acCTRemove);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("tbCodeTemplates"));
    ToolBar->addAction(acCTInsert);
    ToolBar->addAction(acCTEdit);
    ToolBar->addAction(acCTAddFolder);
    ToolBar->addAction(acCTAddItem);
    ToolBar->addAction(acCTImportExport);
    ToolBar->addAction(acCTRename);
    ToolBar->addAction(acCTRemove);

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("VST"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it raises NodeActivated.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both filters are needed: mouse presses arrive at the viewport, key presses at the tree
    // itself.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(m_tree);

    // This has to follow setModel, which creates the selection model that is connected here.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmCodeTemplates::UpdateActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmCodeTemplates::UpdateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TfrmCodeTemplates::UpdateActions);
    // The model is told of each expansion and collapse, including those made in code through
    // expand().
    connect(m_tree, &QTreeView::expanded, m_model,
            [this](const QModelIndex &i) { m_model->SetExpanded(i, true); });
    connect(m_tree, &QTreeView::collapsed, m_model,
            [this](const QModelIndex &i) { m_model->SetExpanded(i, false); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { emit NodeActivated(); });
    connect(m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click focuses the node under the mouse, or none.
        SetFocusedNode(m_tree->indexAt(pos));
        // The focus is moved first so that UpdateActions has set the entries before the menu
        // opens. A click on empty space clears the focus, which makes the add commands work at the
        // top level.
        popCodeTemplates->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    UpdateActions();
}

TfrmCodeTemplates::~TfrmCodeTemplates() = default;

QAction *TfrmCodeTemplates::makeAction(const char *name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The pointer is stored before Prompts() is called, since Prompts() reads it. Passing null
// therefore gives the marker questions the standard dialogs as well.
void TfrmCodeTemplates::SetPrompts(ICodeTemplatePrompts *prompts)
{
    g_templatePrompts = prompts;
    // The markers' questions go the same way.
    TCodeTemplateType::SetInput(&Prompts());
}

// The standard dialogs object is created on the first call and shared by all panels from then on.
ICodeTemplatePrompts &TfrmCodeTemplates::Prompts()
{
    static TCodeTemplateDialogPrompts dialogs;
    return g_templatePrompts ? *g_templatePrompts : dialogs;
}

bool TfrmCodeTemplates::eventFilter(QObject *watched, QEvent *event)
{
    // The press is not consumed, so the tree still handles it after the focus has moved.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A middle click selects as a left click does.
        if (mouse->button() == Qt::MiddleButton)
            SetFocusedNode(m_tree->indexAt(mouse->position().toPoint()));
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The Enter that ends a caption's editing comes up to the tree too: it
        // is the editor's, not a command.
        if (m_tree->indexWidget(m_tree->currentIndex()))
            return QWidget::eventFilter(watched, event);
        // Without a focused node Enter falls through: its text is not printable, so the search
        // below refuses it and the tree gets the key.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            FocusedNode().isValid()) {
            emit NodeActivated();
            return true;
        }
        // Shift is allowed, since capitals need it; combinations with Ctrl, Alt or Meta stay free
        // for shortcuts.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            incrementalSearch(key->text()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Typing finds a node by the start of its caption anywhere in the tree, in
// collapsed folders too; a pause starts a new search.
bool TfrmCodeTemplates::incrementalSearch(const QString &typed)
{
    if (typed.isEmpty() || !typed.at(0).isPrint() || m_model->rowCount() == 0)
        return false;
    // The timer is invalid before the first key. Within the interval the keys add up: "t" then "e"
    // searches for "te"; after a longer pause the "e" starts a search of its own.
    if (!m_searchTyped.isValid() || m_searchTyped.elapsed() > QApplication::keyboardInputInterval())
        m_search.clear();
    m_searchTyped.restart();
    m_search += typed;
    // The -1 asks for all matches, not just the first, so that the focused node can be looked up
    // among them. Without MatchCaseSensitive the comparison ignores case.
    const QModelIndexList hits =
        m_model->match(m_model->index(0, 0), Qt::DisplayRole, m_search, -1,
                       Qt::MatchStartsWith | Qt::MatchRecursive | Qt::MatchWrap);
    // The key counts as handled even without a match, or the tree's own keyboard search would act
    // on it too.
    if (hits.isEmpty())
        return true;
    // The focused node while it still matches, else the first match.
    const QModelIndex current = FocusedNode();
    SetFocusedNode(hits.contains(current) ? current : hits.first());
    return true;
}

QModelIndex TfrmCodeTemplates::FocusedNode() const
{
    return m_tree->currentIndex();
}

// An invalid index clears both focus and selection. UpdateActions is called here as well because
// currentChanged is not sent when the index stays the same.
void TfrmCodeTemplates::SetFocusedNode(const QModelIndex &index)
{
    m_tree->selectionModel()->clearSelection();
    m_tree->setCurrentIndex(index);
    if (index.isValid()) {
        m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        m_tree->scrollTo(index);
    }
    UpdateActions();
}

const TCTNodeData *TfrmCodeTemplates::GetSelectedTemplate() const
{
    return m_model->Record(FocusedNode());
}

// With nothing focused, adding is allowed and goes to the top level; a focused item allows no
// adding, as only folders take children. Importing to the selection needs a focused folder, while
// the other node commands accept folders and items alike.
void TfrmCodeTemplates::UpdateActions()
{
    const TCTNodeData *node = GetSelectedTemplate();
    const bool intoFolder = !node || node->IsFolder;
    acCTAddFolder->setEnabled(intoFolder);
    acCTAddItem->setEnabled(intoFolder);
    acCTImport->setEnabled(node && node->IsFolder);
    acCTExport->setEnabled(node);
    acCTEdit->setEnabled(node);
    acCTRemove->setEnabled(node);
    acCTRename->setEnabled(node);
}

// Worked example: "foo" is selected in "[foo]" and the expansion is "()" with Caret 2. Removing
// the selection leaves "[]" with the caret at 1, inserting gives "[()]", the caret moves to 1 + 1
// = 2, and putting "foo" back yields "[(foo)]".
void TfrmCodeTemplates::InsertTemplate(const TCTNodeData *record, EditorControl *editor)
{
    if (!record || !editor)
        return;
    // Questions are asked before the document changes.
    const TCodeTemplateType::TExpansion e = TCodeTemplateType::Expand(record->Data);
    const QString lineBreak = editorLineBreak(editor);
    // The whole text and the part before the caret go through the same conversion, so their
    // offsets agree. For "a\nb" with Caret 3 in a CR LF editor the part is "a\r\n", which is 3
    // bytes.
    const QByteArray text = withEditorLineBreaks(e.Text, lineBreak).toUtf8();
    // The caret is placed by position in the editor's own bytes, so line
    // breaks and characters of any width count as the editor counts them.
    const qsizetype caret =
        withEditorLineBreaks(e.Text.left(e.Caret - 1), lineBreak).toUtf8().size();
    // The block joins removal, insertion and putting back, so one undo restores the document.
    editor->beginUndoBlock();
    const QString kept = editor->hasSelection() ? editor->selectedText() : QString();
    if (!kept.isEmpty())
        editor->removeSelectedText();
    // Read after the removal, because the caret may have stood at the end of the selection, a
    // position that has since moved.
    const long at = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // With no selection left this inserts at the caret and leaves it behind the new text, hence
    // the move that follows.
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, text.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, at + long(caret));
    if (!kept.isEmpty())
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, kept.toUtf8().constData());
    editor->endUndoBlock();
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    editor->setFocus();
}

void TfrmCodeTemplates::LoadFromFile(const QString &fileName)
{
    // Loading appends: only a tree that was empty now matches the file.
    const bool wasEmpty = m_model->rowCount() == 0;
    // Filling the model sets the modified flag through its signals, so the flag can only be
    // cleared afterwards. An error leaves the method here, before the flag is touched.
    m_model->LoadFromFile(fileName);
    if (wasEmpty)
        m_modified = false;
}

void TfrmCodeTemplates::SaveToFile(const QString &fileName) const
{
    m_model->SaveToFile(fileName);
}

void TfrmCodeTemplates::ExportSelected(const QString &fileName) const
{
    m_model->ExportSelected(fileName, FocusedNode());
}

void TfrmCodeTemplates::ImportToSelected(const QString &fileName)
{
    m_model->ImportToSelected(fileName, FocusedNode());
}

// Adds under the focused node, or at the top level without one, so callers first rule out a
// focused item. The parent is opened before the focus moves, which makes the new row visible.
QModelIndex TfrmCodeTemplates::appendNode(const TCTNodeData &data)
{
    const QModelIndex parent = FocusedNode();
    const QModelIndex added = m_model->Append(parent, data);
    if (parent.isValid())
        m_tree->expand(parent);
    SetFocusedNode(added);
    return added;
}

void TfrmCodeTemplates::AddFolder()
{
    const TCTNodeData *focused = GetSelectedTemplate();
    if (focused && !focused->IsFolder)
        return;
    // The folder exists before its caption is edited, so cancelling the edit leaves it in the tree
    // under the default name.
    editCaption(appendNode({QStringLiteral("New folder"), {}, true, {}}));
}

void TfrmCodeTemplates::AddItem()
{
    const TCTNodeData *focused = GetSelectedTemplate();
    if (focused && !focused->IsFolder)
        return;
    QString name;
    QString text;
    QString language;
    // The empty strings make the dialog open with its general title and the first language;
    // cancelling adds nothing.
    if (!TfrmCodeTemplateEdit::Execute(window(), name, text, language, ApplyEditorSettings))
        return;
    appendNode({name, text, false, language});
}

void TfrmCodeTemplates::Edit()
{
    const QModelIndex focused = FocusedNode();
    const TCTNodeData *record = m_model->Record(focused);
    if (!record)
        return;
    if (record->IsFolder) {
        editCaption(focused);
        return;
    }
    // The dialog edits a copy, so the record changes only through SetRecord and only after OK.
    TCTNodeData data = *record;
    if (!TfrmCodeTemplateEdit::Execute(window(), data.Name, data.Data, data.HlType,
                                       ApplyEditorSettings))
        return;
    m_model->SetRecord(focused, data);
}

void TfrmCodeTemplates::Remove()
{
    const QModelIndex focused = FocusedNode();
    // The validity test comes first, so no question is asked when there is nothing to delete.
    if (!focused.isValid() || !Prompts().Confirm(QStringLiteral("Are your sure?")))
        return;
    m_model->Remove(focused);
}

void TfrmCodeTemplates::Rename()
{
    editCaption(FocusedNode());
}

void TfrmCodeTemplates::editCaption(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Once the events of the command's menu are through: the menu's closing
    // would otherwise take the focus from the new editor and close it.
    QTimer::singleShot(0, m_tree, [tree = m_tree, node = QPersistentModelIndex(index)] {
        // The persistent index follows the node if rows move before the timer fires and turns
        // invalid if the node is removed, in which case no editor is opened.
        if (node.isValid())
            tree->edit(node);
    });
}

void TfrmCodeTemplates::ExportAll()
{
    const QString name = Prompts().SaveFileName();
    if (name.isEmpty())
        return;
    // The error is caught here because exceptions must not pass from a slot into Qt's event loop.
    try {
        SaveToFile(name);
    } catch (const ECodeTemplateError &e) {
        Prompts().ShowError(e.Message());
    }
}

void TfrmCodeTemplates::ExportSelectedCommand()
{
    if (!FocusedNode().isValid())
        return;
    const QString name = Prompts().SaveFileName();
    if (name.isEmpty())
        return;
    try {
        ExportSelected(name);
    } catch (const ECodeTemplateError &e) {
        Prompts().ShowError(e.Message());
    }
}

void TfrmCodeTemplates::ImportAll()
{
    // This check comes before the file dialog, so a refusal costs the user no file choice. An
    // unset function counts as consent.
    if (ConfirmImportAll && !ConfirmImportAll())
        return;
    const QString name = Prompts().OpenFileName();
    if (name.isEmpty())
        return;
    // The file is read whole before the tree is touched: a file that cannot
    // be read leaves the tree as it was.
    TCodeTemplateNodes nodes;
    try {
        nodes = TCodeTemplateFile::Load(name);
    } catch (const ECodeTemplateError &) {
        Prompts().ShowError(kInvalidTemplateXml);
        return;
    }
    // Reached only with a fully read file. Clearing first makes this a replacement, since
    // AppendNodes adds to what is there.
    m_model->Clear();
    m_model->AppendNodes({}, std::move(nodes));
    UpdateActions();
}

void TfrmCodeTemplates::ImportToSelectedCommand()
{
    const TCTNodeData *focused = GetSelectedTemplate();
    if (focused && !focused->IsFolder)
        return;
    const QString name = Prompts().OpenFileName();
    if (name.isEmpty())
        return;
    try {
        ImportToSelected(name);
    } catch (const ECodeTemplateError &) {
        Prompts().ShowError(kInvalidTemplateXml);
        return;
    }
    // Opens the folder to show what was imported; at the top level there is nothing to open.
    if (FocusedNode().isValid())
        m_tree->expand(FocusedNode());
}
