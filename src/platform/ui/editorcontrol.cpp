#include "editorcontrol.h"

#include "editorlexer.h"
#include "platform/ui/colourcontrast.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <algorithm>
#include <limits>
#include <vector>
#include <cstring>

#include <dlfcn.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>

namespace {
// The default style, which the text between the lexer's styles and the blank area
// show, takes the editor's pair too; attaching a lexer gives it the desktop
// palette's text colour.
void applyDefaultStyleColours(EditorControl &editor)
{
    const auto style = (unsigned long)QsciScintillaBase::STYLE_DEFAULT;
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, editor.textColour());
    editor.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, editor.backgroundColour());
}
} // namespace

namespace {

constexpr int kMarkMargin = 1;
constexpr int kNumberMargin = 0;

// The gutter mark of a numbered bookmark: a tag with its number, drawn for the
// screen's scale (the editor is told the scale), so that ten bookmarks are told
// apart and stay crisp.
QImage bookmarkImage(int number, qreal scale)
{
    const int side = qRound(14 * scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x4A, 0x87), scale));
    painter.setBrush(QColor(0x34, 0x65, 0xA4));
    const qreal inset = scale / 2;
    painter.drawRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), 2 * scale,
                            2 * scale);
    QFont font;
    font.setBold(true);
    font.setPixelSize(qRound(11 * scale));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::number(number));
    return image;
}

// The editor component's own accessible interface counts the characters from the
// start of the document at every caret move and every change it hears of, and Qt
// makes it as soon as the editor is shown, reader or not. Until an assistive
// technology is active, the editor answers with this interface, which follows
// nothing; once one is, these are dropped, so the next query makes the full one.
class QuietEditorAccessible : public QAccessibleWidget
{
public:
    explicit QuietEditorAccessible(QWidget *editor)
        : QAccessibleWidget(editor, QAccessible::EditableText)
    {
        live().insert(this);
    }
    ~QuietEditorAccessible() override { live().remove(this); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        const auto *editor = static_cast<const EditorControl *>(widget());
        s.editable = !editor->isReadOnly();
        s.readOnly = editor->isReadOnly();
        return s;
    }

    static QSet<QuietEditorAccessible *> &live()
    {
        // Kept to the end: Qt's cache may delete the last interfaces after statics go.
        static auto *all = new QSet<QuietEditorAccessible *>;
        return *all;
    }
};

class ReaderStartWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return; // the full interfaces made meanwhile stay: a reader may come back
        QList<QAccessible::Id> ids;
        QList<QPointer<QObject>> editors;
        for (QuietEditorAccessible *quiet : std::as_const(QuietEditorAccessible::live())) {
            ids.append(QAccessible::uniqueId(quiet));
            editors.append(quiet->object());
        }
        for (QAccessible::Id id : std::as_const(ids))
            QAccessible::deleteAccessibleInterface(id);
        for (const QPointer<QObject> &editor : std::as_const(editors)) {
            if (editor)
                tellCaret(static_cast<EditorControl *>(editor.data()));
        }
    }

private:
    // The full interface knows the caret only from the editor's next notice of a
    // selection change: make it now and give it one, the caret going nowhere.
    static void tellCaret(EditorControl *editor)
    {
        QAccessible::queryAccessibleInterface(editor);
        const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        long other = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, caret);
        if (other == caret)
            other = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, caret);
        if (other == caret)
            return; // an empty text: the caret can only be at 0
        editor->SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS, other);
        editor->SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS, caret);
    }
};

QAccessibleInterface *quietEditorFactory(const QString &, QObject *object)
{
    // Asked before the component's factory, for every class name of the object.
    if (QAccessible::isActive())
        return nullptr;
    if (auto *editor = qobject_cast<EditorControl *>(object))
        return new QuietEditorAccessible(editor);
    return nullptr;
}

void installQuietAccessibility()
{
    // Once, after the component's factory (installed by its first editor): factories
    // are asked last installed first.
    static const bool installed = [] {
        QAccessible::installFactory(quietEditorFactory);
        static ReaderStartWatch watch;
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    Q_UNUSED(installed);
}

using ComponentSend = long (*)(const QsciScintillaBase *, unsigned int, unsigned long, long);

// The component's own definition of the message call that the one below stands in for.
ComponentSend componentSend()
{
    static const auto send = reinterpret_cast<ComponentSend>(
        dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml"));
    if (!send)
        qFatal("The editor component's SendScintilla was not found");
    return send;
}

// Characters from start to end (byte positions on character boundaries, start < end):
// the characters before the two positions' lines come from the document's line index,
// only the two lines' own parts are counted.
long countCharacters(const QsciScintillaBase *editor, ComponentSend send, long start, long end)
{
    constexpr unsigned Count = QsciScintillaBase::SCI_COUNTCHARACTERS;
    const long startLine = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, start, 0);
    const long endLine = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, end, 0);
    if (startLine == endLine)
        return send(editor, Count, start, end);
    auto charactersBefore = [&](long line, long position) {
        const long lineStart = send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line, 0);
        return send(editor, QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line,
                    QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32) +
               send(editor, Count, lineStart, position);
    };
    return charactersBefore(endLine, end) - charactersBefore(startLine, start);
}

} // namespace

// The component tells its accessibility bridge of every insert and delete, reader or not,
// with the change's offset in characters from the document's start, which it asks for with
// SCI_COUNTCHARACTERS through this exported call: a pass over the whole text before the
// caret at every key. The program's own definition comes first for the component's calls
// too, and counts long spans through the line index every editor keeps (the result is the
// same); everything else goes on to the component.
long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    const ComponentSend send = componentSend();
    constexpr long LongSpan = 4096;
    if (msg == SCI_COUNTCHARACTERS && long(wParam) >= 0 && lParam - long(wParam) > LongSpan &&
        (send(this, SCI_GETLINECHARACTERINDEX, 0, 0) & SC_LINECHARACTERINDEX_UTF32) &&
        lParam <= send(this, SCI_GETLENGTH, 0, 0)) {
        // Scintilla moves a position inside a character to its boundary first; such a
        // position (a continuation byte) is left to it.
        auto continuation = [&](long position) {
            return (send(this, SCI_GETCHARAT, position, 0) & 0xC0) == 0x80;
        };
        if (!continuation(long(wParam)) && !continuation(lParam))
            return countCharacters(this, send, long(wParam), lParam);
    }
    return send(this, msg, wParam, lParam);
}

