/*
 * Lets the user edit the colours and styles of syntax highlighters, working on copies of the
 * scheme files in memory. The combo box picks an entry, the list its attribute, and an edit made
 * with the controls goes through changeAttribute, which stores it, refreshes the controls and
 * shows it live. PHP, HTML, CSS and JavaScript share one engine's attributes, so an edit to one is
 * copied to the others that hold it and appears in the open editors. Load must come before any
 * save, and RestoreLiveEdits puts back the files' colours after live edits.
 */
#include "panels/ui/schemespage.h"

#include "base/safefile.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorhighlighter.h"
#include "platform/ui/editorlexer.h"
#include "weblang/api/iwebhighlighters.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The highlighters offered, each with its scheme file. The file name also serves as the key into
// the other tables, compared with qstrcmp, so its spelling must match there.
const struct
{
    const char *caption;
    const char *file;
} kFiles[] = {
    {"PHP", "syntax_php2.dat"},       {"HTML/XHTML/XML", "syntax_html2.dat"},
    {"CSS", "syntax_css2.dat"},       {"JavaScript", "syntax_js2.dat"},
    {"SQL", "syntax_sql.dat"},        {"URI", "syntax_uri.dat"},
    {"MS-VBScript", "syntax_vb.dat"}, {"Perl", "syntax_perl.dat"},
    {"Java", "syntax_java.dat"},      {"CSharp", "syntax_csharp.dat"},
    {"Python", "syntax_python.dat"},  {"Ruby", "syntax_ruby.dat"},
};

// The link colours have no highlighter in the editors to take them from: the page
// knows their stock values itself.
THighlighterScheme uriDefaults()
{
    THighlighterScheme scheme;
    // Values are 0xRRGGBB here, so 0x0000FF is blue and 0x800080 purple. The empty TColorValue
    // leaves the background at the default.
    scheme.set({QStringLiteral("URI"), THighlighterScheme::TColorValue(0x0000FF),
                THighlighterScheme::TColorValue(), THighlighterScheme::Underline});
    scheme.set({QStringLiteral("Visited URI"), THighlighterScheme::TColorValue(0x800080),
                THighlighterScheme::TColorValue(), THighlighterScheme::Underline});
    return scheme;
}
const char *const kUriFile = "syntax_uri.dat";

const char *const kNone = "(none)";

// The sections a web highlighter's Reset puts back, by its file.
// Each web file's highlighter in the open editors and the preview's sample text.
const struct
{
    const char *file;
    // The start of this language's attribute names in the shared scheme, blank included, since its
    // length is what showHighlighter cuts off.
    const char *prefix;
    // The name by which Web knows the highlighter; it can differ from the caption, as "HTML" does
    // from "HTML/XHTML/XML".
    const char *item;
    const char *sample;
} kWebPrefixes[] = {
    {"syntax_php2.dat", "PHP: ", "PHP",
     "<?php\n"
     "/**\n"
     " * Greets someone.\n"
     " * @param string $name\n"
     " */\n"
     "function greet($name)\n"
     "{\n"
     "    // One line of text.\n"
     "    $text = \"Hello, $name!\\n\";\n"
     "    echo $text . PHP_EOL;\n"
     "    return strlen($text) + 42;\n"
     "}\n"
     "?>\n"},
    {"syntax_html2.dat", "ML: ", "HTML",
     "<!-- A page -->\n"
     "<html>\n"
     "<body bgcolor=\"#ffffff\">\n"
     "<form name=\"search\" action=\"find.php\">\n"
     "  <input name=\"q\" value=\"words\" />\n"
     "  <blink>Tom &amp; Jerry &copy;</blink>\n"
     "</form>\n"
     "</body>\n"
     "</html>\n"},
    {"syntax_css2.dat", "Css: ", "CSS",
     "/* The menu */\n"
     "body { color: #000000; margin: 0 auto; }\n"
     "#menu .item:hover { font-size: 12px; fancy: 1; }\n"
     "a { content: \"link\"; }\n"},
    {"syntax_js2.dat", "Es: ", "JavaScript",
     "// Adds two numbers.\n"
     "function sum(a, b) {\n"
     "    var name = \"sum\";\n"
     "    return a + b * 2;\n"
     "}\n"},
};

