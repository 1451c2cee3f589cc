/*
 * Lays out a two-page font dialog and turns the state of its controls into a TFontElement::TFields
 * record. The constructor creates the controls, arranges them in nested layouts and connects the
 * lists to the edit fields beside them. Those fields hold the values that count: a click on a font
 * or size only copies text into them, and Fields reads them afresh on each call. The colour field
 * is filled by typing or from a Tdlg_colors dialog opened by browseColorClick. Nothing is
 * validated here, and OK accepts whatever the controls hold.
 */
#include "authoring/ui/dlgfont.h"

#include "authoring/ui/dlgcolors.h"
#include "authoring/ui/elementdialogdescriptions.h"
#include "authoring/ui/tarnfontlistbox2000.h"
#include "platform/ui/pagescrollarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression; setObjectName itself returns nothing.
template <class W> W *fontNamed(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Checking one box of the pair clears the other.
void fontExclusive(QCheckBox *a, QCheckBox *b)
{
    // Only switching on is passed along. Clearing b emits toggled(false), which the opposite
    // connection ignores, so the two cannot call each other endlessly. Both boxes may be off at
    // once, which radio buttons would not allow.
    QObject::connect(a, &QCheckBox::toggled, b, [b](bool on) {
        if (on)
            b->setChecked(false);
    });
    QObject::connect(b, &QCheckBox::toggled, a, [a](bool on) {
        if (on)
            a->setChecked(false);
    });
}

} // namespace

