/*
 * Builds the find and replace window in code and moves values between its controls and a bound
 * TSearchSettings. The caller sets CurrentDirectory, then calls Bind, then LoadFromSettings, since
 * each step relies on the one before. A change in a text box, check box or radio button runs
 * UpdateControls, which works out what may be enabled. A request button updates the histories,
 * saves the controls to the settings and calls the bound callback with a mode number. The window
 * may be closed during that callback, so RunRequest and closeEvent share flags that delay freeing
 * it.
 */
#include "tools/ui/frmsearchreplace.h"

#include <QKeyEvent>

#include "base/idocumentfile.h"
#include "platform/ui/captionkeys.h"
#include "tools/searchsettings.h"
#include "tools/searchwindowstate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Set by the constructor and cleared as soon as the window closes, so a closed window that still
// waits to be freed is no longer found.
TfrmSearchReplace *g_instance = nullptr;

// What the regular-expression switch means here, for its tooltip.
const char *const kRegExprHelp =
    "Perl-style regular expressions (PCRE2), matched against one line at a time:\n"
    "^ and $ stand at the line's ends; \\w, \\d, \\s and \\b know ASCII only.\n"
    "Replacements take $0-$99, ${name}, \\0-\\9, \\n, \\t, \\\\ and $$.";

// The text is set last because filling an empty combo box selects its first entry, which would
// overwrite the edit line.
void fillBox(QComboBox *box, const QString &text, const QStringList &history)
{
    box->clear();
    box->addItems(history.mid(0, TSearchSettings::HistoryLimit));
    box->setEditText(text);
}

// The box's text goes to the top of its list, which keeps twenty entries.
void pushBoxHistory(QComboBox *box)
{
    // Read before clear(), which empties the edit line as well as the list.
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    TSearchSettings::PushHistory(items, text);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// Stops at HistoryLimit, so a list that has grown longer is cut when it goes back to the settings.
QStringList boxItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count() && i < TSearchSettings::HistoryLimit; ++i)
        items << box->itemText(i);
    return items;
}

// NoInsert keeps Enter from adding entries by itself; the lists change only through fillBox and
// pushBoxHistory. The width follows a minimum of 30 characters, so one long path in a history does
// not stretch the window.
QComboBox *editableBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(30);
    return box;
}
} // namespace