// The sample text of the other highlighters' preview, by their file.
const struct
{
    const char *file;
    const char *sample;
} kStockSamples[] = {
    {"syntax_xml.dat", "<?xml version=\"1.0\"?>\n"
                       "<!-- The order -->\n"
                       "<order id=\"42\">\n"
                       "  <item name=\"pen\">Blue &amp; red</item>\n"
                       "  <![CDATA[ raw text ]]>\n"
                       "</order>\n"},
    {"syntax_sql.dat", "-- The customers of one town\n"
                       "SELECT name, COUNT(*) AS orders\n"
                       "FROM customers\n"
                       "WHERE town = 'Paris' AND age > 42\n"
                       "GROUP BY name;\n"},
    {"syntax_perl.dat", "#!/usr/bin/perl\n"
                        "# Greets someone.\n"
                        "use strict;\n"
                        "my $name = \"World\";\n"
                        "my @list = (1, 2, 42);\n"
                        "print \"Hello, $name!\\n\" if $name =~ /^W/;\n"},
    {"syntax_java.dat", "/** Greets someone. */\n"
                        "public class Hello {\n"
                        "    // The entry point.\n"
                        "    public static void main(String[] args) {\n"
                        "        int count = 42;\n"
                        "        System.out.println(\"Hello \" + count);\n"
                        "    }\n"
                        "}\n"},
    {"syntax_csharp.dat",
     "#region Greeting\n"
     "/// <summary>Greets someone.</summary>\n"
     "public class Hello\n"
     "{\n"
     "    // The entry point.\n"
     "    static void Main() { int count = 42; Console.WriteLine(\"Hello\"); }\n"
     "}\n"
     "#endregion\n"},
    {"syntax_vb.dat", "' Greets someone.\n"
                      "Dim name\n"
                      "name = \"World\"\n"
                      "If Len(name) > 42 Then\n"
                      "    MsgBox \"Hello, \" & name\n"
                      "End If\n"},
    {"syntax_python.dat", "# Greets someone.\n"
                          "def greet(name):\n"
                          "    \"\"\"Says hello.\"\"\"\n"
                          "    count = 42 + 0x1F\n"
                          "    print('Hello, %s!' % name)\n"
                          "    return len(name)\n"},
    {"syntax_ruby.dat", "# Greets someone.\n"
                        "class Greeter\n"
                        "  def greet(name)\n"
                        "    count = 42\n"
                        "    puts \"Hello, #{name}!\" if count > 0\n"
                        "    return :done\n"
                        "  end\n"
                        "end\n"},
};

// Null for a file not in the table, such as syntax_uri.dat; showPreview then hands ShowHighlighter
// an empty file name.
const char *stockSample(const char *file)
{
    for (const auto &s : kStockSamples)
        if (qstrcmp(s.file, file) == 0)
            return s.sample;
    return nullptr;
}

// A colour as the program's settings hold it (0x00BBGGRR).
THighlighterScheme::TColorValue rgbOf(long long fileValue)
{
    // Only the low 24 bits count, and red and blue trade places: 0x112233 is split into 0x33, 0x22
    // and 0x11 and comes back as 0x332211.
    const auto bgr = static_cast<unsigned>(fileValue) & 0xFFFFFFu;
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

void paint(QPushButton *button, const std::optional<THighlighterScheme::TColorValue> &value)
{
    // There are two levels of "no colour": the outer one is empty when the scheme gives none, the
    // inner one when it names the default. Both show as "(default)".
    const bool own = value && *value;
    button->setText(own ? QString() : QStringLiteral("(default)"));
    // Padded to six hex digits: 0x0000FF becomes "#0000ff". Without the zeros it would be "#ff",
    // which is no colour.
    button->setStyleSheet(
        own ? QStringLiteral("background-color: #%1;").arg(**value, 6, 16, QLatin1Char('0'))
            : QString());
}
} // namespace

