/*
 * Shows the provider's entries in a frame that does not take the focus, and turns the keys handed
 * to it into filtering, moving, accepting or closing. Execute attaches a provider and an editor;
 * KeyPressed then drives Refilter and AcceptFocused until Close detaches the provider and calls
 * its OnRelease. The provider's filter is kept equal to the text between the start of the prefix
 * and the caret, so keys that change that text both refilter and go on to the editor. A null
 * m_insight means that no list is open, and since several helpers may close the list, it has to be
 * checked again after calling them.
 */
#include "codeinsight/ui/codecompletionpopup.h"

#include "codeinsight/codeinsight.h"
#include "codeinsight/ui/codecompletionmodel.h"
#include "codeinsight/ui/codeeditorcaret.h"
#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorcontrol.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The documentation as rich text: the text escaped, web links made clickable.
QString DocumentationHtml(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("https?://[^\\s<>\"']+"));
    QString html;
    qsizetype last = 0;
    // The text between links and the links themselves are escaped piece by piece, with last
    // marking how far the text has been copied; escaping the finished string would destroy the
    // anchors.
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        html += text.mid(last, m.capturedStart() - last).toHtmlEscaped();
        const QString url = m.captured();
        // Both values go into one arg call, so a percent sequence inside an address is not taken
        // for a placeholder.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), url.toHtmlEscaped());
        last = m.capturedEnd();
    }
    html += text.mid(last).toHtmlEscaped();
    // The pair goes first; otherwise the line feed alone would be replaced and a carriage return
    // left behind.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

} // namespace