TfrmSearchReplace::TfrmSearchReplace(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    g_instance = this;
    setObjectName(QStringLiteral("frmSearchReplace"));
    setWindowTitle(QStringLiteral("Find and Replace"));
    // close() normally frees the window; RunRequest switches this off while a request runs.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->addTab(QStringLiteral("Find"));
    TabControl1->addTab(QStringLiteral("Replace"));

    cbSearch = editableBox(this, "cbSearch");
    cbReplace = editableBox(this, "cbReplace");
    auto *lblSearch = new QLabel(QStringLiteral("Text to find:"), this);
    lblSearch->setBuddy(cbSearch);
    lblReplaceWith = new QLabel(QStringLiteral("Replace &with:"), this);
    lblReplaceWith->setObjectName(QStringLiteral("lblReplaceWith"));
    lblReplaceWith->setBuddy(cbReplace);

    const auto check = [this](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    const auto radio = [this](const char *name, const QString &caption) {
        auto *b = new QRadioButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Enter away from btnFind.
        b->setAutoDefault(false);
        return b;
    };

    gbOptions = new QGroupBox(QStringLiteral(" Options "), this);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    cbCaseSensitive = check("cbCaseSensitive", QStringLiteral("Case s&ensitive"));
    cbWholeWordsOnly = check("cbWholeWordsOnly", QStringLiteral("Whole words &only"));
    rbRegExpr = radio("rbRegExpr", QStringLiteral("Regular e&xpression"));
    rbRegExpr->setToolTip(QLatin1String(kRegExprHelp));
    rbWildcards = radio("rbWildcards", QStringLiteral("W&ildcards (*, ?)"));
    rbPlainText = radio("rbPlainText", QStringLiteral("Plain &text"));
    rbPlainText->setChecked(true);
    cbBackward = check("cbBackward", QStringLiteral("Search &backward"));
    cbMarkResults = check("cbMarkResults", QStringLiteral("Mark results"));
    cbCloseDialog = check("cbCloseDialog", QStringLiteral("Close dialog"));
    cbCloseDialog->setChecked(true);
    {
        auto *methods = new QWidget(gbOptions);
        auto *m = new QVBoxLayout(methods);
        m->setContentsMargins(0, 0, 0, 0);
        m->addWidget(new QLabel(QStringLiteral("Search method:"), methods));
        // Radio buttons exclude each other among children of one parent. The method buttons move
        // to a widget of their own before rbSelectedText is checked further down; with the dialog
        // as common parent, that check would clear rbPlainText.
        for (QRadioButton *b : {rbPlainText, rbWildcards, rbRegExpr}) {
            b->setParent(methods);
            m->addWidget(b);
        }
        auto *g = new QGridLayout(gbOptions);
        g->addWidget(cbCaseSensitive, 0, 0);
        g->addWidget(cbWholeWordsOnly, 1, 0);
        g->addWidget(cbBackward, 2, 0);
        g->addWidget(cbMarkResults, 3, 0);
        g->addWidget(cbCloseDialog, 4, 0);
        g->addWidget(methods, 0, 1, 5, 1, Qt::AlignTop);
    }

    gbScope = new QGroupBox(QStringLiteral(" Find where "), this);
    gbScope->setObjectName(QStringLiteral("gbScope"));
    rbSelectedText = radio("rbSelectedText", QStringLiteral("Selecte&d text"));
    rbSelectedText->setChecked(true);
    rbCurrentGlobal = radio("rbCurrentGlobal", QStringLiteral("Current document (&global)"));
    rbCurrentCaret = radio("rbCurrentCaret", QStringLiteral("C&urrent document (from caret)"));
    rbAllOpened = radio("rbAllOpened", QStringLiteral("All o&pened documents"));
    rbProjectFiles = radio("rbProjectFiles", QStringLiteral("Project file&s"));
    rbSelectedDirectory = radio("rbSelectedDirectory", QStringLiteral("Custom director&y"));
    cbDirectory = editableBox(this, "cbDirectory");
    btnBrowse = button("btnBrowse", QStringLiteral("..."));
    btnCurrDir = button("btnCurrDir", QStringLiteral("Current directory"));
    cbIncludeSubDir = check("cbIncludeSubDir", QStringLiteral("Include subdirectories"));
    cbMasks = editableBox(this, "cbMasks");
    cbMasks->setToolTip(QStringLiteral("Use \";\" as separator. Example: *.php;*.htm*;*.inc"));
    auto *lblMasks = new QLabel(QStringLiteral("File &masks:"), this);
    lblMasks->setBuddy(cbMasks);
    {
        auto *g = new QGridLayout(gbScope);
        int row = 0;
        // Same order as in scopeButton, so what the user sees from top to bottom is scope 0 to 5.
        for (QRadioButton *b : {rbSelectedText, rbCurrentGlobal, rbCurrentCaret, rbAllOpened,
                                rbProjectFiles, rbSelectedDirectory})
            g->addWidget(b, row++, 0, 1, 3);
        // The six buttons used rows 0 to 5, so the folder line is row 6, the subdirectory box row
        // 7, the mask label row 8 and the mask box row 9. Only the last item of a line advances
        // the counter.
        g->addWidget(cbDirectory, row, 0);
        g->addWidget(btnBrowse, row, 1);
        g->addWidget(btnCurrDir, row++, 2);
        g->addWidget(cbIncludeSubDir, row++, 0, 1, 3);
        g->addWidget(lblMasks, row++, 0, 1, 3);
        g->addWidget(cbMasks, row, 0, 1, 3);
    }

    btnFind = button("btnFind", QStringLiteral("&Find"));
    btnFindAll = button("btnFindAll", QStringLiteral("Find a&ll"));
    btnReplace = button("btnReplace", QStringLiteral("&Replace"));
    btnReplaceAll = button("btnReplaceAll", QStringLiteral("Replace &all"));
    btnFindNext = button("btnFindNext", QStringLiteral("Find Next"));
    btnFindPrevious = button("btnFindPrevious", QStringLiteral("Find Previous"));
    btnClose = button("btnClose", QStringLiteral("&Close"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b :
         {btnFind, btnFindAll, btnReplace, btnReplaceAll, btnFindNext, btnFindPrevious})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto *form = new QVBoxLayout;
    form->addWidget(lblSearch);
    form->addWidget(cbSearch);
    form->addWidget(lblReplaceWith);
    form->addWidget(cbReplace);
    auto *groups = new QHBoxLayout;
    groups->addWidget(gbOptions, 0, Qt::AlignTop);
    groups->addWidget(gbScope, 0, Qt::AlignTop);
    form->addLayout(groups);
    auto *body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControl1);
    layout->addLayout(body);

    // The mode numbers are shared with the callback's receiver: 1 find, 2 find all, 3 replace, 4
    // replace all, 5 next, 6 previous.
    connect(btnFind, &QPushButton::clicked, this, [this] { RunRequest(1); });
    connect(btnFindAll, &QPushButton::clicked, this, [this] { RunRequest(2); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { RunRequest(3); });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { RunRequest(4); });
    // These search for the last request's text, the controls unread.
    connect(btnFindNext, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run(5);
    });
    connect(btnFindPrevious, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run(6);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QString(), cbDirectory->currentText());
        // Cancelling the folder dialog gives an empty string, and the typed folder then stays.
        if (!chosen.isEmpty())
            cbDirectory->setEditText(QDir::toNativeSeparators(chosen));
        UpdateControls();
    });
    connect(btnCurrDir, &QPushButton::clicked, this, [this] {
        rbSelectedDirectory->setChecked(true);
        cbDirectory->setEditText(CurrentDirectory);
        UpdateControls();
    });
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int tab) { SetLayout(tab); });
    // Has to come after all check boxes and radio buttons are made, since findChildren sees only
    // those that exist now.
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            connect(b, &QAbstractButton::toggled, this, [this] { UpdateControls(); });
    for (QComboBox *box : {cbSearch, cbReplace, cbDirectory, cbMasks})
        connect(box, &QComboBox::editTextChanged, this, [this] { UpdateControls(); });
    SetLayout(0);
    // A tool window: the main window's menu keys stay live while it is active.
    CaptionKeys::TakeOwnKeys(this);
}

