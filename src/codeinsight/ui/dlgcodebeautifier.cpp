/*
 * Shows a dialog for editing formatter profiles beside a live preview of the formatted lines. The
 * control tables tie each widget to an option field; buildProfilePage creates the widgets from
 * them and wires their signals to m_editor.Controls. Data flows both ways: a user's edit writes
 * one field and refreshes the preview, while a change inside m_editor calls showEditor, which
 * refills the widgets. The m_showing flag keeps the second path from setting off the first.
 * Execute runs the dialog, stores the controls and returns which button was chosen.
 */
#include "codeinsight/ui/dlgcodebeautifier.h"

#include "base/frmconstants.h"
#include "platform/ui/commandicon.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/messagebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace {

// The values index kCbGroupCaptions, kCbGroupNames and the forms array in buildProfilePage, so a
// new group needs an entry in both tables at the same position, and the literal 6 there must grow
// with it.
enum TCbGroup { cbgIndention, cbgNewLines, cbgSpaces, cbgWordwrap, cbgComments, cbgLowercase };

// One check box bound to one option. Name serves both as the object name and as the key of its
// translated caption, so renaming it detaches the caption from the language file.
struct TCbBoolControl
{
    const char *Name;
    const char *Caption;
    // A pointer to member names the field without an object, so the same entry can read from or
    // write to whichever options object it is applied to.
    bool TCodeFormatOptions::*Field;
    TCbGroup Group;
};

// The same binding for a number. The caption goes to a separate label, since a spin box has no
// caption of its own.
struct TCbIntControl
{
    const char *Name;
    const char *Caption;
    int TCodeFormatOptions::*Field;
    TCbGroup Group;
};

using O = TCodeFormatOptions;

// Order within a group is the order of the rows on screen. These rows come above the group's check
// boxes, because buildProfilePage walks this table first.
const TCbIntControl kCbIntControls[] = {
    {"cb_edt_IndentLen", "Indent length", &O::IndentLen, cbgIndention},
    {"cb_edt_InitialIndent", "Initial indent length", &O::InitialIndent, cbgIndention},
    {"cb_edt_NewLineAfterPhpStart", "After PHP start*", &O::NewLineAfterPhpStart, cbgNewLines},
    {"cb_edt_NewLineBeforePhpEnd", "Before PHP end*", &O::NewLineBeforePhpEnd, cbgNewLines},
    {"cb_edt_MaxEmpytLines", "Max empty lines*", &O::MaxEmpytLines, cbgNewLines},
    {"cb_edt_WordwrapStart", "Minimum line length", &O::WordwrapStart, cbgWordwrap},
    {"cb_edt_WordwrapAfter", "Maximum line length", &O::WordwrapAfter, cbgWordwrap},
};