bool EditorControl::countsCharactersByLines()
{
    // Whether the component's calls come to the definition above.
    using Call = long (QsciScintillaBase::*)(unsigned int, unsigned long, long) const;
    const Call own = &QsciScintillaBase::SendScintilla;
    void *bound = dlsym(RTLD_DEFAULT, "_ZNK17QsciScintillaBase13SendScintillaEjml");
    void *ownAddress = nullptr;
    static_assert(sizeof(own) >= sizeof(ownAddress));
    std::memcpy(&ownAddress, &own, sizeof(ownAddress));
    return bound && bound == ownAddress && componentSend() != bound;
}

EditorControl::EditorControl(QWidget *parent)
    : QsciScintilla(parent)
{
    installQuietAccessibility();
    // Counts of characters over long spans read it (see SendScintilla above).
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, long(SC_LINECHARACTERINDEX_UTF32));
    std::fill(std::begin(m_bookmarkHandles), std::end(m_bookmarkHandles), -1);
    setUtf8(true);
    setEolMode(EolUnix); // the document keeps "\n"; the file's own style is applied on save
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10); // Scintilla sizes fonts in points
    setFont(font);
    setColor(m_foreground);
    setPaper(m_background);
    setCaretForegroundColor(m_foreground);
    setAutoIndent(true);
    setIndentationsUseTabs(true);
    setTabIndents(true);
    setBackspaceUnindents(true);
    setWrapMode(WrapWord);
    setEdgeMode(EdgeNone);
    setExtraLineSpacing(1);

    // Gutter: line numbers, then the mark margin.
    setMarginType(kNumberMargin, NumberMargin);
    setMarginLineNumbers(kNumberMargin, true);
    m_gutterFont = font;
    m_gutterFont.setPointSize(8);
    setMarginsFont(m_gutterFont);
    setMarginsForegroundColor(Qt::gray);
    m_gutterColour = QColor(0xF8, 0xF8, 0xF8);
    setMarginsBackgroundColor(m_gutterColour);
    setMarginType(kMarkMargin, SymbolMargin);
    setMarginWidth(kMarkMargin, 16);
    setMarginMarkerMask(kMarkMargin, (1 << (kMaxMark + 1)) - 1);
    setMarginSensitivity(kMarkMargin, true);
    const qreal scale = qMax(qreal(1), devicePixelRatioF());
    SendScintilla(SCI_RGBAIMAGESETSCALE, long(qRound(scale * 100)));
    for (int i = 0; i < kBookmarkCount; ++i)
        markerDefine(bookmarkImage(i, scale), i);
    for (int i = kBookmarkCount; i <= kMaxMark; ++i)
        markerDefine(QsciScintilla::Circle, i);
    markerDefine(QsciScintilla::Background, 17);
    setMarkerBackgroundColor(QColor(0xFF, 0xFF, 0xA0), 17);
    connect(this, &QsciScintilla::linesChanged, this, &EditorControl::updateGutterWidth);
    updateGutterWidth();

    SendScintilla(SCI_INDICSETSTYLE, long(MatchingTokenIndicator), long(INDIC_ROUNDBOX));
    SendScintilla(SCI_INDICSETSTYLE, long(AutoClosedIndicator), long(INDIC_HIDDEN));
    for (int i = 0; i < WordMarkIndicatorCount; ++i) {
        const int ind = FirstWordMarkIndicator + i;
        SendScintilla(SCI_INDICSETSTYLE, long(ind), long(INDIC_STRAIGHTBOX));
        SendScintilla(SCI_INDICSETALPHA, long(ind), 80L);
        SendScintilla(SCI_INDICSETSTYLE, long(FirstWordFrameIndicator + i), long(INDIC_BOX));
    }
    setIndicatorColour(MatchingTokenIndicator, QColor(0x80, 0x80, 0xFF));
    setIndicatorColour(FirstWordMarkIndicator, QColor(0xC0, 0xC0, 0xC0));
    setIndicatorColour(FirstWordFrameIndicator, QColor(0xC0, 0xC0, 0xC0));
    for (int i = 1; i < WordMarkIndicatorCount; ++i) {
        setIndicatorColour(FirstWordMarkIndicator + i, QColor(0xFF, 0xFF, 0x00));
        setIndicatorColour(FirstWordFrameIndicator + i, QColor(0xFF, 0xFF, 0x00));
    }

    // Text away from the screen is styled a slice at a time while the window is idle, so
    // that going to the middle of a large file finds its styles made, and painting styles
    // only a slice before it shows.
    SendScintilla(SCI_SETIDLESTYLING, long(SC_IDLESTYLING_ALL));
    applyKeyBindings();
    setSmartHome(m_smartHome);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, long(SCVS_RECTANGULARSELECTION));
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &EditorControl::characterTyped);
    connect(
        this, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char *text, int length, int, int, int, int, int, int) {
            if (m_heldMask >= 0 && !m_announcing)
                beforeChange(type, position, text, length);
            textModified(type);
        });
    refreshCaret();
}

EditorControl::~EditorControl() = default;

void EditorControl::applyKeyBindings()
{
    // The main window's own shortcuts win over the editor's defaults.
    QsciCommandSet *commands = standardCommands();
    for (QsciCommand *c : commands->commands()) {
        const int key = c->key();
        const int alt = c->alternateKey();
        auto drop = [](int k) {
            static const int removed[] = {
                (Qt::CTRL | Qt::Key_A).toCombined(),
                (Qt::CTRL | Qt::Key_C).toCombined(),
                (Qt::CTRL | Qt::Key_X).toCombined(),
                (Qt::CTRL | Qt::Key_Y).toCombined(),
                (Qt::SHIFT | Qt::CTRL | Qt::Key_C).toCombined(),
                (Qt::SHIFT | Qt::CTRL | Qt::Key_L).toCombined(),
                // Line comment, underline and line break of the insert commands.
                (Qt::CTRL | Qt::Key_L).toCombined(),
                (Qt::CTRL | Qt::Key_U).toCombined(),
                (Qt::SHIFT | Qt::Key_Return).toCombined(),
                (Qt::SHIFT | Qt::ALT | Qt::Key_Backspace).toCombined(),
            };
            return std::find(std::begin(removed), std::end(removed), k) != std::end(removed);
        };
        if (drop(key))
            c->setKey(0);
        if (drop(alt))
            c->setAlternateKey(0);
    }
    if (QsciCommand *redo = commands->find(QsciCommand::Redo))
        redo->setKey((Qt::CTRL | Qt::Key_Y).toCombined());
    if (QsciCommand *del = commands->find(QsciCommand::LineDelete))
        del->setKey((Qt::SHIFT | Qt::ALT | Qt::Key_Backspace).toCombined());
}