// Clears the pointer only if it is still this window's: a newer window may have registered itself
// while this one was waiting to be freed.
TfrmSearchReplace::~TfrmSearchReplace()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TfrmSearchReplace *TfrmSearchReplace::Instance()
{
    return g_instance;
}

// The enabled state set here is also the record of what is open: UpdateControls reads
// documentsOpen and projectLoaded back from rbCurrentGlobal and rbProjectFiles. CurrentDirectory
// must be filled in before the call, or btnCurrDir stays disabled.
void TfrmSearchReplace::Bind(TSearchSettings *settings, bool documentsOpen, bool projectLoaded,
                             std::function<void(int)> run)
{
    m_settings = settings;
    m_run = std::move(run);
    rbCurrentGlobal->setEnabled(documentsOpen);
    rbCurrentCaret->setEnabled(documentsOpen);
    rbAllOpened->setEnabled(documentsOpen);
    rbProjectFiles->setEnabled(projectLoaded);
    btnCurrDir->setEnabled(!CurrentDirectory.isEmpty());
}

// Maps the scope number kept in the settings to its button. The order of the array is therefore
// part of the stored data; a number outside 0 to 5 gives null.
QRadioButton *TfrmSearchReplace::scopeButton(int scope) const
{
    QRadioButton *const buttons[] = {rbSelectedText, rbCurrentGlobal, rbCurrentCaret,
                                     rbAllOpened,    rbProjectFiles,  rbSelectedDirectory};
    return scope >= 0 && scope < 6 ? buttons[scope] : nullptr;
}

// The same mapping for the search method, 0 to 2.
QRadioButton *TfrmSearchReplace::methodButton(int method) const
{
    QRadioButton *const buttons[] = {rbPlainText, rbWildcards, rbRegExpr};
    return method >= 0 && method < 3 ? buttons[method] : nullptr;
}

// Returns -1 when no button is checked; callers either clamp that to 0 or leave the stored value
// alone.
int TfrmSearchReplace::checkedScope() const
{
    for (int i = 0; i < 6; ++i)
        if (scopeButton(i)->isChecked())
            return i;
    return -1;
}

int TfrmSearchReplace::checkedMethod() const
{
    for (int i = 0; i < 3; ++i)
        if (methodButton(i)->isChecked())
            return i;
    return -1;
}

