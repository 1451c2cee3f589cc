/*
 * Shows one syntax error per document, as a gutter mark, a delayed hint window below the line and
 * a caption in the main window's status bar, and separately keeps one highlighted line after a
 * jump. ShowPhpError is the entry point: it drops the previous error, stores the new one and
 * starts the timer that leads to showHint. An edit clears the error, while a real caret or
 * selection move clears the highlighted line. Line numbers arrive 1-based and are reduced by one
 * for the editor's marks.
 */
#include "app/ui/errorhint.h"

#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "app/services/services.h"
#include "platform/ui/editorcontrol.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace {
// A click on the status bar's error label leads to the active document's error.
class TSyntaxErrorLabelClick : public QObject
{
public:
    using QObject::QObject;

protected:
    // Acts on the release of any mouse button and returns false throughout, so the label still
    // handles the event itself. The length test tells the caption "Error" (5 characters) from the
    // empty text that ShowPhpError leaves when there is nothing to show.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto *label = qobject_cast<QLabel *>(watched);
        auto *main = label ? dynamic_cast<TMainForm *>(label->window()) : nullptr;
        if (main && label->text().size() > 3)
            if (TErrorHint *hint = TErrorHint::Of(main->ActiveDocument()))
                hint->GoToError();
        return false;
    }
};
} // namespace

// The form becomes the QObject parent and so deletes the object. Its EditMemo must already exist,
// because the constructor defines a marker on it and connects to its signals.
TErrorHint *TErrorHint::Install(TMainChildForm *form)
{
    return new TErrorHint(form);
}

TErrorHint *TErrorHint::Of(const TMainChildForm *form)
{
    // Searching direct children is enough, since the constructor parents the object to the form
    // itself. A null form gives null, which lets callers pass the active document unchecked.
    return form ? form->findChild<TErrorHint *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TErrorHint::TErrorHint(TMainChildForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("ErrorHint"));
    // A tool-tip window below the error line; the window hides it by this name when
    // it is deactivated.
    m_hint = new QLabel(form, Qt::ToolTip);
    m_hint->setObjectName(QStringLiteral("PhpErrorHint"));
    m_hint->setFrameShape(QFrame::Box);
    m_hint->setMargin(3);
    m_hint->hide();
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    // A hint that has appeared goes away by itself after five seconds; the error and its mark
    // stay.
    m_hideTimer->setInterval(5000);
    connect(m_showTimer, &QTimer::timeout, this, &TErrorHint::showHint);
    connect(m_hideTimer, &QTimer::timeout, this, &TErrorHint::hideHint);

    EditorControl *e = editor();
    e->markerDefine(QsciScintilla::Background, kMarkedLineMark);
    e->setMarkerBackgroundColor(QColor(166, 202, 240), kMarkedLineMark);
    // Any edit removes the error; any caret or selection move the marked line.
    connect(e, &QsciScintilla::textChanged, this, [this] {
        if (m_errorLine > 0)
            ShowPhpError(0, QString());
    });
    connect(e, &QsciScintilla::cursorPositionChanged, this, &TErrorHint::caretMoved);
    connect(e, &QsciScintilla::selectionChanged, this, &TErrorHint::caretMoved);
}

EditorControl *TErrorHint::editor() const
{
    return m_form->EditMemo;
}

// Returns null when the form is its own top-level window, so callers must allow for that.
// Otherwise the label is looked up by name and created only once, which makes all documents in one
// main window share it. The click filter is a child of the label and dies with it.
QLabel *TErrorHint::statusLabel() const
{
    auto *main = qobject_cast<QMainWindow *>(m_form->window());
    if (!main || main == static_cast<QWidget *>(m_form))
        return nullptr;
    QStatusBar *bar = main->statusBar();
    auto *label = bar->findChild<QLabel *>(QStringLiteral("lblSyntaxError"));
    if (!label) {
        label = new QLabel(bar);
        label->setObjectName(QStringLiteral("lblSyntaxError"));
        label->installEventFilter(new TSyntaxErrorLabelClick(label));
        bar->addPermanentWidget(label);
    }
    return label;
}

int TErrorHint::DelayOfEntry(int itemIndex)
{
    static const int delays[] = {0, 250, 500, 1000, 2000, 3000, 4000, 5000, 10000};
    const int count = int(sizeof delays / sizeof delays[0]);
    // Out-of-range indexes are clamped to the table: 3 gives 1000 ms, -1 gives 0 and 20 gives
    // 10000.
    return delays[std::clamp(itemIndex, 0, count - 1)];
}