EditorControl *EditorControl::createSharedView(QWidget *parent)
{
    auto *view = new EditorControl(parent);
    view->setDocument(document());
    view->hide();
    return view;
}

int EditorControl::lineCount() const
{
    return int(SendScintilla(SCI_GETLINECOUNT));
}

long EditorControl::positionAt(int line, int column) const
{
    return SendScintilla(SCI_POSITIONFROMLINE, long(line)) + column;
}

void EditorControl::lineColumnAt(long position, int *line, int *column) const
{
    const int l = int(SendScintilla(SCI_LINEFROMPOSITION, position));
    if (line)
        *line = l;
    if (column)
        *column = int(position - SendScintilla(SCI_POSITIONFROMLINE, long(l)));
}

QByteArray EditorControl::lineUtf8(int line) const
{
    if (line < 0 || line >= lineCount())
        return {};
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
    QByteArray bytes(int(end - start), Qt::Uninitialized);
    if (end > start) {
        const char *p = reinterpret_cast<const char *>(
            SendScintilla(SCI_GETRANGEPOINTER, start, end - start));
        memcpy(bytes.data(), p, size_t(end - start));
    }
    return bytes;
}

namespace {
// The text exactly as the editor holds it: QString::fromUtf8 drops a leading U+FEFF as
// if it were a byte-order mark, which would lose a character the file really has.
QString decodeUtf8(const char *p, qsizetype length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(p, length));
}
} // namespace

QString EditorControl::lineText(int line) const
{
    const QByteArray bytes = lineUtf8(line);
    return decodeUtf8(bytes.constData(), bytes.size());
}

void EditorControl::setLineText(int line, const QString &text)
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
    const QByteArray bytes = text.toUtf8();
    beginUndoBlock();
    SendScintilla(SCI_SETTARGETRANGE, start, end);
    SendScintilla(SCI_REPLACETARGET, long(bytes.size()), bytes.constData());
    endUndoBlock();
}

void EditorControl::replaceRange(long start, long end, QByteArrayView utf8)
{
    SendScintilla(SCI_SETTARGETRANGE, start, end);
    SendScintilla(SCI_REPLACETARGET, long(utf8.size()), utf8.data());
}

void EditorControl::replaceInLines(const QByteArray &texts, const QList<Replacement> &pieces,
                                   bool sameLines)
{
    if (pieces.isEmpty())
        return;
    const auto textOf = [&texts](const Replacement &p) {
        return QByteArrayView(texts).sliced(p.textStart, p.textLength);
    };
    if (!sameLines) {
        // Line breaks come or go: the listeners that follow lines need every notice.
        beginUndoBlock();
        // Last piece first, so the positions of the earlier ones hold.
        for (qsizetype i = pieces.size() - 1; i >= 0; --i)
            replaceRange(pieces.at(i).start, pieces.at(i).end, textOf(pieces.at(i)));
        endUndoBlock();
        return;
    }
    // A piece goes in as one replacement, however many lines and hits it holds: a hundred
    // thousand hits cost the editor a few changes, and their Undo a few steps. The lines of
    // a piece go and come again, so it is cut before a line with a mark (a bookmark, a
    // breakpoint), which would join the piece's first line, and the marked line starts the
    // next part. A part from the start of a marked line stays in that line: line breaks put
    // in at a line's start push its marks down. The new text has its line breaks where the
    // old one has them, so its lines are cut at the same places.
    struct Run
    {
        long start = 0;
        long end = 0;
        QByteArrayView text;
    };
    std::vector<Run> runs;
    const long anyMark = -1;
    for (const Replacement &piece : pieces) {
        const QByteArrayView text = textOf(piece);
        // The end of the line that starts at from in text, and of its line break.
        const auto lineEnd = [&text](qsizetype from) {
            const char *p = text.data() + from;
            const size_t n = size_t(text.size() - from);
            const void *lf = std::memchr(p, '\n', n);
            const void *cr =
                std::memchr(p, '\r', lf ? size_t(static_cast<const char *>(lf) - p) : n);
            const void *end = cr ? cr : lf;
            return end ? static_cast<const char *>(end) - text.data() : text.size();
        };
        const auto breakLength = [&text](qsizetype at) {
            return text.sliced(at).startsWith("\r\n") ? 2 : 1;
        };
        long position = piece.start;
        qsizetype at = 0; // position's place in text
        long line = SendScintilla(SCI_LINEFROMPOSITION, piece.start);
        const long lastLine = SendScintilla(SCI_LINEFROMPOSITION, piece.end);
        for (;;) {
            const bool fromMarkedStart = position == SendScintilla(SCI_POSITIONFROMLINE, line) &&
                                         SendScintilla(SCI_MARKERGET, line) != 0;
            const long marked =
                line < lastLine ? SendScintilla(SCI_MARKERNEXT, line + 1, anyMark) : -1;
            // The part's last line.
            const long stop = fromMarkedStart                     ? line
                              : marked >= 0 && marked <= lastLine ? marked - 1
                                                                  : lastLine;
            if (stop >= lastLine) {
                runs.push_back({position, piece.end, text.sliced(at)});
                break;
            }
            qsizetype end = lineEnd(at);
            for (long l = line; l < stop; ++l)
                end = lineEnd(end + breakLength(end));
            runs.push_back({position, long(SendScintilla(SCI_GETLINEENDPOSITION, stop)),
                            text.sliced(at, end - at)});
            line = stop + 1;
            position = SendScintilla(SCI_POSITIONFROMLINE, line);
            at = end + breakLength(end);
        }
    }
    const auto merged = [this, &runs] {
        beginUndoBlock();
        for (auto it = runs.crbegin(); it != runs.crend(); ++it)
            replaceRange(it->start, it->end, it->text);
        endUndoBlock();
    };
    // Last piece ends last: pieces come in the order of the text.
    const long start = pieces.first().start;
    const long end = pieces.last().end;
    long after = end - start;
    for (const Replacement &p : pieces)
        after += long(p.textLength) - (p.end - p.start);
    m_quietSpan = {start, end - start, after};
    // A screen reader hears the span once; read only for it, as it costs a copy.
    const bool reader = QAccessible::isActive();
    const QString oldText = reader ? textRange(start, end) : QString();
    quietly(merged, start);
    m_quietStep = QuietStep::Undo;
    if (reader)
        announceReplacedSpan(start, oldText, after);
}

QString EditorControl::textRange(long start, long end) const
{
    if (end <= start)
        return {};
    const char *p =
        reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, end - start));
    return decodeUtf8(p, qsizetype(end - start));
}