TSchemesPage::TSchemesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemesPage"));
    auto *layout = new QVBoxLayout(this);
    m_highlighters = new QComboBox(this);
    m_highlighters->setObjectName(QStringLiteral("cbHighlighters"));
    m_highlighters->setAccessibleName(QStringLiteral("Highlighter"));
    // The first entry chooses no highlighter: nothing to edit until one is chosen.
    m_highlighters->addItem(QLatin1String(kNone));
    // Entries start with an empty scheme and no change; Load fills them.
    for (const auto &f : kFiles)
        m_entries.append({f.caption, f.file, {}, false});
    // Listed by name, as the user looks for them.
    std::sort(m_entries.begin(), m_entries.end(), [](const TEntry &a, const TEntry &b) {
        // Without regard to case CSharp comes before CSS, as h precedes s; otherwise the capital S
        // would put CSS first.
        return QString::compare(QString::fromLatin1(a.caption), QString::fromLatin1(b.caption),
                                Qt::CaseInsensitive) < 0;
    });
    // Row i + 1 of the box belongs to m_entries[i], and current() relies on it. The sort must
    // therefore come first, and neither list may be reordered later.
    for (const TEntry &e : std::as_const(m_entries))
        m_highlighters->addItem(QLatin1String(e.caption));
    const auto addLabelled = [this, layout](const QString &caption, QWidget *field, int stretch) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field, stretch);
    };
    addLabelled(QStringLiteral("&Highlighter:"), m_highlighters, 0);
    m_attributes = new QListWidget(this);
    m_attributes->setObjectName(QStringLiteral("lstAttributes"));
    m_attributes->setAccessibleName(QStringLiteral("Attribute"));
    addLabelled(QStringLiteral("A&ttribute:"), m_attributes, 1);
    auto *form = new QFormLayout;
    m_foreground = new QPushButton(this);
    m_foreground->setObjectName(QStringLiteral("btnForeground"));
    m_background = new QPushButton(this);
    m_background->setObjectName(QStringLiteral("btnBackground"));
    form->addRow(QStringLiteral("&Foreground:"), m_foreground);
    form->addRow(QStringLiteral("Bac&kground:"), m_background);
    auto *styles = new QHBoxLayout;
    const struct
    {
        const char *caption;
        int flag;
    } kStyles[] = {{"&Bold", THighlighterScheme::Bold},
                   {"&Italic", THighlighterScheme::Italic},
                   {"&Underline", THighlighterScheme::Underline},
                   {"&Strike", THighlighterScheme::StrikeOut}};
    for (const auto &st : kStyles) {
        auto *box = new QCheckBox(QLatin1String(st.caption), this);
        box->setObjectName(QStringLiteral("chkStyle") + QString::number(st.flag));
        box->setProperty("flag", st.flag);
        // showAttribute sets the boxes itself and raises m_showing meanwhile. Without the check,
        // each box it ticks would write a half-shown style back into the scheme.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (m_showing)
                return;
            // The style is put together from all the boxes and not from the clicked one alone,
            // because SetStyle replaces the whole value.
            int style = 0;
            for (QCheckBox *b : std::as_const(m_styles))
                if (b->isChecked())
                    style |= b->property("flag").toInt();
            SetStyle(style);
        });
        m_styles << box;
        styles->addWidget(box);
    }
    form->addRow(QStringLiteral("Style:"), styles);
    layout->addLayout(form);
    m_preview = new EditorControl(this);
    m_preview->setObjectName(QStringLiteral("SynEditor"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setReadOnly(true);
    for (int margin = 0; margin < 5; ++margin)
        m_preview->setMarginWidth(margin, 0);
    m_preview->setMinimumHeight(120);
    // Mouse events go to the viewport of a scrolling widget and not to the widget itself, so the
    // filter has to sit there.
    m_preview->viewport()->installEventFilter(this);
    layout->addWidget(m_preview, 1);
    auto *files = new QHBoxLayout;
    auto *exportButton = new QPushButton(QStringLiteral("Export..."), this);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    auto *import = new QPushButton(QStringLiteral("Import..."), this);
    import->setObjectName(QStringLiteral("btnImport"));
    auto *folder = new QPushButton(QStringLiteral("Folder..."), this);
    folder->setObjectName(QStringLiteral("btnFolder"));
    auto *reset = new QPushButton(QStringLiteral("Reset..."), this);
    reset->setObjectName(QStringLiteral("btnReset"));
    files->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, [this] {
        const QString question =
            QStringLiteral("Are you sure you want to reset the selected highlighter to the "
                           "defaults?");
        // A set Confirm answers in place of the message box; nothing is reset unless the answer is
        // yes.
        if (Confirm ? Confirm(question)
                    : MessageBox::Show(QMessageBox::Information, question,
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                       this) == QMessageBox::Yes) {
            const QString error = ResetCurrent();
            if (!error.isEmpty())
                MessageBox::Critical(error, this);
        }
    });
    files->addWidget(exportButton);
    files->addWidget(import);
    files->addWidget(folder);
    files->addStretch(1);
    layout->addLayout(files);
    // The buttons that showHighlighter switches on and off with the choice of a highlighter.
    m_buttons = {reset, exportButton, import, folder};
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path = askFile(QFileDialog::AcceptSave);
        if (path.isEmpty())
            return;
        const QString error = Export(path);
        if (!error.isEmpty())
            MessageBox::Critical(error, this);
    });
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = askFile(QFileDialog::AcceptOpen);
        if (!path.isEmpty())
            Import(path);
    });
    // The folder is "Syntax", as the program writes it.
    connect(folder, &QPushButton::clicked, this, [this] {
        if (QDir(m_folder).exists())
            DesktopOpen::Open(m_folder, this);
    });

    // The index has already moved when this runs, so current() is the new entry. A change to
    // "(none)" writes nothing: the edits stay in memory with their changed marks.
    connect(m_highlighters, &QComboBox::currentIndexChanged, this, [this] {
        // A switch writes every scheme as it stands, so no edit is lost on the way.
        if (current()) {
            QString error;
            if (!SaveAll(error) && ShowError)
                ShowError(error);
        }
        // The page moves on to the new highlighter even after a failed save.
        showHighlighter();
    });
    connect(m_attributes, &QListWidget::currentRowChanged, this, &TSchemesPage::showAttribute);
    auto pick = [this](bool foreground) {
        THighlighterScheme::TAttribute *a = currentAttribute();
        if (!a)
            return;
        const auto &now = foreground ? a->foreground : a->background;
        const QColor start = now && *now ? QColor(QRgb(0xFF000000u | **now)) : QColor();
        const QColor chosen = QColorDialog::getColor(start, this);
        // Cancelling the dialog gives an invalid colour, and the attribute stays as it is.
        if (!chosen.isValid())
            return;
        // rgb() sets the alpha byte, which the scheme does not hold: red arrives as 0xFFFF0000 and
        // is stored as 0xFF0000.
        changeAttribute([&](THighlighterScheme::TAttribute &attr) {
            (foreground ? attr.foreground : attr.background) =
                THighlighterScheme::TColorValue(chosen.rgb() & 0xFFFFFFu);
        });
    };
    connect(m_foreground, &QPushButton::clicked, this, [pick] { pick(true); });
    connect(m_background, &QPushButton::clicked, this, [pick] { pick(false); });
    // The box reached row 0 before its signal was connected, so the first state, with everything
    // disabled, is set by hand.
    showHighlighter();
}