// Replaces the current error; a Line of zero or less only clears it.
void TErrorHint::ShowPhpError(int Line, const QString &Message)
{
    EditorControl *e = editor();
    // An error shown without a mark has a handle of -1, so the line is tested as well; otherwise
    // such an error would keep its timer and hint.
    if (m_errorHandle >= 0 || m_errorLine > 0) {
        e->removeMark(m_errorHandle);
        m_errorHandle = -1;
        m_errorLine = 0;
        hideHint();
        m_showTimer->stop();
    }
    QLabel *label = statusLabel();
    auto setLabel = [label](const QString &caption, const QString &tip) {
        if (label) {
            label->setText(caption);
            label->setToolTip(tip);
        }
    };
    if (Line <= 0) {
        setLabel({}, {});
        return;
    }
    m_message = Message;
    m_hint->setText(Message);
    const TSettingsStore &s = m_form->Settings();
    const int delay = DelayOfEntry(s.value(Settings::cb_realtimesyntaxcheck_timer_ItemIndex));
    m_showTimer->setInterval(delay == 0 ? 10 : delay);
    // Stored before the highlighter test, so GoToError still finds the line and the next edit
    // still resets it even where nothing is displayed.
    m_errorLine = Line;
    const QString &h = m_form->Highlighter;
    if (h != QLatin1String("Intelligent highlighting") && h != QLatin1String("PHP") &&
        h != QLatin1String("HTML")) {
        setLabel({}, {});
        return;
    }
    const bool silent = s.value(Settings::chk_realtimesyntaxcheck_silentmode_Checked);
    const bool statusOnly = s.value(Settings::chk_realtimesyntaxcheck_silent_Checked);
    const bool gutterToo = s.value(Settings::chk_realtimesyntaxcheck_silent2_Checked);
    // Not silent gives mark, hint and caption. When silent, the hint is left out, and the mark
    // appears only if gutterToo is set and statusOnly is not, as statusOnly is tested first. The
    // caption is set in each case.
    if (!silent) {
        m_errorHandle = e->addMark(kErrorMark, Line - 1);
        m_showTimer->start();
    } else if (statusOnly) {
        // Kept, not seen: no mark, no hint.
        m_showTimer->stop();
    } else if (gutterToo) {
        m_errorHandle = e->addMark(kErrorMark, Line - 1);
    }
    setLabel(QStringLiteral("Error"),
             QStringLiteral("Line ") + QString::number(Line) + QStringLiteral(" :: ") + Message);
}

void TErrorHint::GoToError()
{
    if (m_errorLine <= 0)
        return;
    EditorControl *e = editor();
    // The error may lie past the end of the text, so it is limited to the last line: error 120 in
    // a 100-line text gives index 99.
    const int line = std::min(m_errorLine, e->lineCount()) - 1;
    e->setCaret(line, 0);
    const long onScreen = e->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    // Puts the line near the middle of the view: index 99 with 40 lines on screen scrolls to 79,
    // while index 9 would give -11 and is raised to 0.
    e->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                     std::max(0L, long(line) - onScreen / 2));
    // The hint is shown at once, so the pending delayed one is cancelled to keep it from popping
    // up again.
    m_showTimer->stop();
    showHint();
}

void TErrorHint::showHint()
{
    if (m_errorLine <= 0)
        return;
    // An open completion list wins over the hint. The single-shot timer is not restarted here, so
    // this hint is skipped rather than postponed.
    if (ICodeInsightServices *insight = Services().CodeInsight)
        if (ICodeManager *manager = insight->CodeManager(); manager && manager->IsCompletionVisible())
            return;
    EditorControl *e = editor();
    // Below the error line, at its first character.
    const long position = e->positionAt(std::min(m_errorLine, e->lineCount() - 1), 0);
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position));
    int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position));
    // The last line has none below it. With error 10 of 10 the position is that of index 9, the
    // error line itself, so one text height is added.
    if (m_errorLine >= e->lineCount())
        y += int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, long(m_errorLine - 1)));
    m_hint->adjustSize();
    m_hint->move(e->viewport()->mapToGlobal(QPoint(x, y)));
    m_hint->show();
    m_hideTimer->start();
}

void TErrorHint::hideHint()
{
    m_hideTimer->stop();
    m_hint->hide();
}

// Moves the highlight to a 1-based line; a number outside the text just removes the old one. Call
// it after the caret has been placed, because the caret and anchor saved here are what caretMoved
// compares with.
void TErrorHint::SetMarkedLine(int Line)
{
    ClearMarkedLine();
    if (Line < 1 || Line > editor()->lineCount())
        return;
    m_markedLine = Line;
    m_markedHandle = editor()->addMark(kMarkedLineMark, Line - 1);
    m_markedCaret = editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    m_markedAnchor = editor()->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
}

void TErrorHint::caretMoved()
{
    // The editor reports the jump's own caret move later, at its next update;
    // only a move away from where the jump left the caret clears the mark.
    if (m_markedLine > 0 &&
        editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) == m_markedCaret &&
        editor()->SendScintilla(QsciScintillaBase::SCI_GETANCHOR) == m_markedAnchor)
        return;
    ClearMarkedLine();
}

void TErrorHint::ClearMarkedLine()
{
    // A negative m_markedLine means that no line is highlighted, which makes repeated calls from
    // caretMoved harmless.
    if (m_markedLine < 0)
        return;
    editor()->removeMark(m_markedHandle);
    m_markedHandle = -1;
    m_markedLine = -1;
}