void EditorControl::announceReplacedSpan(long start, const QString &oldText, long newLength)
{
    // Offsets in characters, as the bridge tells typed changes.
    const int offset = int(SendScintilla(SCI_COUNTCHARACTERS, 0L, start));
    QAccessibleTextUpdateEvent event(this, offset, oldText, textRange(start, start + newLength));
    QAccessible::updateAccessibility(&event);
}

void EditorControl::quietly(const std::function<void()> &edit, long firstChanged)
{
    // Scintilla tells its accessibility bridge about every change, and the bridge
    // counts the characters from the start of the document each time: one change
    // costs a pass over the whole text. Many changes at once go through with the
    // notices held back and are announced once. They never add or remove lines, so
    // nothing that follows lines misses a move.
    // Wrapping is off meanwhile, as when the text is set: with it on, every change
    // costs Scintilla time in proportion to the document; switched on again, it wraps
    // the lines on screen first and the rest while idle.
    const WrapMode wrap = wrapMode();
    const long topLine =
        SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    if (wrap != WrapNone)
        setWrapMode(WrapNone);
    const long mask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    // Wrapping again and scrolling back to where the view was ask for styles, and so may
    // the edit; the highlighter would give them from lines it has not yet heard were
    // edited and take the lines after the first as still valid, and those kept the
    // style of new text until reopened. Styling waits until it has heard.
    if (m_lexer)
        m_lexer->setStylingLimit(0);
    edit();
    SendScintilla(SCI_SETMODEVENTMASK, mask);
    // Without a known start, Scintilla's end of valid styles has come back to the
    // first change.
    if (firstChanged < 0)
        firstChanged = SendScintilla(SCI_GETENDSTYLED);
    const long first = std::clamp(firstChanged, 0L, long(SendScintilla(SCI_GETLENGTH)));
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, first));
    if (m_lexer) {
        m_lexer->linesEditedFrom(line);
        m_lexer->setStylingLimit(-1);
    }
    if (wrap != WrapNone)
        setWrapMode(wrap);
    // Lines that went and came again would have taken the view back to the top.
    SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_VISIBLEFROMDOCLINE, topLine));
    // One notice in the shape of a change of the first line: highlighting, marks and
    // the document's listeners (modified text, code manager) see the edit once.
    emit SCN_MODIFIED(int(first), SC_MOD_INSERTTEXT | SC_PERFORMED_USER, nullptr, 0, 0, line, 0, 0,
                      0, 0);
}

void EditorControl::textModified(int type)
{
    // Any other change moves the undo history past the quiet step.
    if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
        m_quietStep = QuietStep::None;
    // An edit of the user's (not an undo or redo) drops the redo steps: the
    // count of undone steps starts again from it.
    if ((type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) && (type & SC_PERFORMED_USER) &&
        !m_undoRedoRunning)
        m_stepsUndone = 0;
}

bool EditorControl::undoAvailable() const
{
    return isUndoAvailable() && (m_maxUndo < 0 || m_stepsUndone < m_maxUndo);
}

void EditorControl::undo()
{
    if (!undoAvailable())
        return;
    m_undoRedoRunning = true;
    if (m_quietStep != QuietStep::Undo) {
        // One step may hold thousands of changes.
        beginUpdate();
        QsciScintilla::undo();
        endUpdate();
    } else {
        const bool reader = QAccessible::isActive();
        const QuietSpan span = m_quietSpan;
        const QString oldText = reader ? textRange(span.start, span.start + span.after) : QString();
        quietly([this] { QsciScintilla::undo(); }, -1);
        m_quietStep = QuietStep::Redo;
        if (reader)
            announceReplacedSpan(span.start, oldText, span.before);
    }
    m_undoRedoRunning = false;
    ++m_stepsUndone;
}

void EditorControl::redo()
{
    if (!isRedoAvailable())
        return;
    m_undoRedoRunning = true;
    if (m_quietStep != QuietStep::Redo) {
        beginUpdate();
        QsciScintilla::redo();
        endUpdate();
    } else {
        const bool reader = QAccessible::isActive();
        const QuietSpan span = m_quietSpan;
        const QString oldText =
            reader ? textRange(span.start, span.start + span.before) : QString();
        quietly([this] { QsciScintilla::redo(); }, -1);
        m_quietStep = QuietStep::Undo;
        if (reader)
            announceReplacedSpan(span.start, oldText, span.after);
    }
    m_undoRedoRunning = false;
    if (m_stepsUndone > 0)
        --m_stepsUndone;
}

QString EditorControl::allText() const
{
    // By length, not up to the first NUL byte as QsciScintilla::text() reads it.
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length <= 0)
        return {};
    const char *p =
        reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, 0L, length));
    return decodeUtf8(p, qsizetype(length));
}

void EditorControl::setAllText(const QString &text)
{
    // With wrapping on, Scintilla wraps every line of new text at once (seconds for a
    // 20 MB file); switched on afterwards it wraps the visible lines first and the rest
    // while idle.
    const WrapMode wrap = wrapMode();
    if (wrap != WrapNone)
        setWrapMode(WrapNone);
    // Appended by length: a NUL character is text like any other and must not cut it.
    const bool readOnly = isReadOnly();
    if (readOnly)
        setReadOnly(false);
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_CLEARALL);
    // Room for typing after the text: the buffer Scintilla sizes for the text alone is
    // full after a few keys, and growing it copies the whole text twice (text and
    // styles) while the user waits for that key.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes.size() + bytes.size() / 8));
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    if (readOnly)
        setReadOnly(true);
    if (wrap != WrapNone)
        setWrapMode(wrap);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    m_stepsUndone = 0;
    setModified(false);
}

int EditorControl::caretLine() const
{
    int line = 0;
    lineColumnAt(SendScintilla(SCI_GETCURRENTPOS), &line, nullptr);
    return line;
}

int EditorControl::caretColumn() const
{
    int column = 0;
    lineColumnAt(SendScintilla(SCI_GETCURRENTPOS), nullptr, &column);
    return column;
}

void EditorControl::setCaret(int line, int column)
{
    SendScintilla(SCI_GOTOPOS, positionAt(line, column));
}

long EditorControl::selectionStartPosition() const
{
    return SendScintilla(SCI_GETSELECTIONSTART);
}

long EditorControl::selectionEndPosition() const
{
    return SendScintilla(SCI_GETSELECTIONEND);
}

void EditorControl::setSelectionPositions(long anchor, long caret)
{
    SendScintilla(SCI_SETSEL, anchor, caret);
}