void TSchemesPage::Load(const QString &syntaxFolder)
{
    // A second call does nothing, whatever folder it names, so edits made since the first are not
    // replaced.
    if (m_loaded)
        return;
    m_loaded = true;
    m_folder = syntaxFolder;
    m_damaged.clear();
    bool missing = false;
    for (TEntry &e : m_entries) {
        const QString path = QDir(m_folder).filePath(QLatin1String(e.file));
        if (e.scheme.load(path))
            continue;
        // A failed load has two causes. A file that is not there can simply be made; one that is
        // there but cannot be read must first be moved out of the way.
        if (!QFileInfo::exists(path)) {
            missing = true;
            continue;
        }
        // Kept whole for the user; a fresh file takes its place below. One that
        // cannot be moved is left as it is and never written over.
        const QString kept = TSafeFile::keepDamaged(path);
        m_damaged << (kept.isEmpty() ? QStringLiteral("%1 cannot be read").arg(path)
                                     : QStringLiteral("%1 kept as %2").arg(path, kept));
        // A file moved aside leaves its place free and counts as missing. One that could not be
        // moved does not, and its entry is barred from Save, SaveAll and the writes of Import.
        missing = missing || !kept.isEmpty();
        e.unwritable = kept.isEmpty();
    }
    if (missing && WriteMissingFiles) {
        WriteMissingFiles();
        // Only entries that are still empty are read again; the schemes from the first pass stay
        // as they are.
        for (TEntry &e : m_entries)
            if (e.scheme.attributes().isEmpty())
                e.scheme.load(QDir(m_folder).filePath(QLatin1String(e.file)));
    }
    // The main window writes no link colours: a missing file gets the stock ones.
    for (TEntry &e : m_entries)
        if (qstrcmp(e.file, kUriFile) == 0 && e.scheme.attributes().isEmpty() && !e.unwritable) {
            e.scheme = uriDefaults();
            // These colours exist in memory alone so far; the mark makes Save write them to a
            // file.
            e.changed = true;
        }
    // setCurrentIndex sends no signal when the index stays the same, so at row 0 the view is
    // refreshed directly.
    if (m_highlighters->currentIndex() == 0)
        showHighlighter();
    else
        m_highlighters->setCurrentIndex(0);
}

// Writes the changed entries and stops at the first failure, with the path and the cause in error.
// The changed marks are left standing, so a repeated call writes the same files again until
// MarkSaved clears them.
bool TSchemesPage::Save(QString &error)
{
    if (!m_loaded)
        return true;
    for (TEntry &e : m_entries) {
        if (!e.changed || e.unwritable)
            continue;
        const QString path = QDir(m_folder).filePath(QLatin1String(e.file));
        QString why;
        if (!e.scheme.save(path, &why)) {
            error = path + QStringLiteral(": ") + why;
            return false;
        }
    }
    return true;
}

// Unlike Save, this writes each scheme that has attributes, changed or not, and clears its mark as
// soon as its file is written. After a failure the entries already written have lost their marks,
// while the failed one and those behind it keep theirs.
bool TSchemesPage::SaveAll(QString &error)
{
    if (!m_loaded)
        return true;
    for (TEntry &e : m_entries) {
        // A damaged file that could not be kept aside is never written over.
        if (e.unwritable || e.scheme.attributes().isEmpty())
            continue;
        const QString path = QDir(m_folder).filePath(QLatin1String(e.file));
        QString why;
        if (!e.scheme.save(path, &why)) {
            error = QStringLiteral("%1 cannot be written: %2").arg(path, why);
            return false;
        }
        e.changed = false;
    }
    return true;
}

// The counterpart of Save, which does not clear the marks itself.
void TSchemesPage::MarkSaved()
{
    for (TEntry &e : m_entries)
        e.changed = false;
}

TSchemesPage::TEntry *TSchemesPage::current()
{
    // Entry 0 of the list is "(none)".
    const int i = m_highlighters->currentIndex() - 1;
    // Row 0 gives -1 and an empty box gives -2, and both end as null. The pointer leads into
    // m_entries itself, so changes made through it are kept.
    return i >= 0 && i < m_entries.size() ? &m_entries[i] : nullptr;
}

