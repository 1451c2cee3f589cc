/*
 * Colours whole editor lines according to the marks they carry. Refresh reads the marks set by
 * others, lays or removes background marks of its own to match, and draws text colours with two
 * indicators; defineColours gives the marks their look from the settings and records it in m_back,
 * which Background and TextColour consult. Marker, text and settings changes queue a Refresh on
 * the event loop. While it runs, m_applying makes the editor's notices about its own changes go
 * unheard.
 */
#include "app/ui/linecolours.h"

#include "app/ui/editorpreferences.h"
#include "app/ui/errorhint.h"
#include "app/ui/mainchildform.h"
#include "base/settingsstore.h"
#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorcontrol.h"

#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace {
// Marks laid beside the gutter's own so that their lines get a background; the
// editor paints the highest-numbered background mark of a line, so their numbers
// rank them: the debugger's over the error over the bookmarks.
constexpr int kBookmarkBackMark = 12;
constexpr int kErrorBackMark = 18;
constexpr int kBreakpointBackMark = 22;
constexpr int kRunBackMark = 23;
// The debugger's gutter images (breakpoint, disabled breakpoint, execution point).
constexpr int kLineBreakpointMark = 14;
constexpr int kLineRunMark = 16;
// Text colours across a line, drawn over the highlighter's.
constexpr int kWhiteTextIndicator = 18;
constexpr int kWindowTextIndicator = 19;

// Bookmarks occupy the lowest mark numbers: a count of 10 would give bits 0 to 9.
constexpr unsigned kBookmarkMask = (1u << EditorControl::kBookmarkCount) - 1;
// The marks that Refresh adds and removes itself; kSourceMask holds those it merely reads.
constexpr unsigned kLaidMask = (1u << kBookmarkBackMark) | (1u << kErrorBackMark) |
                               (1u << kBreakpointBackMark) | (1u << kRunBackMark);
constexpr unsigned kSourceMask = kBookmarkMask | (1u << TErrorHint::kErrorMark) |
                                 (1u << kLineBreakpointMark) | (1u << kLineRunMark) |
                                 (1u << TErrorHint::kMarkedLineMark);

// Covers the settings that defineColours and Refresh read. One newly read there must be listed
// here as well, or changing it will not recolour an open editor by itself.
bool lineColourSetting(int index)
{
    static const int watched[] = {
        Settings::colEditorBookmarkPanel_Color.index,
        Settings::colEditorMarkColorPanel_Color.index,
        Settings::colEditorSyntaxErrorColorPanel_Color.index,
        Settings::chk_realtimesyntaxcheck_mark_Checked.index,
        Settings::chk_realtimesyntaxcheck_silentmode_Checked.index,
        Settings::chk_realtimesyntaxcheck_silent_Checked.index,
        Settings::btn_search_mark_highlight_Checked.index,
        Settings::cbMark_Checked.index,
    };
    return std::find(std::begin(watched), std::end(watched), index) != std::end(watched);
}
} // namespace

// The form is the parent and so the owner; Of finds the object again among the form's direct
// children and gives null for a null form or one without it.
TLineColours *TLineColours::Install(TMainChildForm *form)
{
    return new TLineColours(form);
}

TLineColours *TLineColours::Of(const TMainChildForm *form)
{
    return form ? form->findChild<TLineColours *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

TLineColours::TLineColours(TMainChildForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("LineColours"));
    EditorControl *e = editor();
    e->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, long(kWhiteTextIndicator),
                     long(QsciScintillaBase::INDIC_TEXTFORE));
    e->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, long(kWindowTextIndicator),
                     long(QsciScintillaBase::INDIC_TEXTFORE));
    e->setIndicatorColour(kWhiteTextIndicator, Qt::white);
    connect(e, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int, int) {
                if (m_applying)
                    return;
                // Line marks travel with their lines, so plain typing matters just while some line
                // has coloured text, whose range may then no longer match the line.
                if (type & QsciScintillaBase::SC_MOD_CHANGEMARKER)
                    queueRefresh();
                else if (m_textColoured && (type & (QsciScintillaBase::SC_MOD_INSERTTEXT |
                                                    QsciScintillaBase::SC_MOD_DELETETEXT)))
                    queueRefresh();
            });
    connect(&form->Settings(), &TSettingsStore::changed, this, [this](int index) {
        if (!lineColourSetting(index))
            return;
        defineColours();
        queueRefresh();
    });
    defineColours();
}