// Does nothing before Bind. Setting the controls fires their signals, but these lead only to
// UpdateControls, which reads the controls and never writes to the settings being copied from.
void TfrmSearchReplace::LoadFromSettings()
{
    if (!m_settings)
        return;
    const TSearchSettings &s = *m_settings;
    fillBox(cbSearch, s.searchText, s.searchTextHistory);
    // With no search text, for example when nothing was selected in the editor, the newest history
    // entry is offered.
    if (cbSearch->currentText().isEmpty() && cbSearch->count() > 0)
        cbSearch->setEditText(cbSearch->itemText(0));
    fillBox(cbReplace, s.replaceText, s.replaceTextHistory);
    cbCaseSensitive->setChecked(s.caseSensitivy);
    cbWholeWordsOnly->setChecked(s.wholeWordsOnly);
    cbBackward->setChecked(s.searchBackward);
    cbMarkResults->setChecked(s.markResults);
    // A stored number without a button leaves the present choice checked.
    if (QRadioButton *b = methodButton(s.searchMethod))
        b->setChecked(true);
    if (QRadioButton *b = scopeButton(s.searchScope))
        b->setChecked(true);
    fillBox(cbDirectory, s.directoryPath, s.directoryPathHistory);
    fillBox(cbMasks, s.directoryMasks, s.directoryMasksHistory);
    cbIncludeSubDir->setChecked(s.includeSubDir);
    // Called directly as well, because controls that already had the loaded values send no signal.
    UpdateControls();
}

void TfrmSearchReplace::SetHistoryCompletion(bool on)
{
    for (QComboBox *box : {cbSearch, cbReplace, cbDirectory, cbMasks})
        SetBoxCompletion(box, on);
}

// An editable combo box comes with a completer of its own, so switching off means setting null.
// Nothing happens if the box is already in the wanted state. The new completer works on the box's
// model and so follows later changes of the history.
void TfrmSearchReplace::SetBoxCompletion(QComboBox *box, bool on)
{
    if (!box->lineEdit() || on == (box->completer() != nullptr))
        return;
    QCompleter *completer = nullptr;
    if (on) {
        completer = new QCompleter(box->model(), box);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
    }
    box->setCompleter(completer);
}

// Copies all controls, the disabled ones included. RunRequest calls it after pushing the
// histories, so the lists stored here already contain the text being searched.
void TfrmSearchReplace::SaveToSettings()
{
    if (!m_settings)
        return;
    TSearchSettings &s = *m_settings;
    s.searchText = cbSearch->currentText();
    s.replaceText = cbReplace->currentText();
    s.caseSensitivy = cbCaseSensitive->isChecked();
    s.wholeWordsOnly = cbWholeWordsOnly->isChecked();
    s.searchBackward = cbBackward->isChecked();
    s.markResults = cbMarkResults->isChecked();
    if (const int method = checkedMethod(); method >= 0)
        s.searchMethod = method;
    if (const int scope = checkedScope(); scope >= 0)
        s.searchScope = scope;
    s.directoryPath = cbDirectory->currentText();
    s.directoryMasks = cbMasks->currentText();
    s.includeSubDir = cbIncludeSubDir->isChecked();
    s.searchTextHistory = boxItems(cbSearch);
    s.replaceTextHistory = boxItems(cbReplace);
    s.directoryPathHistory = boxItems(cbDirectory);
    s.directoryMasksHistory = boxItems(cbMasks);
}

// Collects what the window shows into a TSearchWindowState, lets Update() decide and applies the
// result. It is called on each keystroke in the text boxes, so the folder test runs that often
// too.
void TfrmSearchReplace::UpdateControls()
{
    TSearchWindowState state;
    // No checked button counts as 0: qMax(0, -1) is the selected-text scope, and likewise plain
    // text for the method.
    state.scope = qMax(0, checkedScope());
    state.method = qMax(0, checkedMethod());
    state.documentsOpen = rbCurrentGlobal->isEnabled();
    state.projectLoaded = rbProjectFiles->isEnabled();
    state.textEmpty = cbSearch->currentText().isEmpty();
    // A remote address is checked when the search starts.
    state.folderExists = QFileInfo(cbDirectory->currentText()).isDir() ||
                         DocumentFiles::IsRemoteName(cbDirectory->currentText());
    state.requestRun = m_requestRun;
    state.Update();
    // The chosen scope cannot be used now, so the check moves to the one that replaces it. The
    // blocker silences the newly checked button, whose toggled signal would call this method
    // again. effectiveScope must lie in 0 to 5, as the button is used without a null test.
    if (state.effectiveScope != state.scope) {
        const QSignalBlocker block(scopeButton(state.effectiveScope));
        scopeButton(state.effectiveScope)->setChecked(true);
    }
    cbBackward->setEnabled(state.backward);
    cbWholeWordsOnly->setEnabled(state.wholeWords);
    cbMarkResults->setEnabled(state.markResults);
    btnFind->setEnabled(state.findReplace);
    btnReplace->setEnabled(state.findReplace);
    btnFindAll->setEnabled(state.findAllReplaceAll);
    btnReplaceAll->setEnabled(state.findAllReplaceAll);
    btnFindNext->setEnabled(state.findNextPrevious);
    btnFindPrevious->setEnabled(state.findNextPrevious);
    cbDirectory->setEnabled(state.folder);
    btnBrowse->setEnabled(state.folder);
    cbMasks->setEnabled(state.masks);
    cbIncludeSubDir->setEnabled(state.masks);
}