Tdlg_font::Tdlg_font(QWidget *parent, const QString &text)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tdlg_font"));
    setWindowTitle(QStringLiteral("Font"));
    auto *pages = new QTabWidget(this);

    // " General "
    auto *general = new QWidget;
    // The controls are created without a parent. They get one when their layout is installed on a
    // page or on the dialog, so a control left out of the layouts would have no owner.
    memo_text = fontNamed(new QPlainTextEdit(text), "memo_text");
    memo_text->setMaximumHeight(90);
    edt_font = fontNamed(new QLineEdit, "edt_font");
    lb_fontlist = fontNamed(new TTarnFontListBox2000, "lb_fontlist");
    lb_fontlist->setAccessibleName(QStringLiteral("Fonts"));
    chk_preview = fontNamed(new QCheckBox(QStringLiteral("Font Preview")), "chk_preview");
    size = fontNamed(new QLineEdit, "size");
    lb_size = fontNamed(new QListWidget, "lb_size");
    lb_size->setAccessibleName(QStringLiteral("Sizes"));
    lb_size->addItems(
        {"+4", "+3", "+2", "+1", "-1", "-2", "-3", "-4", "1", "2", "3", "4", "5", "6", "7"});
    edt_colorvalue = fontNamed(new QLineEdit, "edt_colorvalue");
    auto *btnBrowseColor = fontNamed(new QToolButton, "btnBrowseColor");
    btnBrowseColor->setText(QStringLiteral("..."));

    // The name is the object name and the caption is the visible text; keep that order when adding
    // a box.
    auto box = [](const char *name, const char *caption) {
        return fontNamed(new QCheckBox(QLatin1String(caption)), name);
    };
    chk_bold = box("chk_bold", "Bold");
    chk_italic = box("chk_italic", "Italic");
    chk_underline = box("chk_underline", "Underline");
    chk_sup = box("chk_sup", "Superscript");
    chk_sub = box("chk_sub", "Subscript");
    chk_strong = box("chk_strong", "Strong");
    chk_em = box("chk_em", "Emphasis");
    chk_sample = box("chk_sample", "Sample");
    chk_def = box("chk_def", "Defination");
    chk_citation = box("chk_citation", "Citation");
    chk_var = box("chk_var", "Variable");
    chk_kbd = box("chk_kbd", "Keyboard");
    chk_code = box("chk_code", "Code");
    chk_smallcaps = box("chk_smallcaps", "Small Caps");
    chk_allcaps = box("chk_allcaps", "All Caps");
    chk_capitalize = box("chk_capitalize", "Capitalize");
    chk_hidden = box("chk_hidden", "Hidden");
    fontExclusive(chk_sup, chk_sub);
    fontExclusive(chk_allcaps, chk_capitalize);

    ComboBox1 = fontNamed(new QComboBox, "ComboBox1");
    // Editable, so values missing from the list can be typed. The first entry is empty and becomes
    // current when the items are added, so the position is blank until the user sets one.
    ComboBox1->setEditable(true);
    ComboBox1->addItems(
        {"", "baseline", "sub", "super", "top", "text-top", "middle", "bottom", "text-bottom"});
    ComboBox2 = fontNamed(new QComboBox, "ComboBox2");
    ComboBox2->addItems({"Normal", "Expanded", "Condensed"});
    // Adding items to an empty combo box selects the first, here "Normal". Clearing the index
    // makes the current text empty, which Fields reports as SpacingNone, so an untouched dialog
    // can be told apart from a chosen "Normal".
    ComboBox2->setCurrentIndex(-1);
    Edit1 = fontNamed(new QSpinBox, "Edit1");
    Edit1->setAccessibleName(QStringLiteral("Spacing (pt)"));
    // The spin box keeps the points a whole number from 0 to 100, so Fields needs no parsing or
    // range check for it.
    Edit1->setRange(0, 100);
    Edit1->setValue(1);

    auto *fontColumn = new QVBoxLayout;
    fontColumn->addWidget(new QLabel(QStringLiteral("Font:")));
    fontColumn->addWidget(edt_font);
    fontColumn->addWidget(lb_fontlist, 1);
    fontColumn->addWidget(chk_preview);
    auto *sizeColumn = new QVBoxLayout;
    sizeColumn->addWidget(new QLabel(QStringLiteral("Size:")));
    sizeColumn->addWidget(size);
    sizeColumn->addWidget(lb_size, 1);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Color:")));
    colourRow->addWidget(edt_colorvalue, 1);
    colourRow->addWidget(btnBrowseColor);
    auto *effects = new QGridLayout;
    // The array copies the pointers, so each box must have been created before this point. Its
    // order is the order on screen.
    QCheckBox *const boxes[] = {
        chk_bold, chk_italic,    chk_underline, chk_sup,        chk_sub,   chk_strong,
        chk_em,   chk_sample,    chk_def,       chk_citation,   chk_var,   chk_kbd,
        chk_code, chk_smallcaps, chk_allcaps,   chk_capitalize, chk_hidden};
    // Four boxes go in each row: chk_em has index 6 and lands in row 1, column 2, and chk_hidden
    // has index 16 and lands alone in row 4, column 0.
    for (int i = 0; i < int(std::size(boxes)); ++i)
        effects->addWidget(boxes[i], i / 4, i % 4);
    auto *spacing = new QHBoxLayout;
    spacing->addWidget(new QLabel(QStringLiteral("Position:")));
    spacing->addWidget(ComboBox1);
    spacing->addWidget(new QLabel(QStringLiteral("Spacing:")));
    spacing->addWidget(ComboBox2);
    spacing->addWidget(Edit1);
    spacing->addWidget(new QLabel(QStringLiteral("pt")));
    auto *lists = new QHBoxLayout;
    // The stretch factors give the font column three parts of the spare width and the size column
    // one.
    lists->addLayout(fontColumn, 3);
    lists->addLayout(sizeColumn, 1);
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(new QLabel(QStringLiteral("Text:")));
    generalLayout->addWidget(memo_text);
    // Adding the nested layouts to the page's layout is what makes their widgets children of
    // general.
    generalLayout->addLayout(lists, 1);
    generalLayout->addLayout(colourRow);
    generalLayout->addLayout(effects);
    generalLayout->addLayout(spacing);
    pages->addTab(new TPageScrollArea(general), QStringLiteral(" General "));

    // " Advanced "
    auto *advanced = new QWidget;
    edt_id = fontNamed(new QLineEdit, "edt_id");
    edt_style = fontNamed(new QLineEdit, "edt_style");
    edt_class = fontNamed(new QLineEdit, "edt_class");
    edt_tab = fontNamed(new QLineEdit, "edt_tab");
    edt_title = fontNamed(new QLineEdit, "edt_title");
    cbLang = fontNamed(new QComboBox, "cbLang");
    // Language, access key and direction can be typed as well as picked, so Fields reads their
    // current text and not an index.
    cbLang->setEditable(true);
    cbLang->addItems(ElementDialogDescriptions::LanguageCodes());
    edt_accesskey = fontNamed(new QComboBox, "edt_accesskey");
    edt_accesskey->setEditable(true);
    edt_accesskey->addItems(ElementDialogDescriptions::AccessKeys());
    edt_dir = fontNamed(new QComboBox, "edt_dir");
    edt_dir->setEditable(true);
    // The leading empty entry is current at the start, so no direction is reported unless the user
    // gives one.
    edt_dir->addItems({"", "LTR", "RTL"});
    auto *advancedLayout = new QFormLayout(advanced);
    advancedLayout->addRow(QStringLiteral("Id:"), edt_id);
    advancedLayout->addRow(QStringLiteral("Style:"), edt_style);
    advancedLayout->addRow(QStringLiteral("Class: "), edt_class);
    advancedLayout->addRow(QStringLiteral("Tab index:"), edt_tab);
    advancedLayout->addRow(QStringLiteral("Title:"), edt_title);
    advancedLayout->addRow(QStringLiteral("Language:"), cbLang);
    advancedLayout->addRow(QStringLiteral("Accesskey:"), edt_accesskey);
    advancedLayout->addRow(QStringLiteral("Direction:"), edt_dir);
    pages->addTab(new TPageScrollArea(advanced), QStringLiteral(" Advanced "));

    // Placed below the tabs and not on a page, so it stays visible whichever page is open.
    chk_escape = box("chk_escape", "Escape double quotes \"");
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(chk_escape);
    layout->addWidget(buttons);

    // The link runs one way: a click in the list fills the field, but typing a name in the field
    // does not move the list's selection.
    connect(lb_fontlist, &TTarnFontListBox2000::FontClicked, edt_font, &QLineEdit::setText);
    // toggled is emitted only on a change, so the list keeps its own initial drawing mode until
    // the box is first clicked.
    connect(chk_preview, &QCheckBox::toggled, lb_fontlist, &TTarnFontListBox2000::SetUseItemFont);
    // The entry is copied as text, sign included: clicking "+2" puts "+2" in the field, not 2.
    connect(lb_size, &QListWidget::itemClicked, size,
            [this](QListWidgetItem *item) { size->setText(item->text()); });
    connect(btnBrowseColor, &QToolButton::clicked, this, &Tdlg_font::browseColorClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Tdlg_font::browseColorClick()
{
    // Unseeded: the colour dialog starts with the colour of its last use, and
    // its value field is taken as it reads.
    Tdlg_colors dialog(this);
    // Cancel leaves the field as it was. The text is copied before the local dialog is destroyed
    // at the end of the function.
    if (dialog.exec() == QDialog::Accepted)
        edt_colorvalue->setText(dialog.ValueText());
}

// Takes a snapshot of both pages without changing any control, so it can be called repeatedly,
// before or after OK. Texts are handed over as typed, neither trimmed nor checked, and empty
// fields give empty strings.
TFontElement::TFields Tdlg_font::Fields() const
{
    TFontElement::TFields f;
    f.Text = memo_text->toPlainText();
    f.Font = edt_font->text();
    f.Size = size->text();
    f.Colour = edt_colorvalue->text();
    f.Style = edt_style->text();
    f.Class = edt_class->text();
    f.Id = edt_id->text();
    f.AccessKey = edt_accesskey->currentText();
    f.TabIndex = edt_tab->text();
    f.Direction = edt_dir->currentText();
    f.Language = cbLang->currentText();
    f.Title = edt_title->text();
    f.Bold = chk_bold->isChecked();
    f.Italic = chk_italic->isChecked();
    // Superscript and Subscript are never both true here, and neither are AllCaps and Capitalize,
    // because the constructor paired those boxes. The other flags are independent of each other.
    f.Underline = chk_underline->isChecked();
    f.Superscript = chk_sup->isChecked();
    f.Subscript = chk_sub->isChecked();
    f.Strong = chk_strong->isChecked();
    f.Emphasis = chk_em->isChecked();
    f.Sample = chk_sample->isChecked();
    f.Definition = chk_def->isChecked();
    f.Citation = chk_citation->isChecked();
    f.Variable = chk_var->isChecked();
    f.Keyboard = chk_kbd->isChecked();
    f.Code = chk_code->isChecked();
    f.SmallCaps = chk_smallcaps->isChecked();
    f.AllCaps = chk_allcaps->isChecked();
    f.Capitalize = chk_capitalize->isChecked();
    f.Hidden = chk_hidden->isChecked();
    f.Position = ComboBox1->currentText();
    // The choice is matched by its text, so these strings must equal the entries added in the
    // constructor. "Condensed" gives SpacingCondensed; the empty text of an unset box matches none
    // of them and gives SpacingNone. A renamed entry would silently end up as SpacingNone too.
    const QString spacing = ComboBox2->currentText();
    f.Spacing = spacing == QLatin1String("Expanded")    ? TFontElement::SpacingExpanded
                : spacing == QLatin1String("Condensed") ? TFontElement::SpacingCondensed
                : spacing == QLatin1String("Normal")    ? TFontElement::SpacingNormal
                                                        : TFontElement::SpacingNone;
    // Filled in whatever the spacing choice is: an untouched dialog gives "1" together with
    // SpacingNone.
    f.SpacingPoints = QString::number(Edit1->value());
    f.Escape = chk_escape->isChecked();
    return f;
}