EditorControl *TLineColours::editor() const
{
    return m_form->EditMemo;
}

void TLineColours::defineColours()
{
    EditorControl *e = editor();
    const TSettingsStore &s = m_form->Settings();
    const QColor mark =
        TEditorPreferences::Colour(s.value(Settings::colEditorMarkColorPanel_Color));
    // Starts from invalid colours, so that a mark switched off below does not keep its former one;
    // Background skips invalid entries.
    std::fill(std::begin(m_back), std::end(m_back), QColor());
    // The marked line's colour is the error hint's own mark.
    m_back[TErrorHint::kMarkedLineMark] = QColor(166, 202, 240);
    // Sets the editor's mark and m_back together, since Background answers from m_back and must
    // agree with what is painted.
    auto background = [this, e](int number, const QColor &colour) {
        e->markerDefine(QsciScintilla::Background, number);
        e->setMarkerBackgroundColor(colour, number);
        m_back[number] = colour;
    };
    background(kBookmarkBackMark,
               TEditorPreferences::Colour(s.value(Settings::colEditorBookmarkPanel_Color)));
    const quint32 error = s.value(Settings::colEditorSyntaxErrorColorPanel_Color);
    background(kErrorBackMark, TEditorPreferences::Colour(error));
    background(kBreakpointBackMark, Qt::red);
    background(kRunBackMark, Qt::blue);
    background(kMarkColourMark, mark);
    background(kPinkMark, QColor(207, 177, 188));
    // Search results and result marks are coloured only while their switches are on.
    const std::pair<int, bool> switched[] = {
        {kSearchMark, s.value(Settings::btn_search_mark_highlight_Checked)},
        {kResultMark, s.value(Settings::cbMark_Checked)},
    };
    // Switching off hides the mark but leaves it on its lines, so switching on again brings the
    // colours back without a new search.
    for (auto [number, on] : switched) {
        if (on)
            background(number, mark);
        else
            e->markerDefine(QsciScintilla::Invisible, number);
    }
    // The marked line's text in the window-text colour that reads on its light
    // background: the desktop's own may be light.
    e->setIndicatorColour(kWindowTextIndicator,
                          ColourContrast::TextOn(m_back[TErrorHint::kMarkedLineMark]));
}

// Many changes in one event lead to one pass, and the editor is not altered from inside its own
// modification notice.
void TLineColours::queueRefresh()
{
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        // A direct Refresh in the meantime has cleared the flag, and this pass is then not needed.
        if (m_queued)
            Refresh();
    });
}