void EditorControl::shiftLines(bool indent)
{
    if (isReadOnly())
        return;
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const bool selection = anchor != caret;
    int first = 0;
    int last = 0;
    int endColumn = 0;
    lineColumnAt(std::min(anchor, caret), &first, nullptr);
    lineColumnAt(std::max(anchor, caret), &last, &endColumn);
    if (last > first && endColumn == 0)
        --last;
    const int tab = std::max(1, tabWidth());
    const int width = indentationWidth() > 0 ? indentationWidth() : tab;
    const QByteArray unit =
        indentationsUseTabs() ? QByteArrayLiteral("\t") : QByteArray(width, ' ');
    int anchorLine = 0;
    int anchorColumn = 0;
    int caretLine = 0;
    int caretColumn = 0;
    lineColumnAt(anchor, &anchorLine, &anchorColumn);
    lineColumnAt(caret, &caretLine, &caretColumn);

    QList<int> shift(last - first + 1, 0); // bytes added (or, negative, taken) at each start
    beginUpdate();
    beginUndoBlock();
    for (int line = first; line <= last; ++line) {
        const long start = positionAt(line, 0);
        if (indent) {
            replaceRange(start, start, unit);
            shift[line - first] = int(unit.size());
            continue;
        }
        // One level of the line's leading blanks and tabs, counted in columns.
        const QByteArray text = lineUtf8(line);
        int bytes = 0;
        for (int column = 0; bytes < text.size() && column < width; ++bytes) {
            if (text[bytes] == ' ')
                ++column;
            else if (text[bytes] == '\t')
                column = (column / tab + 1) * tab;
            else
                break;
        }
        if (bytes > 0)
            SendScintilla(SCI_DELETERANGE, start, long(bytes));
        shift[line - first] = -bytes;
    }
    endUndoBlock();
    // Anchor and caret stay with the text they stood before; a selection end at the start
    // of a line stays there, so that whole lines stay selected whole.
    const auto moved = [&](int line, int column) {
        if (line >= first && line <= last) {
            const int by = shift[line - first];
            if (by < 0)
                column = std::max(0, column + by);
            else if (!selection || column > 0)
                column += by;
        }
        return positionAt(line, column);
    };
    setSelectionPositions(moved(anchorLine, anchorColumn), moved(caretLine, caretColumn));
    endUpdate();
}

void EditorControl::insertAtCaret(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    beginUndoBlock();
    const bool held = holdChanges();
    SendScintilla(SCI_REPLACESEL, bytes.constData());
    if (held)
        releaseChanges();
    endUndoBlock();
}

bool EditorControl::holdChanges()
{
    // A screen reader follows every change through the bridge.
    if (m_heldMask >= 0 || QAccessible::isActive())
        return false;
    constexpr long kChangeBits = SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER |
                                 SC_PERFORMED_UNDO | SC_PERFORMED_REDO | SC_MULTISTEPUNDOREDO |
                                 SC_LASTSTEPINUNDOREDO | SC_MULTILINEUNDOREDO | SC_STARTACTION;
    m_heldMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK,
                  (m_heldMask & ~kChangeBits) | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    return true;
}

void EditorControl::releaseChanges()
{
    if (m_heldMask < 0)
        return;
    SendScintilla(SCI_SETMODEVENTMASK, m_heldMask);
    m_heldMask = -1;
    announceHeldChange();
}

void EditorControl::beforeChange(int type, int position, const char *text, int length)
{
    // Only a change about to be made is held; anything else first hears of the last.
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) {
        releaseChanges();
        return;
    }
    announceHeldChange();
    HeldChange &c = m_heldChange;
    c.position = position;
    c.length = length;
    c.linesBefore = SendScintilla(SCI_GETLINECOUNT);
    if (type & SC_MOD_BEFOREINSERT) {
        c.type = SC_MOD_INSERTTEXT | SC_PERFORMED_USER;
        c.text = QByteArray(text ? text : "", text ? length : 0);
    } else {
        c.type = SC_MOD_DELETETEXT | SC_PERFORMED_USER;
        // Copied, not pointed at: a range pointer across the gap moves the text.
        c.text = QByteArray(length + 1, '\0');
        SendScintilla(SCI_GETTEXTRANGE, long(position), long(position + length), c.text.data());
        c.text.chop(1);
    }
    m_hasHeldChange = true;
}

void EditorControl::announceHeldChange()
{
    if (!m_hasHeldChange)
        return;
    m_hasHeldChange = false;
    const HeldChange c = std::move(m_heldChange);
    const int lines = int(SendScintilla(SCI_GETLINECOUNT) - c.linesBefore);
    m_announcing = true;
    emit SCEN_CHANGE();
    emit SCN_MODIFIED(c.position, c.type, c.text.constData(), c.length, lines, 0, 0, 0, 0, 0);
    m_announcing = false;
}

void EditorControl::beginUndoBlock()
{
    SendScintilla(SCI_BEGINUNDOACTION);
}

void EditorControl::endUndoBlock()
{
    SendScintilla(SCI_ENDUNDOACTION);
}

void EditorControl::beginUpdate()
{
    if (m_updateLock++ == 0)
        setUpdatesEnabled(false);
}

void EditorControl::endUpdate()
{
    if (m_updateLock > 0 && --m_updateLock == 0) {
        setUpdatesEnabled(true);
        emit updatesResumed();
    }
}

void EditorControl::setModifiedFlag(bool modified)
{
    if (!modified) {
        setModified(false);
        return;
    }
    // Scintilla has no "modified" switch of its own: moving the save point away from
    // the current undo position is what marks the text changed. A real edit that
    // leaves the text as it was does so and, unlike a bare container undo action,
    // tells the view that the save point was left.
    if (!isModified()) {
        const bool readOnly = isReadOnly();
        setReadOnly(false);
        beginUndoBlock();
        SendScintilla(SCI_INSERTTEXT, 0UL, static_cast<const char *>(" "));
        SendScintilla(SCI_DELETERANGE, 0L, 1L);
        endUndoBlock();
        setReadOnly(readOnly);
    }
}

int EditorControl::addMark(int imageIndex, int line)
{
    if (imageIndex < 0 || imageIndex > kMaxMark || line < 0 || line >= lineCount())
        return -1;
    return int(SendScintilla(SCI_MARKERADD, long(line), long(imageIndex)));
}

void EditorControl::removeMark(int handle)
{
    if (handle >= 0)
        SendScintilla(SCI_MARKERDELETEHANDLE, long(handle));
}

int EditorControl::markLine(int handle) const
{
    return handle < 0 ? -1 : int(SendScintilla(SCI_MARKERLINEFROMHANDLE, long(handle)));
}

bool EditorControl::hasMark(int imageIndex, int line) const
{
    return (SendScintilla(SCI_MARKERGET, long(line)) >> imageIndex) & 1;
}