const TCbBoolControl kCbBoolControls[] = {
    {"cb_chk_IndentAsTabs", "Indent as tabs", &O::IndentAsTabs, cbgIndention},
    {"cb_chk_InitialIndentComments", "Initial indent comments", &O::InitialIndentComments,
     cbgIndention},
    {"cb_chk_InitialIndentAsTabs", "Initial indent as tabs", &O::InitialIndentAsTabs, cbgIndention},
    {"cb_chk_AddNewLineBeforeBrace", "before Braces", &O::AddNewLineBeforeBrace, cbgNewLines},
    {"cb_chk_AddNewLineElse", "'if/else'", &O::AddNewLineBeforeElse, cbgNewLines},
    {"cb_chk_AddNewLineElseIf", "'elseif'", &O::AddNewLineBeforeElseIf, cbgNewLines},
    {"cb_chk_keepsingleline", "Keep single lines", &O::KeepSingleIfInstrInSingleLine, cbgNewLines},
    {"cb_chk_brace_pear", "Brace (PEAR standard)", &O::OneTrueBrace, cbgNewLines},
    {"cb_chk_SpaceAfterIf", "after 'if'", &O::SpaceAfterIf, cbgSpaces},
    {"cb_chk_SpaceAfterElseIf", "after 'elseif'", &O::SpaceAfterElseIf, cbgSpaces},
    {"cb_chk_SpaceAfterElse", "after 'else'", &O::SpaceAfterElse, cbgSpaces},
    {"cb_chk_SpaceAfterWhile", "after 'while'", &O::SpaceAfterWhile, cbgSpaces},
    {"cb_chk_SpaceAfterDo", "after 'do'", &O::SpaceAfterDo, cbgSpaces},
    {"cb_chk_SpaceAfterFor", "after 'for'", &O::SpaceAfterFor, cbgSpaces},
    {"cb_chk_SpaceAfterForeach", "after 'foreach'", &O::SpaceAfterForeach, cbgSpaces},
    {"cb_chk_SpaceAfterSwitch", "after 'switch'", &O::SpaceAfterSwitch, cbgSpaces},
    {"cb_chk_SpaceAfterExclamation", "after Exclamation", &O::SpaceAfterExclamation, cbgSpaces},
    {"cb_chk_SpaceAfterOpenParentheses", "after Opened parentheses", &O::SpaceAfterOpenParentheses,
     cbgSpaces},
    {"cb_chk_SpaceBeforeCloseParentheses", "before Closed parentheses",
     &O::SpaceBeforeCloseParentheses, cbgSpaces},
    {"cb_chk_SpaceBeforeSemiColon", "before Semicolon", &O::SpaceBeforeSemiColon, cbgSpaces},
    {"cb_chk_SpaceAfterComma", "after Comma", &O::SpaceAfterComma, cbgSpaces},
    {"cb_chk_SpaceAroundQuestionMark", "around Question Marks", &O::SpaceAroundQuestionMark,
     cbgSpaces},
    {"cb_chk_SpaceAroundColon", "around Colon", &O::SpaceAroundColon, cbgSpaces},
    {"cb_chk_SpaceAroundPeriod", "around Periods", &O::SpaceAroundPeriod, cbgSpaces},
    {"cb_chk_WordwrapIdentCount", "To indentation length", &O::WordwrapIndentCount, cbgWordwrap},
    {"cb_chk_WordwrapObjectMethods", "Object methods", &O::WordwrapObjectMethods, cbgWordwrap},
    {"cb_chk_RemoveComments", " Remove comments", &O::RemoveComments, cbgComments},
    {"cb_chk_RemoveDocComments", " Remove doc-comments", &O::RemoveDocComments, cbgComments},
    {"cb_chk_AddStarInMultiLineComment", "Add star in multiline comments",
     &O::AddStarInMultiLineComment, cbgComments},
    {"cb_chk_AddStarInMultiLineDocComment", "Add star in doc-comments",
     &O::AddStarInMultiLineDocComment, cbgComments},
    {"cb_chk_LowerCaseKeywords", "Keywords", &O::LowerCaseKeywords, cbgLowercase},
};

// Both tables follow the order of TCbGroup. The names are the translation keys of the group boxes.
const char *const kCbGroupCaptions[] = {"Indention", "New Lines", "Spaces",
                                        "Wordwrap",  "Comments",  "Lowercase"};
const char *const kCbGroupNames[] = {"gbIndention", "gbNewLines", "gbSpaces",
                                     "gbWordwrap",  "gbComments", "gbLowercase"};

// The language file's section of this dialog.
const QString kCbSection = QStringLiteral("frmCodeBeautifier");

// The text of key in the active language. The base text is kept on the object the
// first time, so that switching back to the base language restores it.
QString cbText(QObject *object, const QString &key, const QString &current)
{
    static const char *const baseProperty = "baseText";
    QVariant base = object->property(baseProperty);
    // Only the first call stores current. Later calls ignore it, because by then it may already be
    // a translation; looking up from the stored base keeps a switch between two foreign languages
    // from translating a translation.
    if (!base.isValid()) {
        object->setProperty(baseProperty, current);
        base = current;
    }
    return TfrmConstants::TranslateText(kCbSection, key, base.toString());
}

} // namespace