void TLineColours::Refresh()
{
    m_queued = false;
    // Adding and deleting marks sends SCN_MODIFIED at once, within the call; without this flag
    // each pass would queue the next.
    m_applying = true;
    EditorControl *e = editor();
    const TSettingsStore &s = m_form->Settings();
    // In silent mode "# 1" the error is only told in the status bar.
    const bool errorColour = s.value(Settings::chk_realtimesyntaxcheck_mark_Checked) &&
                             !(s.value(Settings::chk_realtimesyntaxcheck_silentmode_Checked) &&
                               s.value(Settings::chk_realtimesyntaxcheck_silent_Checked));
    // Text colours are wiped over the whole document and drawn anew, because a line that has lost
    // its mark is not necessarily visited below.
    const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (int ind : {kWhiteTextIndicator, kWindowTextIndicator}) {
        e->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, long(ind));
        e->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0L, length);
    }
    m_textColoured = false;
    auto colourText = [&](int ind, long line) {
        const long from = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long to = e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        // The end position excludes the line break, so an empty line has nothing to fill.
        if (to > from) {
            e->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, long(ind));
            e->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, from, to - from);
        }
        // Set for an empty line too, so that the first text typed into it queues a pass that
        // colours it.
        m_textColoured = true;
    };
    // Laid marks are searched for as well: a line whose bookmark is gone but whose background
    // remains must still be visited to be cleaned. The search gives -1 when no line is left.
    long line = e->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0L,
                                 long(kSourceMask | kLaidMask));
    while (line >= 0) {
        const unsigned marks = unsigned(e->SendScintilla(QsciScintillaBase::SCI_MARKERGET, line));
        unsigned wanted = 0;
        // Here wanted stays 0, so backgrounds laid earlier for a bookmark, error or breakpoint
        // come off the line below.
        if (marks & (1u << TErrorHint::kMarkedLineMark)) {
            // The marked line is coloured alone.
            colourText(kWindowTextIndicator, line);
        } else {
            if (marks & kBookmarkMask)
                wanted |= 1u << kBookmarkBackMark;
            if (errorColour && (marks & (1u << TErrorHint::kErrorMark)))
                wanted |= 1u << kErrorBackMark;
            if (marks & (1u << kLineBreakpointMark))
                wanted |= 1u << kBreakpointBackMark;
            if (marks & (1u << kLineRunMark))
                wanted |= 1u << kRunBackMark;
            // White text goes with the red and blue backgrounds; bookmark and error lines keep the
            // highlighter's colours.
            if (wanted & ((1u << kBreakpointBackMark) | (1u << kRunBackMark)))
                colourText(kWhiteTextIndicator, line);
        }
        const unsigned laid = marks & kLaidMask;
        // Just the differences are applied. The editor would stack a mark added twice, and one
        // delete would then leave a copy behind. With a bookmark and an error, marks 12 and 18 are
        // both laid and 18 shows; once the error goes, 18 is removed and 12 appears.
        for (int n : {kBookmarkBackMark, kErrorBackMark, kBreakpointBackMark, kRunBackMark}) {
            const unsigned bit = 1u << n;
            if ((wanted & bit) && !(laid & bit))
                e->SendScintilla(QsciScintillaBase::SCI_MARKERADD, line, long(n));
            else if (!(wanted & bit) && (laid & bit))
                e->SendScintilla(QsciScintillaBase::SCI_MARKERDELETE, line, long(n));
        }
        // Starting from the same line again would find it forever.
        line = e->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, line + 1,
                                long(kSourceMask | kLaidMask));
    }
    m_applying = false;
}

// Answers from the marks now on the line, so a change still queued is not seen until Refresh has
// run. A line with marks 12 and 23 gives blue, the execution point's colour. Marks without a
// background, such as gutter images, are passed over, and an invalid colour means that no mark
// colours the line.
QColor TLineColours::Background(int line) const
{
    const unsigned marks =
        unsigned(editor()->SendScintilla(QsciScintillaBase::SCI_MARKERGET, long(line)));
    // As the editor paints: the highest-numbered background mark of the line.
    for (int n = EditorControl::kMaxMark; n >= 0; --n)
        if ((marks & (1u << n)) && m_back[n].isValid())
            return m_back[n];
    return QColor();
}

// Looks at the line's first position, which is enough because Refresh fills a line from start to
// end. An invalid colour means the highlighter's colours stand, and an empty line gives that too,
// having no filled text.
QColor TLineColours::TextColour(int line) const
{
    EditorControl *e = editor();
    const long position = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
    if (e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, long(kWindowTextIndicator),
                         position))
        return ColourContrast::TextOn(m_back[TErrorHint::kMarkedLineMark]);
    if (e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, long(kWhiteTextIndicator),
                         position))
        return QColor(Qt::white);
    return QColor();
}