QList<int> EditorControl::linesWithMark(int imageIndex) const
{
    QList<int> lines;
    long line = 0;
    while ((line = SendScintilla(SCI_MARKERNEXT, line, long(1 << imageIndex))) >= 0) {
        lines << int(line);
        ++line;
    }
    return lines;
}

void EditorControl::clearMarks(int imageIndex)
{
    SendScintilla(SCI_MARKERDELETEALL, long(imageIndex));
    if (imageIndex >= 0 && imageIndex < kBookmarkCount)
        m_bookmarkHandles[imageIndex] = -1;
}

void EditorControl::setBookmark(int number, int line)
{
    if (number < 0 || number >= kBookmarkCount)
        return;
    clearBookmark(number);
    m_bookmarkHandles[number] = addMark(number, line);
}

void EditorControl::clearBookmark(int number)
{
    if (number < 0 || number >= kBookmarkCount)
        return;
    removeMark(m_bookmarkHandles[number]);
    m_bookmarkHandles[number] = -1;
}

int EditorControl::bookmarkLine(int number) const
{
    if (number < 0 || number >= kBookmarkCount)
        return -1;
    return markLine(m_bookmarkHandles[number]);
}

bool EditorControl::gotoBookmark(int number)
{
    const int line = bookmarkLine(number);
    if (line < 0)
        return false;
    setCaret(line, 0);
    return true;
}

void EditorControl::setIndicatorRange(int indicator, int line, int startColumn, int endColumn)
{
    if (endColumn <= startColumn)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, long(indicator));
    SendScintilla(SCI_INDICATORFILLRANGE, positionAt(line, startColumn),
                  long(endColumn - startColumn));
}

void EditorControl::clearIndicator(int indicator)
{
    SendScintilla(SCI_SETINDICATORCURRENT, long(indicator));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
}

bool EditorControl::hasIndicatorAt(int indicator, long position) const
{
    return SendScintilla(SCI_INDICATORVALUEAT, long(indicator), position) != 0;
}

void EditorControl::setIndicatorColour(int indicator, const QColor &colour)
{
    SendScintilla(SCI_INDICSETFORE, long(indicator), colour);
}

void EditorControl::setGutterVisible(bool visible)
{
    setMarginWidth(kMarkMargin, visible ? 16 : 0);
    if (visible)
        updateGutterWidth();
    else
        setMarginWidth(kNumberMargin, 0);
}

bool EditorControl::gutterVisible() const
{
    return marginWidth(kMarkMargin) > 0;
}

void EditorControl::updateGutterWidth()
{
    if (marginWidth(kMarkMargin) == 0)
        return;
    const QString digits = QString::number(std::max(lineCount(), 99));
    const QFontMetrics metrics(m_gutterFont);
    setMarginWidth(kNumberMargin, metrics.horizontalAdvance(digits) + 10);
}

void EditorControl::setWordWrap(bool on)
{
    setWrapMode(on ? WrapWord : WrapNone);
}

bool EditorControl::wordWrap() const
{
    return wrapMode() != WrapNone;
}

void EditorControl::setExtraLineSpacing(int pixels)
{
    SendScintilla(SCI_SETEXTRAASCENT, long(pixels / 2));
    SendScintilla(SCI_SETEXTRADESCENT, long(pixels - pixels / 2));
}

void EditorControl::setHighlighter(IEditorHighlighter *highlighter)
{
    EditorLexer *old = m_lexer;
    m_lexer = highlighter ? new EditorLexer(highlighter, this) : nullptr;
    if (m_lexer) {
        m_lexer->setDefaultFont(font());
        m_lexer->setDefaultPaper(m_background);
        m_lexer->setDefaultColor(m_foreground);
        // Binding the lexer restyles the whole text: a large file's open waited seconds
        // for lines nobody looks at. What shows (and a screenful below) is styled now,
        // the rest as Scintilla paints it or a caller asks for its styles.
        const long shown = firstVisibleLine() + SendScintilla(SCI_LINESONSCREEN);
        const long line = SendScintilla(SCI_DOCLINEFROMVISIBLE, shown) + 2 * shown + 1000;
        m_lexer->setStylingLimit(
            line + 1 < lineCount() ? SendScintilla(SCI_POSITIONFROMLINE, line + 1) : -1);
    }
    setLexer(m_lexer);
    if (m_lexer)
        m_lexer->setStylingLimit(-1);
    applyDefaultStyleColours(*this);
    setMarginsFont(m_gutterFont); // a lexer brings its own margin font
    setMarginsBackgroundColor(m_gutterColour);
    updateGutterWidth();
    delete old;
    emit highlighterChanged();
}

void EditorControl::styleAll()
{
    // From where Scintilla's styling stands, as painting would ask for it.
    SendScintilla(SCI_COLOURISE, SendScintilla(SCI_GETENDSTYLED), -1L);
}

void EditorControl::restyle()
{
    if (!m_lexer)
        return;
    m_lexer->invalidateStyles();
    const long onScreen = SendScintilla(SCI_LINESONSCREEN);
    const long lastVisible = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisibleLine() + onScreen);
    SendScintilla(SCI_COLOURISE, 0L, SendScintilla(SCI_GETLINEENDPOSITION, lastVisible));
}

bool EditorControl::waitForStylingAtCaret(QElapsedTimer &since) const
{
    // Some milliseconds of styling.
    constexpr long UnstyledAhead = 256 * 1024;
    const bool near = SendScintilla(SCI_GETIDLESTYLING) == SC_IDLESTYLING_NONE ||
                      long(SendScintilla(SCI_GETCURRENTPOS)) -
                              long(SendScintilla(SCI_GETENDSTYLED)) <=
                          UnstyledAhead;
    if (near || (since.isValid() && since.elapsed() >= StyleWaitMaxMs))
        return false;
    if (!since.isValid())
        since.start();
    return true;
}

int EditorControl::styleAt(long position) const
{
    return int(SendScintilla(SCI_GETSTYLEAT, position));
}

uint32_t EditorControl::lineRange(int line) const
{
    return uint32_t(SendScintilla(SCI_GETLINESTATE, long(line)));
}

void EditorControl::setSmartHome(bool on)
{
    m_smartHome = on;
    // Scintilla's VCHome is the smart variant (first non-blank, then column 0).
    QsciCommandSet *commands = standardCommands();
    auto bind = [commands, on](QsciCommand::Command smart, QsciCommand::Command plain, int key) {
        QsciCommand *s = commands->find(smart);
        QsciCommand *p = commands->find(plain);
        if (!s || !p)
            return;
        s->setKey(on ? key : 0);
        p->setKey(on ? 0 : key);
    };
    bind(QsciCommand::VCHome, QsciCommand::Home, Qt::Key_Home);
    bind(QsciCommand::VCHomeExtend, QsciCommand::HomeExtend, (Qt::SHIFT | Qt::Key_Home).toCombined());
}

