/*
 * Builds one of six selector dialogs from a table row picked by kind, then wires its controls by
 * the same kind. List clicks, and for two kinds the radio buttons, write text into the edit
 * fields; the result is read from those fields, not from the lists. OK passes through okClick,
 * which closes the dialog only when CanWrite agrees. Block does no check of its own, so it is
 * meant to be called after the dialog was accepted. Controls a kind has no use for stay null, so
 * code touching them must look at the kind or the pointer first.
 */
#include "authoring/ui/dlgcssselector.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Captions and object names for one dialog kind. An unused entry must be an empty string and not a
// null pointer, because the constructor dereferences list2 and edit2 to test their first
// character.
struct TSelectorDialogInfo
{
    const char *name;
    const char *caption;
    const char *list1;
    const char *label1;
    const char *edit1;
    const char *list2; // empty: no second list
    const char *label2;
    const char *edit2;
};

// Indexed directly by TKind, without a range check, so the rows must keep the order of the enum:
// Child has the value 3 and takes the fourth row, "Selector Child". A new kind needs its row at
// the matching place.
const TSelectorDialogInfo kSelectorDialogs[] = {
    {"Tdlg_css_selector_simple", "Selector Simple", "cssSIMPLE", "Elements:", "cssSIMPLEedit", "",
     "", ""},
    {"Tdlg_css_selector_class", "Selector Class and Id", "cssCLASS", "Elements:", "cssCLASSedit1",
     "", "", "cssCLASSedit2"},
    {"Tdlg_css_selector_contextual", "Selector Contextual", "cssCONTEXTUAL1", "Ancestor element:",
     "cssCONTEXTUALedit1", "cssCONTEXTUAL2", "Second element:", "cssCONTEXTUALedit2"},
    {"Tdlg_css_selector_child", "Selector Child", "cssCHILD1", "Parent element:", "cssCHILDedit1",
     "cssCHILD2", "Child element:", "cssCHILDedit2"},
    {"Tdlg_css_selector_sibling", "Selector Sibling", "cssSIBLING1",
     "Element 1:", "cssSIBLINGedit1", "cssSIBLING2", "Element 2:", "cssSIBLINGedit2"},
    {"Tdlg_css_selector_pseudo", "Selector Pseudo", "cssPSEUDO1", "Element:", "cssPSEUDOedit1",
     "cssPSEUDO2", "Pseudo element:", "cssPSEUDOedit2"},
};

QListWidget *selectorList(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(entries);
    return list;
}

} // namespace