THighlighterScheme::TAttribute *TSchemesPage::currentAttribute()
{
    TEntry *e = current();
    QListWidgetItem *item = m_attributes->currentItem();
    if (!e || !item)
        return nullptr;
    // The item's data holds the attribute's full name; its text may lack the prefix and would not
    // be found. The result points into the scheme and is null if the scheme lacks the name.
    return const_cast<THighlighterScheme::TAttribute *>(
        e->scheme.find(item->data(Qt::UserRole).toString()));
}

void TSchemesPage::showHighlighter()
{
    m_attributes->clear();
    TEntry *e = current();
    // A web highlighter lists its own language's range of the shared engine's
    // attributes, by name, without the language's prefix (JavaScript keeps its
    // "Es: "); the others list all theirs in order.
    const char *prefix = nullptr;
    for (const auto &w : kWebPrefixes)
        if (e && qstrcmp(w.file, e->file) == 0)
            prefix = w.prefix;
    QStringList names;
    if (e)
        for (const THighlighterScheme::TAttribute &a : e->scheme.attributes())
            if (!prefix || a.name.startsWith(QLatin1String(prefix)))
                names << a.name;
    // Only the filtered web lists are sorted; the others keep the order of their scheme.
    if (prefix)
        names.sort(Qt::CaseInsensitive);
    // The cut is for display only: a name "PHP: Text" would be listed as "Text", five characters
    // shorter, while "Es: Text" stays whole.
    const bool strip = prefix && qstrcmp(prefix, "Es: ") != 0;
    for (const QString &name : std::as_const(names)) {
        auto *item = new QListWidgetItem(strip ? name.mid(qstrlen(prefix)) : name, m_attributes);
        // The full name goes with the item, as currentAttribute, findAttribute and ResetCurrent
        // need it to reach the scheme.
        item->setData(Qt::UserRole, name);
    }
    // An empty list gets -1, which is no choice; otherwise the first attribute is chosen.
    m_attributes->setCurrentRow(m_attributes->count() > 0 ? 0 : -1);
    // Nothing can be edited, exported or reset while no highlighter is chosen.
    m_attributes->setEnabled(e);
    m_foreground->setEnabled(e);
    m_background->setEnabled(e);
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(e);
    // setCurrentRow signals only a change of row, so the colours and boxes are refreshed here in
    // any case.
    showAttribute();
    showPreview();
}

// Also serves as the test for a web highlighter: the result is empty for an entry that is not one
// of the shared engine's files.
QString TSchemesPage::webItem(const TEntry &entry)
{
    for (const auto &w : kWebPrefixes)
        if (qstrcmp(w.file, entry.file) == 0)
            return QLatin1String(w.item);
    return {};
}

void TSchemesPage::showPreview()
{
    // The web highlighters are shared with the open editors; the others'
    // lexers are made by the main window, in the page's unsaved colours.
    TEntry *e = current();
    const QString item = e ? webItem(*e) : QString();
    IEditorHighlighter *highlighter = Web && !item.isEmpty() ? Web->get(item) : nullptr;
    // A stock sample is looked up only for entries outside the web group. A web entry gets its
    // sample below, and only if Web supplied its highlighter; otherwise there is no text to show.
    const char *sample = e && item.isEmpty() ? stockSample(e->file) : nullptr;
    for (const auto &w : kWebPrefixes)
        if (highlighter && qstrcmp(w.file, e->file) == 0)
            sample = w.sample;
    // The lock is lifted while the text is replaced; both ways out set it again.
    m_preview->setReadOnly(false);
    // A highlighter of another language is taken off before the new sample goes in. The same one
    // stays attached, which is why it is set below only when none is there.
    if (m_preview->highlighterLexer() &&
        m_preview->highlighterLexer()->highlighter() != highlighter)
        m_preview->setHighlighter(nullptr);
    m_preview->setAllText(sample ? QString::fromUtf8(sample) : QString());
    bool stock = false;
    // Called in each case; for a web highlighter or an entry without a sample the file name is
    // empty. The result tells whether a stock lexer colours the preview.
    if (ShowHighlighter)
        stock =
            ShowHighlighter(m_preview, sample && !highlighter ? QLatin1String(e->file) : QString(),
                            e ? e->scheme : THighlighterScheme());
    // Neither kind of highlighter is at work, so the preview is emptied and disabled instead of
    // showing uncoloured text.
    if (!highlighter && !stock) {
        m_preview->setAllText(QString());
        m_preview->setEnabled(false);
        m_preview->setReadOnly(true);
        return;
    }
    if (highlighter && !m_preview->highlighterLexer())
        m_preview->setHighlighter(highlighter);
    m_preview->setEnabled(true);
    m_preview->setReadOnly(true);
}