// Builds the widgets first, then hooks up m_editor, and only then fills the profiles and
// translates. The order matters: showEditor uses the combo box, the actions and SynEdit, so they
// must exist before a callback can reach it.
Tdlg_cb::Tdlg_cb(TXMLCodeFormatType document, const QByteArrayList &lines, QWidget *parent)
    : QDialog(parent)
    , m_editor(std::move(document))
    , m_lines(lines)
{
    setObjectName(QStringLiteral("dlg_cb"));
    setWindowTitle(QStringLiteral("Code Beautifier for PHP"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QWidget *profilePage = buildProfilePage();
    profilePage->setObjectName(QStringLiteral("TabSheet1"));
    // The options are taller than a laptop screen: they scroll, and the dialog's
    // buttons stay in sight.
    auto *profileScroll = new QScrollArea(this);
    profileScroll->setWidget(profilePage);
    profileScroll->setWidgetResizable(true);
    profileScroll->setFrameShape(QFrame::NoFrame);
    profileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Horizontal scrolling is off, so the page's full width must fit, plus the vertical scroll bar
    // that may appear beside it. Without this minimum the right-hand options could be cut off with
    // no way to reach them.
    profileScroll->setMinimumWidth(profilePage->sizeHint().width() +
                                   profileScroll->verticalScrollBar()->sizeHint().width());
    PageControl1->addTab(profileScroll, QStringLiteral("Profile"));
    SynEdit = new EditorControl(this);
    SynEdit->setObjectName(QStringLiteral("SynEdit"));
    SynEdit->setAccessibleName(QStringLiteral("Preview"));
    SynEdit->setReadOnly(true);
    SynEdit->setTabWidth(4);
    SynEdit->setEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SynEdit->setGutterVisible(true);
    PageControl1->addTab(SynEdit, QStringLiteral("Output"));
    SynEdit->setProperty("page", QStringLiteral("TabSheet2"));

    btn_ok = new QPushButton(QStringLiteral("&Current File"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&All files"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btn_cancel = new QPushButton(QStringLiteral("Exit"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    // The code passed on is what Execute returns: 1 for the current file, 2 for all files. Exit
    // goes through reject and ends as 0.
    connect(btn_ok, &QPushButton::clicked, this, [this] { answer(1); });
    connect(Button1, &QPushButton::clicked, this, [this] { answer(2); });
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(Button1);
    buttons->addWidget(btn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // The profile editor knows no widgets and reaches the user through these three callbacks. They
    // capture this, which holds because m_editor is a member of the dialog.
    m_editor.Changed = [this] { showEditor(); };
    m_editor.InputName = [this](const QString &caption, const QString &prompt, QString &name) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, name, &ok);
        // On cancel name keeps the value it came with, and the false result tells the caller that
        // nothing was entered.
        if (ok)
            name = text;
        return ok;
    };
    m_editor.Ask = [this](const QString &question, bool withCancel) {
        const auto buttons = withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                        : QMessageBox::Yes | QMessageBox::No;
        switch (MessageBox::Show(QMessageBox::Warning, question, buttons, QMessageBox::NoButton,
                                 this)) {
        case QMessageBox::Yes:
            return TCodeFormatProfileEditor::Answer::Yes;
        case QMessageBox::No:
            return TCodeFormatProfileEditor::Answer::No;
        // Anything but Yes or No counts as Cancel, even when the question was asked without a
        // Cancel button.
        default:
            return TCodeFormatProfileEditor::Answer::Cancel;
        }
    };
    // Runs after the callbacks are set, so that a change it reports already reaches showEditor.
    m_editor.FillProfiles();
    ApplyLanguage();
    // The constants object may be absent; the captions then get their one pass from the call above
    // and do not follow later language changes.
    if (frmConstants)
        connect(frmConstants, &TfrmConstants::LanguageChanged, this, &Tdlg_cb::ApplyLanguage);
}

void Tdlg_cb::ApplyLanguage()
{
    // Every caption under its control's name; the spin edits and the profile list keep
    // their values.
    setWindowTitle(cbText(this, QStringLiteral("Caption"), windowTitle()));
    // The search goes through all levels below the dialog, so the widgets inside the scroll area
    // are found too. A widget without an object name has no key and is passed over.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString key = w->objectName();
        if (key.isEmpty())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(cbText(button, key, button->text()));
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(cbText(label, key, label->text()));
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            box->setTitle(cbText(box, key, box->title()));
    }
    // The actions' captions are their hints too.
    for (QAction *a : {acAdd, acDelete, acDuplicate, acUp, acDown}) {
        // Reading the action's text back for the hint keeps the two equal, whether or not a
        // translation was found.
        a->setText(cbText(a, a->objectName(), a->text()));
        a->setToolTip(a->text());
    }
    // Tab captions have keys of their own, because the widgets in the tabs are a scroll area and
    // the preview editor, and neither bears these names. The index must match the order of the
    // addTab calls.
    const QString pages[] = {QStringLiteral("TabSheet1"), QStringLiteral("TabSheet2")};
    for (int i = 0; i < PageControl1->count() && i < 2; ++i)
        PageControl1->setTabText(
            i, cbText(PageControl1->widget(i), pages[i], PageControl1->tabText(i)));
}

void Tdlg_cb::SetPreviewHighlighter(IEditorHighlighter *highlighter)
{
    SynEdit->setHighlighter(highlighter);
}

// Creates the controls and connects them, but leaves their values to showEditor. Besides the page
// it fills m_ints and m_bools, which showEditor walks, so it must run once and before the first
// showEditor.
QWidget *Tdlg_cb::buildProfilePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *selectLabel = new QLabel(QStringLiteral("Select profile:"), page);
    selectLabel->setObjectName(QStringLiteral("Label1"));
    top->addWidget(selectLabel);
    cbProfiles = new QComboBox(page);
    cbProfiles->setObjectName(QStringLiteral("cbProfiles"));
    cbProfiles->setEditable(false);
    cbProfiles->setMinimumContentsLength(20);
    top->addWidget(cbProfiles, 1);
    auto *tools = new QToolBar(page);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    // Icons, the captions as hints: the bar fits beside the list.
    auto addTool = [&](const char *name, const char *caption,
                       void (TCodeFormatProfileEditor::*run)(), const char *icon) {
        QAction *a =
            tools->addAction(CommandIcon(QLatin1String(icon)), QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(a->text());
        // run is a pointer to a method of the profile editor, copied into the lambda because
        // addTool's parameter is gone by the time the action fires.
        connect(a, &QAction::triggered, this, [this, run] { (m_editor.*run)(); });
        return a;
    };
    acAdd = addTool("acAdd", "Add new profile", &TCodeFormatProfileEditor::Add, "list-add");
    acDelete = addTool("acDelete", "Delete selected profile", &TCodeFormatProfileEditor::Delete,
                       "list-remove");
    acDuplicate = addTool("acDuplicate", "Duplicate current profile",
                          &TCodeFormatProfileEditor::Duplicate, "velmora-document-duplicate");
    acUp = addTool("acUp", "Move up", &TCodeFormatProfileEditor::MoveUp, "go-up");
    acDown = addTool("acDown", "Move down", &TCodeFormatProfileEditor::MoveDown, "go-down");
    top->addWidget(tools);
    layout->addLayout(top);
    // Refilling the list in showEditor changes the current index as well. Without the m_showing
    // test, clearing the list would select a profile in the middle of the refill.
    connect(cbProfiles, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_editor.Select(index);
    });

    QFormLayout *forms[6];
    auto *grid = new QGridLayout;
    for (int g = 0; g < 6; ++g) {
        auto *box = new QGroupBox(QString::fromLatin1(kCbGroupCaptions[g]), page);
        box->setObjectName(QString::fromLatin1(kCbGroupNames[g]));
        forms[g] = new QFormLayout(box);
        // Group 2, the long Spaces box, stands in the right column over rows 0 to 2. The others
        // stack on the left: groups 0 and 1 take rows 0 and 1, and groups 3, 4 and 5 move up by
        // one to rows 2, 3 and 4, closing the gap.
        grid->addWidget(box, g == 2 ? 0 : (g < 2 ? g : g - 1), g == 2 ? 1 : 0, g == 2 ? 3 : 1, 1);
    }
    layout->addLayout(grid);
    for (const TCbIntControl &c : kCbIntControls) {
        auto *spin = new QSpinBox(page);
        spin->setObjectName(QString::fromLatin1(c.Name));
        // A spin box defaults to 0 to 99 and clamps what setValue gives it. The full int range
        // lets any stored value show unchanged; limits are applied later, in UpdatePreview.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        auto *label = new QLabel(QString::fromLatin1(c.Caption), page);
        // The prefix gives the label its own key, such as lbl_cb_edt_IndentLen, under which
        // ApplyLanguage translates it.
        label->setObjectName(QStringLiteral("lbl_") + spin->objectName());
        label->setBuddy(spin);
        forms[c.Group]->addRow(label, spin);
        // Keeps the pair for the opposite direction, where showEditor copies the field into the
        // box.
        m_ints.append({spin, c.Field});
        connect(spin, &QSpinBox::valueChanged, this, [this, field = c.Field](int value) {
            if (m_showing)
                return;
            // Writes the raw value into the working options; the stored profile is left to
            // StoreControls.
            m_editor.Controls.*field = value;
            UpdatePreview();
        });
    }
    for (const TCbBoolControl &c : kCbBoolControls) {
        auto *check = new QCheckBox(QString::fromLatin1(c.Caption), page);
        check->setObjectName(QString::fromLatin1(c.Name));
        forms[c.Group]->addRow(check);
        m_bools.append({check, c.Field});
        connect(check, &QCheckBox::toggled, this, [this, field = c.Field](bool on) {
            if (m_showing)
                return;
            m_editor.Controls.*field = on;
            UpdatePreview();
        });
    }
    layout->addStretch();
    return page;
}

// Copies the whole state of m_editor into the widgets. It is the callback for a change of profile
// or profile list, so it refills everything rather than finding out what changed.
void Tdlg_cb::showEditor()
{
    // Every setter below may emit a change signal. While the flag is set the handlers return at
    // once, so half-copied values are not written back and the preview is not formatted once per
    // control.
    m_showing = true;
    cbProfiles->clear();
    cbProfiles->addItems(m_editor.Names);
    // An index of -1 leaves the list without a selection, and the delete action is then disabled
    // below.
    cbProfiles->setCurrentIndex(m_editor.Index);
    for (const TBoolControl &c : m_bools)
        c.Box->setChecked(m_editor.Controls.*(c.Field));
    for (const TIntControl &c : m_ints)
        c.Box->setValue(m_editor.Controls.*(c.Field));
    acUp->setEnabled(m_editor.CanMoveUp());
    acDown->setEnabled(m_editor.CanMoveDown());
    acDelete->setEnabled(m_editor.Index >= 0);
    // Cleared only after the last setter; the single preview that follows stands for all the
    // suppressed ones.
    m_showing = false;
    UpdatePreview();
}

void Tdlg_cb::UpdatePreview()
{
    // Always the document's own lines, so that switching an option back undoes its effect.
    VmWebCodeFormat.Options = m_editor.Controls;
    // The floors are applied to the formatter's copy, not to m_editor.Controls. A value too small
    // for the formatter thus stays in its spin box as typed, which lets the user pass through it
    // on the way to a larger number.
    VmWebCodeFormat.Options.ApplyFloors();
    VmWebCodeFormat.LineBreak = QByteArrayLiteral("\n");
    QByteArray text;
    VmWebCodeFormat.Format(m_lines, text);
    // Replacing the text would lose the scroll position, so the first visible line is saved and
    // put back. That way the user sees the effect of an option at the same place.
    const int line = SynEdit->firstVisibleLine();
    SynEdit->setReadOnly(false);
    SynEdit->setAllText(QString::fromUtf8(text));
    SynEdit->setReadOnly(true);
    SynEdit->setFirstVisibleLine(line);
}

void Tdlg_cb::answer(int code)
{
    // Set before accept, since accept ends the exec in Execute, which then reads this value.
    m_answer = code;
    accept();
}

// Runs the dialog modally and returns 0 for Exit, 1 for the current file or 2 for all files.
// Formatting the files is left to the caller.
int Tdlg_cb::Execute()
{
    // Clears the answer of an earlier run.
    m_answer = 0;
    const int result = exec();
    const int code = result == QDialog::Accepted ? m_answer : 0;
    // Runs whatever the result, so the options on screen are stored under the current profile even
    // when the user leaves with Exit.
    m_editor.StoreControls(m_editor.CurrentName());
    return code;
}

// The entry point for callers: builds the dialog on the stack, so it and its widgets are gone on
// return, and passes on the code from Execute. The highlighter is attached after the constructor,
// which may already have filled the preview.
int ShowCodeBeautifierDialog(QWidget *parent, TXMLCodeFormatType document,
                             const QByteArrayList &lines, IEditorHighlighter *highlighter)
{
    // Without a document there are no profiles to edit. Returning 0, the same as Exit, spares the
    // caller a separate case, and the test must come before document is moved from.
    if (document.IsNull())
        return 0;
    Tdlg_cb dlg(std::move(document), lines, parent);
    dlg.SetPreviewHighlighter(highlighter);
    return dlg.Execute();
}