void EditorControl::setSmartEnd(bool on)
{
    m_smartEnd = on;
}

void EditorControl::setShowSpecialChars(bool on)
{
    setWhitespaceVisibility(on ? WsVisible : WsInvisible);
    setEolVisibility(on);
}

bool EditorControl::showSpecialChars() const
{
    return whitespaceVisibility() != WsInvisible && eolVisibility();
}

void EditorControl::setScrollPastEol(bool on)
{
    long options = SCVS_RECTANGULARSELECTION;
    if (on)
        options |= SCVS_USERACCESSIBLE;
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, options);
}

bool EditorControl::scrollPastEol() const
{
    return SendScintilla(SCI_GETVIRTUALSPACEOPTIONS) & SCVS_USERACCESSIBLE;
}

void EditorControl::setRightEdge(int column)
{
    if (column > 0) {
        setEdgeMode(EdgeLine);
        setEdgeColumn(column);
    } else {
        setEdgeMode(EdgeNone);
    }
}

int EditorControl::rightEdge() const
{
    return edgeMode() == EdgeNone ? 0 : edgeColumn();
}

void EditorControl::setMaxScrollWidth(int characters)
{
    m_maxScrollWidth = std::max(characters, 1);
    const QFontMetrics metrics(font());
    SendScintilla(SCI_SETSCROLLWIDTH, long(m_maxScrollWidth) * metrics.horizontalAdvance('M'));
    // Longer lines still widen the range, so that they can be reached.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
}

void EditorControl::setBackgroundColour(const QColor &colour)
{
    if (!colour.isValid() || colour == m_background)
        return;
    m_background = colour;
    setPaper(colour); // without a lexer; a lexer takes it from rebuildLexer
    rebuildLexer();
}

void EditorControl::setTextColour(const QColor &colour)
{
    if (!colour.isValid() || colour == m_foreground)
        return;
    const QColor old = m_foreground;
    m_foreground = colour;
    setColor(colour); // without a lexer
    setCaretForegroundColor(colour);
    if (m_lexer) {
        rebuildLexer();
    } else if (QsciLexer *stock = lexer()) {
        // The styles that showed the old default text colour show the new one.
        stock->setDefaultColor(colour);
        for (int style = 0; style < 128; ++style)
            if (!stock->description(style).isEmpty() && stock->color(style) == old)
                stock->setColor(colour, style);
    }
    applyDefaultStyleColours(*this);
}

void EditorControl::setStockLexer(QsciLexer *stock)
{
    if (stock) {
        // Before any style is read: a lexer starts from the desktop palette's colours.
        stock->setDefaultColor(m_foreground);
        stock->setDefaultPaper(m_background);
        stock->setDefaultFont(font());
        stock->setFont(font());
        stock->setPaper(m_background);
        // The editor component's own colours for the styles the schemes do not
        // name (a lexer's rarer styles) are made for white and some fade into it:
        // each is darkened (or lightened) until it reads on its background.
        ColourContrast::MakeReadable(stock, m_background, 3.0);
    }
    setLexer(stock);
    applyDefaultStyleColours(*this);
}



void EditorControl::setActiveLineColour(const QColor &colour)
{
    setCaretLineVisible(colour.isValid());
    if (colour.isValid())
        setCaretLineBackgroundColor(colour);
}

QColor EditorControl::activeLineColour() const
{
    if (!SendScintilla(SCI_GETCARETLINEVISIBLE))
        return {};
    const long bgr = SendScintilla(SCI_GETCARETLINEBACK);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void EditorControl::setGutterColour(const QColor &colour)
{
    if (!colour.isValid())
        return;
    m_gutterColour = colour;
    setMarginsBackgroundColor(colour);
}

void EditorControl::setEditorFont(const QFont &font)
{
    if (font == this->font())
        return;
    // With a lexer QsciScintilla::setFont does nothing: the widget keeps the font
    // and the lexer takes it from rebuildLexer.
    if (lexer())
        QWidget::setFont(font);
    else
        setFont(font);
    rebuildLexer();
    if (m_maxScrollWidth > 0)
        setMaxScrollWidth(m_maxScrollWidth);
}

void EditorControl::setGutterFont(const QFont &font)
{
    m_gutterFont = font;
    setMarginsFont(m_gutterFont);
    updateGutterWidth();
}

void EditorControl::rebuildLexer()
{
    // The lexer takes the editor's font and paper as its defaults when it is made.
    if (m_lexer) {
        setHighlighter(m_lexer->highlighter());
    } else if (QsciLexer *stock = lexer()) {
        // A stock lexer keeps a font and paper per style: all of them follow; a
        // colour scheme loaded afterwards sets its own again.
        stock->setDefaultFont(font());
        stock->setFont(font());
        stock->setDefaultPaper(m_background);
        stock->setPaper(m_background);
        applyDefaultStyleColours(*this);
    }
}

void EditorControl::setCaretShapes(CaretShape insert, CaretShape overwrite)
{
    m_insertCaret = insert;
    m_overwriteCaret = overwrite;
    refreshCaret();
}

void EditorControl::refreshCaret()
{
    // Scintilla knows a line and a block caret; a line caret is drawn as a bar at the
    // bottom in overwrite mode. Half blocks show as blocks, horizontal lines in insert
    // mode as a thicker line.
    const CaretShape shape = overwriteMode() ? m_overwriteCaret : m_insertCaret;
    const bool block = shape == BlockCaret || shape == HalfBlockCaret;
    SendScintilla(SCI_SETCARETSTYLE, long(block ? CARETSTYLE_BLOCK : CARETSTYLE_LINE));
    SendScintilla(SCI_SETCARETWIDTH, shape == HorizontalLineCaret ? 2L : 1L);
}

void EditorControl::setSelectMode(SelectMode mode)
{
    if (mode < ColumnSelection || mode > NormalSelection)
        return;
    m_selectMode = mode;
    applySelectMode();
}

void EditorControl::applySelectMode()
{
    static const long scintillaMode[] = {SC_SEL_RECTANGLE, SC_SEL_LINES, SC_SEL_STREAM};
    const long current = SendScintilla(SCI_GETSELECTIONMODE);
    const long wanted = scintillaMode[m_selectMode];
    if (current == wanted || (wanted == SC_SEL_RECTANGLE && current == SC_SEL_THIN))
        return;
    SendScintilla(SCI_SETSELECTIONMODE, wanted);
    // Setting the mode also makes plain caret moves extend the selection; cancel
    // that part, keep the mode.
    SendScintilla(SCI_CANCEL);
}

void EditorControl::markAutoInserted(long position, long length, AutoInserted kind)
{
    SendScintilla(SCI_SETINDICATORCURRENT, long(AutoClosedIndicator));
    SendScintilla(SCI_SETINDICATORVALUE, long(kind));
    SendScintilla(SCI_INDICATORFILLRANGE, position, length);
}

void EditorControl::characterTyped(int character)
{
    // The typed character is announced before anyone hears of it.
    releaseChanges();
    if (!m_groupUndo) {
        // An empty undo group stops Scintilla from merging the next typing into
        // this step.
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_ENDUNDOACTION);
    }
    if (character == '\n' || character == '\r')
        emit lineBreakTyped();
}