// Chooses the attribute that colours the text at a position of the preview. False means that the
// choice has not moved: no lexer, no text there, a style without a name, or an attribute not in
// the list.
bool TSchemesPage::PickAt(long position)
{
    const QsciLexer *lexer = m_preview->lexer();
    // A click away from any text gives the position -1.
    if (!lexer || position < 0)
        return false;
    // Scintilla styles text only as it is needed, so the style at the position is not certain to
    // be there until all of it has been styled.
    m_preview->styleAll();
    // A stock lexer names the attribute of each of its styles; the others' styles are
    // their attributes.
    const int style = m_preview->styleAt(position);
    const QStringList attributes = lexer->property("AttributeNames").toStringList();
    // value() gives an empty string for a style beyond the list, which then ends as no hit.
    const QString name = attributes.isEmpty() ? lexer->description(style) : attributes.value(style);
    if (name.isEmpty())
        return false;
    // Names compare without regard to case; a token of another language is not listed.
    QListWidgetItem *found = findAttribute(name, Qt::CaseInsensitive);
    if (!found)
        return false;
    // The change of row leads to showAttribute, so the colours and boxes follow the click.
    m_attributes->setCurrentItem(found);
    return true;
}

bool TSchemesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_preview->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        PickAt(m_preview->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, long(at.x()),
                                        long(at.y())));
    }
    // The press is not swallowed; the preview still handles it as an ordinary click.
    return QWidget::eventFilter(watched, event);
}

// Shows edits before they are saved: a stock entry's in the preview, a web entry's in every editor
// through the shared highlighter. The entry's scheme must already hold the edits, as the preview
// is given the whole scheme.
void TSchemesPage::showLive(const TEntry &entry,
                            const QList<THighlighterScheme::TAttribute> &changed)
{
    const QString item = webItem(entry);
    // The other highlighters' edits show in the preview alone until OK.
    if (item.isEmpty() && &entry == current() && ShowHighlighter && !changed.isEmpty())
        ShowHighlighter(m_preview, QLatin1String(entry.file), entry.scheme);
    if (!Web || item.isEmpty() || changed.isEmpty())
        return;
    // Holds the changed attributes alone, not the entry's whole scheme. Each name is noted with
    // the file it was edited through, for RestoreLiveEdits.
    THighlighterScheme scheme;
    for (const THighlighterScheme::TAttribute &a : changed) {
        scheme.set(a);
        m_liveEdits.insert(a.name, QLatin1String(entry.file));
    }
    if (!Web->LoadScheme(item, scheme))
        return;
    // Each editor's lexer keeps the colours it read; it reads them again.
    const QList<QWidget *> widgets = QApplication::allWidgets();
    // Goes over the widgets of all windows. The preview is an EditorControl too and is refreshed
    // with the documents' editors when it has a highlighter's lexer.
    for (QWidget *w : widgets) {
        auto *editor = qobject_cast<EditorControl *>(w);
        if (EditorLexer *lexer = editor ? editor->highlighterLexer() : nullptr)
            lexer->refreshStyles();
    }
}

// Takes the colours from the files on disk and not from m_entries, because the entries hold the
// very edits that are to be taken back. The entries themselves are not changed.
void TSchemesPage::RestoreLiveEdits()
{
    // By file: each file gives back the attributes last edited through it.
    QHash<QString, QStringList> byFile;
    for (auto it = m_liveEdits.cbegin(); it != m_liveEdits.cend(); ++it)
        byFile[it.value()] << it.key();
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        const TEntry *entry = nullptr;
        for (const TEntry &e : std::as_const(m_entries))
            if (QLatin1String(e.file) == it.key())
                entry = &e;
        THighlighterScheme file;
        // Without a readable file there is nothing to go back to, so its attributes stay as they
        // are shown.
        if (!entry || !file.load(QDir(m_folder).filePath(it.key())))
            continue;
        QList<THighlighterScheme::TAttribute> back;
        for (const QString &name : it.value())
            if (const THighlighterScheme::TAttribute *a = file.find(name))
                back << *a;
        showLive(*entry, back);
    }
    // Cleared last, because showLive has entered the restored names once more. The loop above runs
    // over byFile, so those additions do not disturb it.
    m_liveEdits.clear();
}

void TSchemesPage::showAttribute()
{
    const THighlighterScheme::TAttribute *a = currentAttribute();
    // Raised while the boxes are set, so their toggled signals are not taken for the user's edits.
    m_showing = true;
    paint(m_foreground, a ? a->foreground : std::nullopt);
    paint(m_background, a ? a->background : std::nullopt);
    for (QCheckBox *b : std::as_const(m_styles)) {
        b->setEnabled(a);
        // An attribute without a style of its own shows the same as one with style 0: no box is
        // ticked.
        b->setChecked(a && a->style && (*a->style & b->property("flag").toInt()));
    }
    m_showing = false;
}

void TSchemesPage::changeAttribute(
    const std::function<void(THighlighterScheme::TAttribute &)> &edit)
{
    TEntry *e = current();
    const THighlighterScheme::TAttribute *a = currentAttribute();
    if (!e || !a)
        return;
    // The edit works on a copy, so setAttribute receives one complete attribute that it can hand
    // to the other web files too.
    THighlighterScheme::TAttribute changed = *a;
    edit(changed);
    // Must come before the two calls below: showAttribute reads the scheme again, and showLive
    // passes it to the preview.
    setAttribute(*e, changed);
    showAttribute();
    showLive(*e, {changed});
}