// Order matters: histories first, then the settings, then the callback, which works from the
// settings and not from the controls.
void TfrmSearchReplace::RunRequest(int mode)
{
    // One request at a time: while a folder search runs behind its wait box, the buttons
    // are still reachable through the accessibility interface.
    if (m_running)
        return;
    m_requestRun = true;
    pushBoxHistory(cbSearch);
    pushBoxHistory(cbReplace);
    pushBoxHistory(cbDirectory);
    // Blanks are dropped from the masks, so "*.php; *.inc" becomes "*.php;*.inc" before it enters
    // the history.
    cbMasks->setEditText(cbMasks->currentText().remove(QLatin1Char(' ')));
    pushBoxHistory(cbMasks);
    SaveToSettings();
    if (m_run) {
        // The window may be closed while the request runs (a wait box or a question shows
        // above it, as its child): it is freed only once the request is over.
        const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_running = true;
        const QPointer<TfrmSearchReplace> self(this);
        m_run(mode);
        // Past this point members may be touched only if the window still exists; self turns null
        // when it has been deleted.
        if (!self)
            return; // freed by its owner meanwhile
        m_running = false;
        setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        // Closed during the request: the deletion held back above is made up for now. It is
        // deleteLater because this call may come from a click handler of one of the window's own
        // buttons.
        if (m_closed || isHidden()) {
            if (deleteOnClose)
                deleteLater();
            return;
        }
    }
    if (cbCloseDialog->isChecked()) {
        close();
        return;
    }
    // The first request sets m_requestRun, which is one of the inputs for the button states.
    UpdateControls();
}

// Used by the tab bar's signal and by callers from outside. In the second case the tab is moved
// here with signals blocked, as currentChanged would otherwise call the method a second time.
void TfrmSearchReplace::SetLayout(int tab)
{
    if (TabControl1->currentIndex() != tab) {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(tab);
    }
    const bool replace = tab == 1;
    for (QWidget *w : {static_cast<QWidget *>(btnReplace), static_cast<QWidget *>(btnReplaceAll),
                       static_cast<QWidget *>(lblReplaceWith), static_cast<QWidget *>(cbReplace)})
        w->setVisible(replace);
    for (QPushButton *b : {btnFind, btnFindAll, btnFindNext, btnFindPrevious})
        b->setVisible(!replace);
    // Find stays the default on both tabs: Enter must never replace anything.
    btnFind->setDefault(true);
    cbSearch->setFocus();
    // Rows have appeared or gone, so the window takes the size that fits the new set.
    adjustSize();
}

void TfrmSearchReplace::keyPressEvent(QKeyEvent *event)
{
    // On the replace tab the default button is hidden, so the dialog itself would
    // pass Enter over; it runs Find there too.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric pad carries the keypad modifier; without it both keys count as
    // unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier && !btnFind->isVisible()) {
        // With Find disabled the key is still consumed. After RunRequest only the event is used,
        // since the window may be gone by then.
        if (btnFind->isEnabled())
            RunRequest(1);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// m_closed lets the closing work run once even if more close events arrive. The instance pointer
// is cleared before OnClosed, so code called from there no longer finds this window as the open
// one.
void TfrmSearchReplace::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        if (g_instance == this)
            g_instance = nullptr;
        if (OnClosed)
            OnClosed(this);
    }
    event->accept();
}