TDlgCssSelector::TDlgCssSelector(QWidget *parent, TKind kind)
    : QDialog(parent)
    , m_kind(kind)
{
    const TSelectorDialogInfo &info = kSelectorDialogs[kind];
    setObjectName(QLatin1String(info.name));
    setWindowTitle(QLatin1String(info.caption));

    List1 = selectorList(this, info.list1, TCssSelectorBlocks::Elements());
    // Screen readers get the label without its colon, so "Elements:" is announced as "Elements".
    List1->setAccessibleName(QString::fromLatin1(info.label1).remove(QLatin1Char(':')).trimmed());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QLatin1String(info.edit1));
    Edit1->setAccessibleName(QStringLiteral("Selector"));
    auto *lists = new QHBoxLayout;
    auto *first = new QVBoxLayout;
    first->addWidget(new QLabel(QLatin1String(info.label1), this));
    first->addWidget(List1, 1);
    // The other three kinds have no separate caption here: Edit1 sits right under List1 and shares
    // its label.
    if (kind == Simple || kind == Class || kind == Pseudo)
        first->addWidget(new QLabel(QStringLiteral("Selector:"), this));
    first->addWidget(Edit1);
    lists->addLayout(first);
    if (*info.list2) {
        List2 = selectorList(this, info.list2,
                             kind == Pseudo ? TCssSelectorBlocks::PseudoEntries()
                                            : TCssSelectorBlocks::Elements());
        List2->setAccessibleName(
            QString::fromLatin1(info.label2).remove(QLatin1Char(':')).trimmed());
        auto *second = new QVBoxLayout;
        second->addWidget(new QLabel(QLatin1String(info.label2), this));
        second->addWidget(List2, 1);
        lists->addLayout(second);
    }
    // Edit2 exists for every kind except Simple, whose row leaves edit2 empty.
    if (*info.edit2) {
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName(QLatin1String(info.edit2));
        // Beside the class and id choice, or below the second list.
        QString name = kind == Class ? QStringLiteral("Class or id") : QLatin1String(info.label2);
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        Edit2->setAccessibleName(name);
        // The second column was added after the first, so it is item 1 of lists, and it is a
        // QVBoxLayout whenever List2 exists. Changing the order or type of the columns breaks this
        // cast. Class has no List2; its Edit2 is placed beside the radio buttons further down.
        if (List2)
            static_cast<QVBoxLayout *>(lists->itemAt(1)->layout())->addWidget(Edit2);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    if (kind == Class || kind == Pseudo) {
        // Both radio buttons have the dialog as parent, which makes them mutually exclusive
        // without a button group. Class is checked from the start, so exactly one of them is on.
        RadioClass = new QRadioButton(QStringLiteral("Class"), this);
        RadioClass->setObjectName(QLatin1String(kind == Class ? "RadioClass" : "RadioClass1"));
        RadioClass->setChecked(true);
        RadioId = new QRadioButton(QStringLiteral("Id"), this);
        RadioId->setObjectName(QLatin1String(kind == Class ? "RadioId" : "RadioId1"));
        auto *radios = new QHBoxLayout;
        radios->addWidget(RadioClass);
        radios->addWidget(RadioId);
        if (kind == Class)
            radios->addWidget(Edit2, 1);
        radios->addStretch();
        layout->addLayout(radios);
    }
    auto *buttons = new QDialogButtonBox(this);
    // With ActionRole the button box does not emit accepted for this button, so a click reaches
    // only okClick, which may refuse to close. AcceptRole would suggest a direct route to accept.
    btnOk = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::ActionRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TDlgCssSelector::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    switch (kind) {
    case Simple:
        // Edit1 is still empty and no textChanged has been emitted yet, so the starting state has
        // to be set by hand.
        btnOk->setEnabled(false);
        connect(List1, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { Edit1->setText(item->text()); });
        connect(Edit1, &QLineEdit::textChanged, this,
                [this](const QString &text) { btnOk->setEnabled(!text.isEmpty()); });
        break;
    case Class:
        btnOk->setEnabled(false);
        connect(List1, &QListWidget::itemClicked, this, [this] { composeClass(); });
        connect(RadioClass, &QRadioButton::clicked, this, [this] { composeClass(); });
        connect(RadioId, &QRadioButton::clicked, this, [this] { composeClass(); });
        // textEdited reports only typing by the user. Edit1 is rebuilt from the parts when the
        // element, the mark or the name changes, while typing in Edit1 itself triggers no rebuild.
        connect(Edit2, &QLineEdit::textEdited, this, [this] { composeClass(); });
        for (QLineEdit *edit : {Edit1, Edit2})
            connect(edit, &QLineEdit::textChanged, this,
                    [this](const QString &text) { btnOk->setEnabled(!text.isEmpty()); });
        break;
    case Contextual:
        connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Without a first element the second cannot be chosen and OK is off. The list type is
            // spelled out because the three pointers have different types and could not be
            // deduced.
            for (QWidget *w : std::initializer_list<QWidget *>{btnOk, List2, Edit2})
                w->setEnabled(!text.isEmpty());
        });
        // Contextual also needs the two list connections that Child and Sibling use.
        [[fallthrough]];
    case Child:
    case Sibling:
        connect(List1, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { Edit1->setText(item->text()); });
        connect(List2, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { Edit2->setText(item->text()); });
        break;
    case Pseudo:
        connect(List1, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { Edit1->setText(item->text()); });
        connect(List2, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { Edit2->setText(item->text()); });
        for (QRadioButton *radio : {RadioClass, RadioId})
            connect(radio, &QRadioButton::clicked, this, [this] {
                // Only the text in Edit1 is rewritten, so an element typed by hand is passed on
                // too, not just one chosen in List1.
                Edit1->setText(
                    TCssSelectorBlocks::SwitchClassMark(Edit1->text(), RadioId->isChecked()));
            });
        for (QLineEdit *edit : {Edit1, Edit2})
            connect(edit, &QLineEdit::textChanged, this,
                    [this](const QString &text) { btnOk->setEnabled(!text.isEmpty()); });
        break;
    }
    Edit1->setFocus();
}

// Overwrites Edit1, including anything typed there by hand. The resulting textChanged also updates
// the OK button.
void TDlgCssSelector::composeClass()
{
    const QListWidgetItem *item = List1->currentItem();
    // A list item can be current without being selected, for instance after Ctrl+click clears the
    // selection. It then counts as no element, and the selector is made from the name alone.
    const QString element = item && item->isSelected() ? item->text() : QString();
    Edit1->setText(TCssSelectorBlocks::ClassSelector(element, Edit2->text(), RadioId->isChecked()));
}

bool TDlgCssSelector::CanWrite() const
{
    // The first group must not touch Edit2: it is null for Simple, and for Class and Pseudo it may
    // be empty. The remaining kinds need both fields.
    switch (m_kind) {
    case Simple:
    case Class:
    case Pseudo:
        return !Edit1->text().isEmpty();
    case Contextual:
    case Child:
    case Sibling:
        break;
    }
    return !Edit1->text().isEmpty() && !Edit2->text().isEmpty();
}

void TDlgCssSelector::okClick()
{
    // Child and Sibling never disable OK, and Contextual enables it as soon as Edit1 has text.
    // With "ul" in Edit1 and nothing in Edit2, this test keeps the dialog open.
    if (CanWrite())
        accept();
}

TCssSelectorBlocks::TBlock TDlgCssSelector::Block(const QString &lineBreak,
                                                  const QString &indent) const
{
    switch (m_kind) {
    // Class shares this path because composeClass has already put the whole selector in Edit1;
    // Edit2 is only one of its parts. Later hand edits in Edit1 therefore count.
    case Simple:
    case Class:
        return TCssSelectorBlocks::Simple(Edit1->text(), lineBreak, indent);
    case Contextual:
        return TCssSelectorBlocks::Contextual(Edit1->text(), Edit2->text(), lineBreak, indent);
    case Child:
        return TCssSelectorBlocks::Child(Edit1->text(), Edit2->text(), lineBreak);
    case Sibling:
        return TCssSelectorBlocks::Sibling(Edit1->text(), Edit2->text(), lineBreak);
    case Pseudo:
        break;
    }
    return TCssSelectorBlocks::Pseudo(Edit1->text(), Edit2->text(), lineBreak);
}