void TSchemesPage::setAttribute(TEntry &entry, const THighlighterScheme::TAttribute &attribute)
{
    entry.scheme.set(attribute);
    entry.changed = true;
    // The four web files are the one engine's scheme: they change together.
    if (webItem(entry).isEmpty())
        return;
    // Only files that already hold the attribute take it, so none gains new names. Each is marked
    // as changed, or the next save would leave the old colour in it.
    for (TEntry &other : m_entries)
        if (&other != &entry && !webItem(other).isEmpty() && other.scheme.find(attribute.name)) {
            other.scheme.set(attribute);
            other.changed = true;
        }
}

void TSchemesPage::Select(const QString &caption, const QString &attribute)
{
    // A changed index refills the attribute list at once through its signal, so the search below
    // runs on the new list. An unknown caption gives -1: no highlighter is chosen and the list is
    // empty.
    m_highlighters->setCurrentIndex(m_highlighters->findText(caption));
    if (QListWidgetItem *found = findAttribute(attribute, Qt::CaseSensitive))
        m_attributes->setCurrentItem(found);
}

QListWidgetItem *TSchemesPage::findAttribute(const QString &name, Qt::CaseSensitivity cs) const
{
    // By the attribute's own name or by the name the list shows.
    for (int i = 0; i < m_attributes->count(); ++i) {
        QListWidgetItem *item = m_attributes->item(i);
        // Either spelling will do, the scheme's full name or the listed one without its prefix;
        // the first hit in list order counts.
        if (item->data(Qt::UserRole).toString().compare(name, cs) == 0 ||
            item->text().compare(name, cs) == 0)
            return item;
    }
    return nullptr;
}