TCodeCompletionPopup::TCodeCompletionPopup(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_model(new TCodeCompletionModel(this))
    , m_list(new QListView(this))
    , m_doc(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("CodeCompletion"));
    // Together with the NoFocus policies below, this keeps the keyboard in the editor while the
    // list is open.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    m_list->setObjectName(QStringLiteral("VT"));
    m_list->setModel(m_model);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_doc->setObjectName(QStringLiteral("Doc"));
    m_doc->setFocusPolicy(Qt::NoFocus);
    m_doc->setReadOnly(true);
    // The browser must not navigate by itself; a click then arrives only as anchorClicked, where
    // the scheme is checked.
    m_doc->setOpenLinks(false);

    // An explicit hide keeps the pane from appearing along with the frame when there is no
    // documentation.
    m_doc->hide();
    applyHelpColours();
    // Only web links leave the program from here.
    connect(m_doc, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    layout->addWidget(m_doc);
    connect(m_list, &QListView::doubleClicked, this, [this] {
        // A null character means that nothing was typed to accept the entry.
        QChar ch;
        AcceptFocused(ch);
    });
    // A click moves the current row without passing through KeyPressed, so the documentation has
    // to follow here.
    connect(m_list, &QListView::clicked, this, [this] { UpdateDocumentation(); });
    resize(410, 209);
}

TCodeCompletionPopup::~TCodeCompletionPopup() = default;

bool TCodeCompletionPopup::Execute(TCodeInsight *insight, EditorControl *editor)
{
    if (!insight || insight->Count() == 0) {
        if (insight && insight->OnRelease)
            insight->OnRelease();
        return false;
    }
    m_insight = insight;
    m_editor = editor;
    // Which side of the line the list is on is decided afresh for each list and then kept until
    // the next Execute.
    m_shownAbove = false;
    m_model->ImageIndex = OnImageIndex;
    m_model->SetInsight(insight);
    // The selection collapses to the caret, so that the prefix and the later edit are measured
    // from a single position.
    if (editor->hasSelection()) {
        const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        editor->setSelectionPositions(caret, caret);
    }
    // The list lines up with the start of the prefix, not the caret: with the caret at character 7
    // and a filter of 3 characters it starts under character 4.
    const int prefixStart = TCodeEditorCaret::CharIndex(editor) - int(insight->Filter.size());
    m_anchor = TCodeEditorCaret::ScreenPoint(editor, qMax(0, prefixStart));
    m_anchor.ry() += TCodeEditorCaret::LineHeight(editor);
    ChooseFocusedRow();
    show();
    // Placing comes after show, because a child counts as visible only once its window is, and
    // Place adds the documentation's height only for a visible pane.
    Place();
    return true;
}

void TCodeCompletionPopup::Close()
{
    // A repeated call ends here, so OnRelease is not run twice for one list.
    if (!isVisible() && !m_insight)
        return;
    hide();
    // The popup and the model let go of the provider before OnRelease runs; a handler that calls
    // Close again finds nothing left to do.
    TCodeInsight *insight = m_insight;
    m_insight = nullptr;
    m_model->SetInsight(nullptr);
    if (insight && insight->OnRelease)
        insight->OnRelease();
}

QStringList TCodeCompletionPopup::Rows() const
{
    QStringList rows;
    for (int i = 0; i < m_model->rowCount(); ++i)
        rows << m_model->data(m_model->index(i), Qt::DisplayRole).toString();
    return rows;
}

int TCodeCompletionPopup::RowImage(int row) const
{
    return m_model->data(m_model->index(row), Qt::UserRole + 1).toInt();
}

int TCodeCompletionPopup::FocusedRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString TCodeCompletionPopup::Documentation() const
{
    // isHidden looks at the pane's own state, so the text can be read even while the popup itself
    // is not on screen.
    return m_doc->isHidden() ? QString() : m_doc->toPlainText();
}

// The model is reset right after the provider's filter changes, since its rows are read live, and
// only then is a row chosen. The list may be closed on return, with m_insight null.
void TCodeCompletionPopup::Refilter(const QString &filter)
{
    if (!m_insight)
        return;
    m_insight->SetFilter(filter);
    m_model->Reset();
    ChooseFocusedRow();
    if (HasOption(m_insight->Options, ccoCloseIfEmpty) && m_insight->FilteredCount() == 0)
        Close();
}

void TCodeCompletionPopup::ChooseFocusedRow()
{
    const int rows = m_model->rowCount();
    int row = -1;
    if (rows > 0) {
        // With full-match focus only the entry the provider chose (a name as long as the
        // typed prefix) is focused: a key that accepts writes nothing the user did not
        // type in full.
        if (!HasOption(m_insight->Options, ccoSelectFullMatch))
            row = 0;
        else if (m_insight->SelectedIndex < rows)
            row = m_insight->SelectedIndex;
    }
    // A negative row, also when SelectedIndex is negative, clears the focus; Enter and an
    // unmodified Tab then close the list and go on to the editor.
    if (row >= 0) {
        m_list->setCurrentIndex(m_model->index(row));
        m_list->scrollTo(m_model->index(row));
    } else {
        m_list->setCurrentIndex(QModelIndex());
        m_list->scrollToTop();
    }
    UpdateDocumentation();
}

void TCodeCompletionPopup::applyHelpColours()
{
    // A help text, in the palette's colours for help texts, readable on a dark palette
    // as on a light one.
    QPalette help = palette();
    const QColor background = help.color(QPalette::ToolTipBase);
    // The browser draws with Base and Text, so the tooltip colours are copied into these roles.
    help.setColor(QPalette::Base, background);
    help.setColor(QPalette::Text,
                  ColourContrast::Readable(help.color(QPalette::ToolTipText), background, 4.5));
    m_doc->setPalette(help);
}

void TCodeCompletionPopup::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The palette may turn dark while the program runs.
    if (event->type() == QEvent::PaletteChange)
        applyHelpColours();
}

