/*
 * Lets the user tune a beautifier's options and see the outcome before accepting it. A caller
 * stores the text with SetSource, then calls UpdatePreview with the mode of its language; after
 * that the option controls call UpdatePreview themselves. Each run formats the stored source
 * again, not the text on show, so changing options back and forth does not add up. The output
 * lives only in the preview editor, which is where Result reads it once the dialog is accepted.
 */
#include "tools/ui/dlgformatter.h"

#include "platform/ui/editorcontrol.h"
#include "tools/cssbeautifier.h"
#include "tools/formattertext.h"
#include "tools/htmlbeautifier.h"
#include "tools/jsbeautifier.h"
#include "tools/ui/formatterpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order has to match the sizes table in IndentSizeOf, because only the item's index links a
// caption to its size.
QStringList formatterIndentItems()
{
    return {QStringLiteral("a tab character"), QStringLiteral("2 spaces"),
            QStringLiteral("3 spaces"), QStringLiteral("4 spaces"), QStringLiteral("8 spaces")};
}

// A size of 1 stands for one tab, so a one-blank indent cannot be expressed; sizes 2, 3, 4 and 8
// count blanks.
char formatterIndentChar(int size)
{
    return size == 1 ? '\t' : ' ';
}

} // namespace

// Qt calls this for steps, not for typed digits, which is what keeps typing from refreshing the
// preview. The value is read after the base class has applied the range, so with the dialog's
// limit of 4000 listeners never get more than that.
void TMaxCharSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    emit Stepped(value());
}

// Item 3, "4 spaces", gives 4. An index outside 0 to 4, such as the -1 of a box without a
// selection, falls back to 1, a tab.
int Tdlg_formatter::IndentSizeOf(int itemIndex)
{
    static const int sizes[] = {1, 2, 3, 4, 8};
    return itemIndex >= 0 && itemIndex < 5 ? sizes[itemIndex] : 1;
}