QString TSchemesPage::askFile(int mode)
{
    const TEntry *e = current();
    if (!e)
        return {};
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Syntax highlighter (*.dat)"));
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.setDirectory(m_folder);
    dialog.selectFile(QLatin1String(e->file));
    // Cancelling gives an empty path, at which both callers stop.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Saves to the given path only; the entry keeps its changed mark, since its own file has not been
// written. An empty result means there is no error to show.
QString TSchemesPage::Export(const QString &path)
{
    const TEntry *e = current();
    if (!e)
        return {};
    // The colours as the page shows them, unsaved edits included.
    QString why;
    if (!e->scheme.save(path, &why))
        return QStringLiteral("%1 cannot be written: %2").arg(path, why);
    return {};
}

// Returns how many attributes were taken, or -1 when no highlighter is chosen or the file cannot
// be read. A result of 0 means that the file was read but shares no attribute name with the
// highlighter.
int TSchemesPage::Import(const QString &path)
{
    TEntry *e = current();
    THighlighterScheme imported;
    if (!e || !imported.load(path))
        return -1;
    QList<THighlighterScheme::TAttribute> taken;
    for (const THighlighterScheme::TAttribute &a : imported.attributes())
        if (const THighlighterScheme::TAttribute *mine = e->scheme.find(a.name)) {
            // Foreground, background and style are taken one by one: an attribute that brings only
            // a foreground keeps the highlighter's own background and style.
            THighlighterScheme::TAttribute merged = *mine;
            if (a.foreground)
                merged.foreground = a.foreground;
            if (a.background)
                merged.background = a.background;
            if (a.style)
                merged.style = a.style;
            setAttribute(*e, merged);
            taken << merged;
        }
    // The import is kept at once in the highlighter's own file, except for the HTML
    // one, whose colours go with the others at the next switch or OK. Every web file
    // holds the shared colours and each is read at start, so an import into a web
    // highlighter goes into all of them, or the next start would undo it.
    if (qstrcmp(e->file, "syntax_html2.dat") != 0) {
        const bool web = !webItem(*e).isEmpty();
        for (TEntry &other : m_entries) {
            // The chosen entry is written in any case, another one only if both are web files and
            // it has changed. An import into SQL writes syntax_sql.dat alone; one into CSS also
            // writes each changed web file, the HTML one included.
            if (other.unwritable ||
                (&other != e && (!web || webItem(other).isEmpty() || !other.changed)))
                continue;
            const QString own = QDir(m_folder).filePath(QLatin1String(other.file));
            QString why;
            if (!other.scheme.save(own, &why)) {
                if (ShowError)
                    ShowError(QStringLiteral("%1 cannot be written: %2").arg(own, why));
                // The first failure ends the writing. Entries not reached keep their changed marks
                // for a later save.
                break;
            }
            other.changed = false;
        }
    }
    showAttribute();
    showLive(*e, taken);
    return int(taken.size());
}

// Takes 0xRRGGBB, not the settings' order. Without a chosen attribute nothing happens, as
// changeAttribute returns early.
void TSchemesPage::SetForeground(unsigned rgb)
{
    changeAttribute([rgb](THighlighterScheme::TAttribute &a) {
        a.foreground = THighlighterScheme::TColorValue(rgb);
    });
}

void TSchemesPage::SetStyle(int style)
{
    // Replaces the whole set of flags. The value 0 is a style of its own, plain text, and not the
    // same as an attribute without one.
    changeAttribute([style](THighlighterScheme::TAttribute &a) { a.style = style; });
}

// Goes one of three ways: the link colours come from uriDefaults, a stock highlighter's file is
// deleted and made again, and a web highlighter gets back only its own sections. Each way writes
// to disk at once. The result is the error to show, or empty when it worked or there was nothing
// to reset.
QString TSchemesPage::ResetCurrent()
{
    TEntry *e = current();
    if (!e || !m_loaded)
        return {};
    const QString path = QDir(m_folder).filePath(QLatin1String(e->file));
    const char *prefix = nullptr;
    for (const auto &w : kWebPrefixes)
        if (qstrcmp(w.file, e->file) == 0)
            prefix = w.prefix;
    if (!prefix && qstrcmp(e->file, kUriFile) == 0) {
        // No file has to be made by the main window here; the page writes its own stock values.
        e->scheme = uriDefaults();
        QString why;
        if (!e->scheme.save(path, &why))
            return QStringLiteral("%1 cannot be written: %2").arg(path, why);
        e->changed = false;
        showHighlighter();
        return {};
    }
    if (!prefix) {
        // A stock highlighter's defaults are its lexer's own colours: the file is
        // made again from them.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return QStringLiteral("%1 cannot be replaced").arg(path);
        if (WriteMissingFiles)
            WriteMissingFiles();
        // Reading the file back tells whether it was really made; if WriteMissingFiles is unset or
        // failed, the load fails and is reported.
        if (!e->scheme.load(path))
            return QStringLiteral("%1 cannot be written").arg(path);
        e->changed = false;
        showHighlighter();
        return {};
    }
    // The one web file holds every language's attributes: only the chosen
    // language's sections and the inactive-code colours go back, to what a first
    // run shows.
    const THighlighterScheme firstRun =
        Web ? Web->FirstRunScheme(webItem(*e)) : THighlighterScheme();
    // Leaves before anything is changed, in memory or on disk, when there is no Web or it has no
    // colours for this language.
    if (firstRun.attributes().isEmpty())
        return QStringLiteral("The colours of a first run are not known for %1")
            .arg(QLatin1String(e->caption));
    for (const THighlighterScheme::TAttribute &a : firstRun.attributes())
        if (a.name.startsWith(QLatin1String(prefix)))
            e->scheme.set(a);
    // 8421504 is 0x808080 and 16777215 is 0xFFFFFF, both the same with red and blue exchanged. The
    // conversion matters for a colour that InactiveForeground returns.
    const long long inactive = InactiveForeground ? InactiveForeground() : 8421504;
    e->scheme.set({QStringLiteral("Global: Inactive"), rgbOf(inactive), rgbOf(16777215), 0});
    QString why;
    if (!e->scheme.save(path, &why))
        return path + QStringLiteral(": ") + why;
    e->changed = false;
    // The editors show the stock colours at once.
    QList<THighlighterScheme::TAttribute> reset;
    // Gathered from the scheme after the reset, so it holds the language's attributes together
    // with the inactive colours; the other files and the editors are given this list.
    for (const THighlighterScheme::TAttribute &a : e->scheme.attributes())
        if (a.name.startsWith(QLatin1String(prefix)) || a.name == QLatin1String("Global: Inactive"))
            reset << a;
    // The other web files hold the same shared attributes and are read at start too:
    // they take the reset as well, or the next start would bring the old colours back.
    // Their other unsaved edits stay unsaved.
    for (TEntry &other : m_entries) {
        if (&other == e || webItem(other).isEmpty())
            continue;
        const QString otherPath = QDir(m_folder).filePath(QLatin1String(other.file));
        // Starts from what the file holds and not from the entry, which is how the entry's other
        // edits stay out of it. A file that cannot be read is passed over.
        THighlighterScheme onDisk;
        if (!onDisk.load(otherPath))
            continue;
        for (const THighlighterScheme::TAttribute &a : std::as_const(reset))
            if (onDisk.find(a.name)) {
                onDisk.set(a);
                // The entry in memory takes the colour as well, or its next save would write the
                // old one back.
                if (other.scheme.find(a.name))
                    other.scheme.set(a);
            }
        if (!onDisk.save(otherPath, &why))
            return otherPath + QStringLiteral(": ") + why;
    }
    showLive(*e, reset);
    // showHighlighter rebuilds the list and chooses its first row, so the full name of the chosen
    // attribute is remembered and chosen again by Select. The caption does not change there, so no
    // save is set off.
    const QString shown = m_attributes->currentItem()
                              ? m_attributes->currentItem()->data(Qt::UserRole).toString()
                              : QString();
    showHighlighter();
    Select(QLatin1String(e->caption), shown);
    return {};
}
