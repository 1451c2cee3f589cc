/*
 * Edits one template in a modal dialog: its name, language and text. Execute copies the caller's
 * strings into the widgets, runs the dialog and writes them back on OK, so a cancelled dialog
 * leaves them as they were. The language box picks the highlighter, the Advanced menu inserts
 * markers at the caret, and Preview hands the unsaved text to a separate window. Line breaks
 * become line feeds on the way in and CR LF on the way out.
 */
#include "tools/ui/frmcodetemplateedit.h"

#include "platform/ui/editorcontrol.h"
#include "tools/codetemplatetype.h"
#include "tools/ui/frmcodetemplatepreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

std::function<void(TfrmCodeTemplateEdit &)> TfrmCodeTemplateEdit::OnShown;

TfrmCodeTemplateEdit::TfrmCodeTemplateEdit(QWidget *parent, const TEditorSettings &settings)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmCodeTemplateEdit"));
    setWindowTitle(QStringLiteral("Item"));
    setMinimumSize(320, 240);
    resize(520, 380);

    eName = new QLineEdit(this);
    eName->setObjectName(QStringLiteral("eName"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    for (const TCodeTemplateHLType &language : TCodeTemplateType::GetLanguages())
        cbType->addItem(language.Name);
    SynEdit = new EditorControl(this);
    SynEdit->setObjectName(QStringLiteral("SynEdit"));
    SynEdit->setMarginLineNumbers(0, true);
    SynEdit->setMarginWidth(0, QStringLiteral("0000"));
    SynEdit->setAutoIndent(true);
    SynEdit->setDragDropEditing(true);
    SynEdit->setGroupUndo(true);
    SynEdit->setTabIndents(true);
    SynEdit->setBackspaceUnindents(true);
    // Runs after the defaults above, so the caller's settings win where both set the same
    // property.
    if (m_settings)
        m_settings(SynEdit);

    popInsert = new QMenu(this);
    popInsert->setObjectName(QStringLiteral("popInsert"));
    m_cut = popInsert->addAction(QStringLiteral("Cut"), SynEdit, &QsciScintilla::cut);
    m_copy = popInsert->addAction(QStringLiteral("Copy"), SynEdit, &QsciScintilla::copy);
    m_paste = popInsert->addAction(QStringLiteral("Paste"), SynEdit, &QsciScintilla::paste);
    // UpdateInsertMenu takes this separator as its boundary: whatever follows is deleted and
    // rebuilt, so fixed entries belong before it.
    m_markers = popInsert->addSeparator();
    connect(popInsert, &QMenu::aboutToShow, this, &TfrmCodeTemplateEdit::UpdateInsertMenu);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnPreview = new QPushButton(QStringLiteral("Preview"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnAdvanced = new QPushButton(QStringLiteral("Advanced..."), this);
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmCodeTemplateEdit::Preview);
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { popInsert->popup(QCursor::pos()); });
    // Connected once the list is filled and SynEdit exists, so adding the languages does not call
    // the slot.
    connect(cbType, &QComboBox::currentTextChanged, this, &TfrmCodeTemplateEdit::applyHighlighter);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    grid->addWidget(eName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Type:"), this), 1, 0);
    grid->addWidget(cbType, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAdvanced);
    buttons->addWidget(btnPreview);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(SynEdit, 1);
    layout->addLayout(buttons);
}

void TfrmCodeTemplateEdit::applyHighlighter()
{
    const auto highlight = TCodeTemplateType::FindHighlighter(cbType->currentText());
    // An empty function means the language has no highlighter; the old one is then removed, or the
    // text would keep the previous language's colours.
    if (highlight)
        highlight(SynEdit);
    else
        SynEdit->setHighlighter(nullptr);
}

void TfrmCodeTemplateEdit::UpdateInsertMenu()
{
    m_cut->setEnabled(SynEdit->hasSelection());
    m_copy->setEnabled(SynEdit->hasSelection());
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    m_paste->setEnabled(clip && clip->hasText());
    // This list is a copy, so its indexes hold while the deletions change the menu. Cut, Copy,
    // Paste and the separator take 0 to 3, so the loop starts at 4 and finds nothing on the first
    // opening.
    const QList<QAction *> actions = popInsert->actions();
    for (qsizetype i = actions.indexOf(m_markers) + 1; i < actions.size(); ++i)
        delete actions[i];
    TCodeTemplateType::ForEachType([this](TCodeTemplateType *kind) {
        QAction *item = popInsert->addAction(kind->GetCaption());
        item->setObjectName(QStringLiteral("marker_") + kind->GetName());
        // The entry keeps the raw kind pointer until the next rebuild, so the kind has to live
        // that long.
        connect(item, &QAction::triggered, this, [this, kind] {
            // The query kind asks for its prompt and default here.
            const QString marker = TCodeTemplateType::GetMarker(kind);
            SynEdit->insertAtCaret(marker);
            SynEdit->setFocus();
        });
    });
}

void TfrmCodeTemplateEdit::Preview()
{
    TfrmCodeTemplatePreview::Execute(this, SynEdit->allText(), cbType->currentText(), m_settings);
}

// The hook runs from the event loop, once the show is done, and the timer is dropped if the dialog
// goes first. It is tested again when the timer fires because it may have been cleared meanwhile.
void TfrmCodeTemplateEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}

bool TfrmCodeTemplateEdit::Execute(QWidget *parent, QString &name, QString &text, QString &language,
                                   const TEditorSettings &settings)
{
    TfrmCodeTemplateEdit dialog(parent, settings);
    if (!name.isEmpty())
        dialog.setWindowTitle(name);
    dialog.eName->setText(name);
    QString shown = text;
    // CR LF goes first; the other way round each pair would become two line feeds.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    dialog.SynEdit->setAllText(shown);
    const QString wanted =
        language.isEmpty() && dialog.cbType->count() ? dialog.cbType->itemText(0) : language;
    // MatchFixedString ignores case, so "php" finds "PHP". A language not in the list gives -1:
    // the box shows no choice, and OK returns an empty language.
    dialog.cbType->setCurrentIndex(dialog.cbType->findText(wanted, Qt::MatchFixedString));
    // Called directly because filling the box already put it on entry 0: choosing entry 0 again
    // sends no signal, and the text would stay without its highlighter.
    dialog.applyHighlighter();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.eName->text();
    text = dialog.SynEdit->allText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    language = dialog.cbType->currentIndex() >= 0 ? dialog.cbType->currentText() : QString();
    return true;
}