Tdlg_formatter::Tdlg_formatter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_formatter"));
    setWindowTitle(QStringLiteral("Formatter"));

    pHTML = new QGroupBox(QStringLiteral(" General "), this);
    pHTML->setObjectName(QStringLiteral("pHTML"));
    cbHtmlIndent = new QComboBox(pHTML);
    cbHtmlIndent->setObjectName(QStringLiteral("cbHtmlIndent"));
    cbHtmlIndent->addItems(formatterIndentItems());
    udMaxChar = new TMaxCharSpinBox(pHTML);
    udMaxChar->setObjectName(QStringLiteral("udMaxChar"));
    udMaxChar->setRange(0, 4000);
    udMaxChar->setValue(200);
    udMaxChar->setKeyboardTracking(false);
    cFormatHTML = new QCheckBox(QStringLiteral("Format HTML"), pHTML);
    cFormatHTML->setObjectName(QStringLiteral("cFormatHTML"));
    cFormatHTML->setChecked(true);
    cFormatCSS = new QCheckBox(QStringLiteral("Format CSS"), pHTML);
    cFormatCSS->setObjectName(QStringLiteral("cFormatCSS"));
    cFormatJavaScript = new QCheckBox(QStringLiteral("Format JavaScript"), pHTML);
    cFormatJavaScript->setObjectName(QStringLiteral("cFormatJavaScript"));
    auto *html = new QFormLayout(pHTML);
    html->addRow(QStringLiteral("Indent with"), cbHtmlIndent);
    html->addRow(QStringLiteral("Max char"), udMaxChar);
    html->addRow(cFormatHTML);
    html->addRow(cFormatCSS);
    html->addRow(cFormatJavaScript);

    pJavaScript = new QGroupBox(QStringLiteral(" JavaScript "), this);
    pJavaScript->setObjectName(QStringLiteral("pJavaScript"));
    cbJsIndent = new QComboBox(pJavaScript);
    cbJsIndent->setObjectName(QStringLiteral("cbJsIndent"));
    cbJsIndent->addItems(formatterIndentItems());
    cJsBracesOnOwnLine = new QCheckBox(QStringLiteral("Braces on own line"), pJavaScript);
    cJsBracesOnOwnLine->setObjectName(QStringLiteral("cJsBracesOnOwnLine"));
    cJsPreserveLines = new QCheckBox(QStringLiteral("Preserve empty lines"), pJavaScript);
    cJsPreserveLines->setObjectName(QStringLiteral("cJsPreserveLines"));
    cJsKeepArray = new QCheckBox(QStringLiteral("Keep array indention"), pJavaScript);
    cJsKeepArray->setObjectName(QStringLiteral("cJsKeepArray"));
    auto *js = new QFormLayout(pJavaScript);
    js->addRow(QStringLiteral("Indent with"), cbJsIndent);
    js->addRow(cJsBracesOnOwnLine);
    js->addRow(cJsPreserveLines);
    js->addRow(cJsKeepArray);
    // Both groups stay hidden until a command shows the one of its language.
    pHTML->hide();
    pJavaScript->hide();

    SynEdit = TFormatterPreview::CreateEditor(this);
    cWordwrap = new QCheckBox(QStringLiteral("Wordwrap"), this);
    cWordwrap->setObjectName(QStringLiteral("cWordwrap"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *groups = new QVBoxLayout;
    groups->addWidget(pJavaScript);
    groups->addWidget(pHTML);
    groups->addStretch();
    auto *preview = new QVBoxLayout;
    preview->addWidget(new QLabel(QStringLiteral("Output"), this));
    preview->addWidget(SynEdit, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(groups);
    middle->addLayout(preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cWordwrap);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(800, 550);

    // The signals are connected last because addItems and setChecked above would already fire
    // them, and the preview would then run before a source is set. JavaScript options pass mode 1,
    // the general ones mode 2.
    for (QCheckBox *box : {cJsBracesOnOwnLine, cJsPreserveLines, cJsKeepArray})
        connect(box, &QCheckBox::toggled, this, [this] { UpdatePreview(1); });
    connect(cbJsIndent, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(1); });
    for (QCheckBox *box : {cFormatHTML, cFormatCSS, cFormatJavaScript})
        connect(box, &QCheckBox::toggled, this, [this] { UpdatePreview(2); });
    connect(cbHtmlIndent, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(2); });
    // Listens to Stepped instead of valueChanged, so a typed number does not start a run here.
    connect(udMaxChar, &TMaxCharSpinBox::Stepped, this, [this](int value) {
        m_maxChar = value;
        UpdatePreview(2);
    });
    // Wrapping changes only how the output is displayed, so no new formatting run is needed.
    connect(cWordwrap, &QCheckBox::toggled, SynEdit, &EditorControl::setWordWrap);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only stores the text; the preview changes at the next UpdatePreview.
void Tdlg_formatter::SetSource(const QString &text, const QByteArray &lineBreak)
{
    m_preview.SetSource(text, lineBreak);
}

// A null highlighter leaves the editor's present one in place.
void Tdlg_formatter::SetPreviewHighlighter(IEditorHighlighter *highlighter)
{
    if (highlighter)
        SynEdit->setHighlighter(highlighter);
}

// Mode 0 is CSS and 1 JavaScript; any other value is handled as HTML. The widgets are read afresh
// on every call, so a caller may set them before the first run.
void Tdlg_formatter::UpdatePreview(int mode)
{
    QByteArray out;
    if (mode == 0 || mode == 1) {
        // CSS shares the JavaScript indent box. Its first item gives size 1 with a tab, while "3
        // spaces" gives size 3 with a blank.
        const int size = IndentSizeOf(cbJsIndent->currentIndex());
        if (mode == 0) {
            out = CssBeautify(m_preview.Source(), size, formatterIndentChar(size), 0);
        } else {
            TJsBeautifyOptions options;
            options.IndentSize = size;
            options.IndentChar = formatterIndentChar(size);
            options.PreserveEmptyLines = cJsPreserveLines->isChecked();
            options.BracesOnOwnLine = cJsBracesOnOwnLine->isChecked();
            options.KeepArrayIndentation = cJsKeepArray->isChecked();
            out = JsBeautify(m_preview.Source(), options);
        }
    } else {
        // HTML mode has an indent box of its own, and its size also reaches the script and style
        // parts through the one options object.
        const int size = IndentSizeOf(cbHtmlIndent->currentIndex());
        THtmlBeautifyOptions options;
        options.IndentSize = size;
        options.IndentChar = formatterIndentChar(size);
        // A typed number counts once another option changes.
        m_maxChar = udMaxChar->value();
        options.MaxLineLength = m_maxChar;
        options.FormatHtml = cFormatHTML->isChecked();
        options.FormatJavaScript = cFormatJavaScript->isChecked();
        options.FormatCss = cFormatCSS->isChecked();
        out = HtmlBeautify(m_preview.Source(), options);
    }
    m_preview.Show(SynEdit, out);
}

// Returns what the last UpdatePreview put on show, so one has to run before this is called.
QString Tdlg_formatter::Result() const
{
    return SynEdit->text();
}