void TCodeCompletionPopup::UpdateDocumentation()
{
    const int row = FocusedRow();
    QString text = m_insight && row >= 0 ? m_insight->FilteredItemHint(row) : QString();
    // Blanks and control characters are trimmed at both ends.
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text.remove(0, 1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    m_doc->setHtml(DocumentationHtml(text));
    m_doc->setVisible(!text.isEmpty());
    // The pane coming, going or changing its height changes the popup's size. During Execute the
    // popup is not yet visible and is placed afterwards.
    if (isVisible())
        Place();
}

void TCodeCompletionPopup::Place()
{
    if (!m_editor)
        return;
    // An empty list has no row to measure and reports -1, so the font height stands in and the
    // division below never meets zero.
    const int rowHeight = qMax(m_list->sizeHintForRow(0), fontMetrics().height());
    int height = m_listRows * rowHeight + 4;
    // The documentation gets one to five rows of height. With rows of 20 pixels and a text 70
    // pixels high, 70 / 20 gives 3 rows, so 68 pixels are added to the list's 8 * 20 + 4 = 164,
    // making 232.
    if (m_doc->isVisible())
        height += qMin(5, qMax(1, int(m_doc->document()->size().height()) / rowHeight))
                      * rowHeight + 8;
    const int width = qMax(100, this->width());
    QRect area(m_anchor, QSize(width, height));
    const QScreen *screen = m_editor->screen();
    const QRect bounds = screen ? screen->geometry() : QRect(0, 0, 1 << 14, 1 << 14);
    // The right edge is corrected before the left one, so a popup wider than the screen still
    // shows its beginning.
    if (area.right() > bounds.right())
        area.moveRight(bounds.right());
    if (area.left() < bounds.left())
        area.moveLeft(bounds.left());
    // The anchor lies one line below the top of the text line, so going above takes off that line
    // too: anchor 1000, height 232 and line height 18 give a top of 750 and an end at 982, where
    // the text line starts. Once above, the list stays there even if a shorter documentation would
    // fit below, so it does not jump while the user moves through it.
    if (m_shownAbove || area.bottom() > bounds.bottom()) {
        m_shownAbove = true;
        area.moveTop(m_anchor.y() - height - TCodeEditorCaret::LineHeight(m_editor));
    }
    if (area.top() < bounds.top())
        area.moveTop(bounds.top());
    setGeometry(area);
    // The new size may have pushed the focused row out of view.
    if (FocusedRow() >= 0)
        m_list->scrollTo(m_list->currentIndex());
}

void TCodeCompletionPopup::ApplyEdit(int row, QChar &ch, bool &reopen)
{
    const TCodeInsightEdit edit = m_insight->Accept(row, ch, TCodeEditorCaret::Line(m_editor),
                                                    TCodeEditorCaret::CharIndex(m_editor));
    TCodeEditorCaret::Apply(m_editor, edit);
    // A null character tells KeyPressed that the entry used the typed one up and the editor must
    // not insert it.
    if (edit.SwallowChar)
        ch = QChar();
    reopen = edit.Reopen;
}

bool TCodeCompletionPopup::AcceptFocused(QChar &ch)
{
    const int row = FocusedRow();
    // Kept aside because Close clears the member.
    TCodeInsight *insight = m_insight;
    if (!insight || row < 0) {
        Close();
        return false;
    }
    bool handled = false;
    if (OnCompletionAccept)
        OnCompletionAccept(insight, row, handled);
    bool reopen = false;
    // The handler may have closed the list, so the member is tested again before the edit.
    if (!handled && m_insight)
        ApplyEdit(row, ch, reopen);
    // Read before Close, which hands the provider back through OnRelease.
    const bool php = insight->Language == 2;
    Close();
    // Both callbacks run after Close, so a handler can open a new list without having it closed
    // again here.
    if (php && OnPhpAccepted)
        OnPhpAccepted();
    if (reopen && OnReinitCompletion)
        OnReinitCompletion();
    return true;
}

bool TCodeCompletionPopup::KeyPressed(QKeyEvent *event, bool &passOn)
{
    passOn = false;
    if (!m_insight || !isVisible())
        return false;
    // Keys from the numeric keypad should count as unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const int key = event->key();
    // Copy, paste, cut and undo reach the editor with the list left open. Ctrl+Left is handled in
    // the switch, and pressing Ctrl alone must not close the list.
    if (ctrl) {
        if (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z) {
            passOn = true;
            return true;
        }
        // Another command: the editor takes it, and the list goes.
        if (key != Qt::Key_Left && key != Qt::Key_Control) {
            Close();
            return false;
        }
    }
    const TCodeCompletionOptions options = m_insight->Options;
    switch (key) {
    case Qt::Key_Backspace:
        if (mods != Qt::NoModifier)
            return true;
        // With an empty filter the deletion would reach in front of the prefix, so the list ends.
        // Otherwise "abc" becomes "ab" here and the editor then deletes the same character.
        if (m_insight->Filter.isEmpty())
            Close();
        else
            Refilter(m_insight->Filter.chopped(1));
        passOn = true;
        return true;
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier && FocusedRow() < 0) {
            // Nothing to accept: the key does its own work after the list.
            Close();
            passOn = true;
        } else if (HasOption(options, ccoAcceptByTab)) {
            QChar ch;
            AcceptFocused(ch);
        } else if (HasOption(options, ccoAcceptOnlyByEnter)) {
            Close();
            passOn = true;
        }
        // With neither option set and a row focused, Tab is used up and the list stays open.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (FocusedRow() < 0) {
            // Nothing to accept: the line break is not lost with the list.
            Close();
            passOn = true;
            return true;
        }
        QChar ch;
        AcceptFocused(ch);
        return true;
    }
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Left:
        // The caret is at the start of the prefix and would leave it. The editor gets the key in
        // both cases: through passOn, or because the key is refused.
        if (m_insight->Filter.isEmpty()) {
            Close();
            passOn = !ctrl;
            return !ctrl ? true : false;
        }
        if (ctrl) {
            // Ctrl+Left jumps to the start of the prefix. Scintilla positions count bytes, so the
            // filter is measured in UTF-8: "größe" has 5 characters but moves the caret back by 7.
            const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            const QByteArray bytes = m_insight->Filter.toUtf8();
            m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret - long(bytes.size()));
            Refilter(QString());
            return true;
        }
        Refilter(m_insight->Filter.chopped(1));
        passOn = true;
        return true;
    case Qt::Key_Right: {
        // Moving right takes the next character into the filter: "ab" in front of "c" becomes
        // "abc". At the line end the character is a blank.
        const QChar next = TCodeEditorCaret::CharAtCaret(m_editor);
        if (m_insight->IsWordBreakChar(next))
            Close();
        else
            Refilter(m_insight->Filter + next);
        // Shift makes the editor select text, which ends completion; closing twice does no harm.
        if (mods & Qt::ShiftModifier)
            Close();
        passOn = true;
        return true;
    }
    case Qt::Key_Delete:
        passOn = true;
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const int rows = m_model->rowCount();
        if (rows == 0)
            return true;
        int row = FocusedRow();
        // A page is one row less than the list shows, 7 of 8, so one row stays in sight. From row
        // 3, PageDown goes to 10; without a focused row it goes to 7.
        const int page = qMax(1, m_listRows - 1);
        switch (key) {
        case Qt::Key_Up: row = row < 0 ? 0 : qMax(0, row - 1); break;
        case Qt::Key_Down: row = row < 0 ? 0 : qMin(rows - 1, row + 1); break;
        case Qt::Key_PageUp: row = qMax(0, row - page); break;
        case Qt::Key_PageDown: row = qMin(rows - 1, qMax(0, row) + page); break;
        case Qt::Key_Home: row = 0; break;
        default: row = rows - 1; break;
        }
        m_list->setCurrentIndex(m_model->index(row));
        m_list->scrollTo(m_model->index(row));
        UpdateDocumentation();
        return true;
    }
    default:
        break;
    }
    const QString text = event->text();
    // Keys that yield no single character, such as function keys, go to the editor and leave the
    // list open.
    if (text.size() != 1)
        return false;
    QChar ch = text.at(0);
    if (ch.unicode() < 32) {
        Close();
        passOn = true;
        return true;
    }
    if (ch == QLatin1Char(' ') && HasOption(options, ccoSpaceCancel)) {
        Close();
        passOn = true;
        return true;
    }
    // Accepting works on a copy, so when no row was focused ch keeps the typed character and the
    // editor still inserts it.
    QChar copy = ch;
    switch (m_insight->ClassifyChar(copy)) {
    case 0:
        Refilter(m_insight->Filter + ch);
        break;
    case 1:
        if (HasOption(options, ccoAcceptOnlyByEnter)) {
            Close();
        } else if (AcceptFocused(copy)) {
            ch = copy;
        }
        break;
    default:
        Close();
        break;
    }
    if (ch.isNull())
        return true; // the entry used the character up
    // The editor inserts the character after the entry was written, at the caret position the edit
    // left behind.
    passOn = true;
    return true;
}