void EditorControl::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // In a dialog, Escape closes the dialog as in any other, unless it closes a list or
    // tip of the editor's own first: Scintilla would take it and do nothing.
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier &&
        qobject_cast<QDialog *>(window()) && !isListActive() &&
        !SendScintilla(SCI_CALLTIPACTIVE)) {
        event->ignore();
        return;
    }
    // The editor's own Undo and Redo keys go through undo() and redo(), which know
    // the quick way back over a large replacement.
    const int combined = QKeyCombination(mods, Qt::Key(event->key())).toCombined();
    for (const auto &[command, run] :
         {std::pair{QsciCommand::Undo, &EditorControl::undo},
          std::pair{QsciCommand::Redo, &EditorControl::redo}}) {
        const QsciCommand *c = standardCommands()->find(command);
        if (c && combined != 0 && (c->key() == combined || c->alternateKey() == combined)) {
            (this->*run)();
            event->accept();
            return;
        }
    }
    if (m_smartEnd && event->key() == Qt::Key_End
        && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // First to the end of the text, then to the end of the line.
        const int line = caretLine();
        const QByteArray text = lineUtf8(line);
        int end = int(text.size());
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        const int column = caretColumn() == end ? int(text.size()) : end;
        const long position = positionAt(line, column);
        if (mods == Qt::ShiftModifier)
            SendScintilla(SCI_SETSEL, SendScintilla(SCI_GETANCHOR), position);
        else
            SendScintilla(SCI_GOTOPOS, position);
        SendScintilla(SCI_CHOOSECARETX);
        event->accept();
        return;
    }
    if (m_selectMode == ColumnSelection && mods == Qt::ShiftModifier) {
        static const std::pair<int, int> columnKeys[] = {
            {Qt::Key_Down, SCI_LINEDOWNRECTEXTEND},   {Qt::Key_Up, SCI_LINEUPRECTEXTEND},
            {Qt::Key_Left, SCI_CHARLEFTRECTEXTEND},   {Qt::Key_Right, SCI_CHARRIGHTRECTEXTEND},
            {Qt::Key_Home, SCI_VCHOMERECTEXTEND},     {Qt::Key_End, SCI_LINEENDRECTEXTEND},
            {Qt::Key_PageUp, SCI_PAGEUPRECTEXTEND},   {Qt::Key_PageDown, SCI_PAGEDOWNRECTEXTEND},
        };
        for (const auto &[key, command] : columnKeys)
            if (event->key() == key) {
                if (!SendScintilla(SCI_SELECTIONISRECTANGLE)) {
                    // The block starts from the selection as it stands.
                    const long anchor = SendScintilla(SCI_GETANCHOR);
                    const long caret = SendScintilla(SCI_GETCURRENTPOS);
                    SendScintilla(SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
                    SendScintilla(SCI_SETRECTANGULARSELECTIONCARET, caret);
                    SendScintilla(SCI_CHOOSECARETX);
                }
                SendScintilla(command);
                event->accept();
                return;
            }
    }
    // Scintilla takes only printable characters from a key. The joiners and
    // direction marks some scripts are typed with (Persian's non-joiner between
    // the parts of a word) are format characters, which it would drop: they are
    // text, and go in as typed.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).category() == QChar::Other_Format &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (!isReadOnly())
            SendScintilla(SCI_REPLACESEL, 0UL, typed.toUtf8().constData());
        event->accept();
        return;
    }
    const bool held = !event->text().isEmpty() &&
                      !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                      holdChanges();
    {
        const NoIndentForLetters letters(this, typed);
        QsciScintilla::keyPressEvent(event);
    }
    if (held)
        releaseChanges();
    if (event->key() == Qt::Key_Insert)
        refreshCaret();
    // Scintilla's extending keys select a stream; line mode takes whole lines again.
    if (m_selectMode == LineSelection && (mods & Qt::ShiftModifier))
        applySelectMode();
}

void EditorControl::inputMethodEvent(QInputMethodEvent *event)
{
    const NoIndentForLetters letters(this, event->commitString());
    QsciScintilla::inputMethodEvent(event);
}

EditorControl::NoIndentForLetters::NoIndentForLetters(EditorControl *editor, const QString &typed)
{
    // QScintilla takes a typed character for a line break by its low byte alone:
    // "\u010D" (c with caron) or "\u010A" would indent the line they are typed in.
    // Only a line break indents, and no line break is outside ASCII.
    if (editor->autoIndent() &&
        std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
        m_editor = editor;
        editor->setAutoIndent(false);
    }
}

EditorControl::NoIndentForLetters::~NoIndentForLetters()
{
    if (m_editor)
        m_editor->setAutoIndent(true);
}

void EditorControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, long(at.x()), long(at.y()));
    const bool inSelection = hasSelection() && position >= selectionStartPosition()
                             && position < selectionEndPosition();
    if (event->button() == Qt::RightButton && m_rightMouseMoves && !inSelection) {
        SendScintilla(SCI_GOTOPOS, position);
    } else if (event->button() == Qt::LeftButton && !m_dragDrop && inSelection
               && event->modifiers() == Qt::NoModifier) {
        // Without drag and drop a click into the selection only places the caret.
        SendScintilla(SCI_SETEMPTYSELECTION, position);
    }
    QsciScintilla::mousePressEvent(event);
    // A click starts a stream selection; the chosen mode makes the drag select
    // columns or lines.
    if (m_selectMode != NormalSelection)
        applySelectMode();
}

bool EditorControl::focusNextPrevChild(bool next)
{
    if (m_wantTabs)
        return QsciScintilla::focusNextPrevChild(next);
    return QWidget::focusNextPrevChild(next);
}
