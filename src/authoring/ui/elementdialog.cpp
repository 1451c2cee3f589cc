/*
 * Turns a dialog description into a live window, and the window's widgets back into values for the
 * text builder. The constructor lays out the pages, the optional parts and the buttons, and runs
 * the description's Setup last. Fields collects the widgets' state under their object names, then
 * lets the registered readers add what it can't read itself. Text hands that to the description's
 * Build, and the OK button passes the result to the insertion channel. Object names are therefore
 * the keys that join the description, Setup and Build.
 */
#include "authoring/ui/elementdialog.h"

#include "authoring/api/iinsertionchannel.h"
#include "authoring/attributeescaper.h"
#include "authoring/ui/numberedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

std::function<QString(QWidget *, const QString &, const QString &)> TElementDialog::ChooseFile;

QString TElementDialog::ChooseFileName(QWidget *parent, const QString &caption,
                                       const QString &filter)
{
    // A chooser that has been set replaces the real dialog entirely. The browse buttons take an
    // empty result as a cancelled choice, which is what getOpenFileName returns on Cancel.
    if (ChooseFile)
        return ChooseFile(parent, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

// The description is copied, so the caller's may be a temporary. The channel is only pointed to:
// it may be null, otherwise it must outlive the window.
TElementDialog::TElementDialog(const TElementDialogDescription &description,
                               IInsertionChannel *channel, QWidget *parent)
    : QDialog(parent)
    , m_description(description)
    , m_channel(channel)
{
    setObjectName(description.Name);
    setWindowTitle(description.Caption);
    // Closing the window deletes it, so it must be created with new and not be touched after it
    // has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Every tab reads whole: the window is as wide as its tabs need.
    m_pages->setUsesScrollButtons(false);
    m_pages->setElideMode(Qt::ElideNone);
    layout->addWidget(m_pages);
    for (const TPageDescription &page : description.Pages) {
        auto *widget = new QWidget(m_pages);
        auto *form = new QFormLayout(widget);
        for (const TFieldDescription &field : page.Fields)
            addField(form, field);
        m_pages->addTab(widget, page.Title);
    }
    // The output page comes after the described pages, so the page indexes that Setup uses don't
    // shift.
    if (description.OutputPage)
        addOutputPage();
    if (description.EscapeOption) {
        auto *escape = new QCheckBox(QStringLiteral("Escape double quotes \""), this);
        escape->setObjectName(QStringLiteral("chk_escape"));
        layout->addWidget(escape);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(description.OkCaption, QDialogButtonBox::AcceptRole);
    ok->setObjectName(description.OkName);
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(description.CancelName);
    connect(ok, &QPushButton::clicked, this, &TElementDialog::insertAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!description.HelpUrl.isEmpty()) {
        // Escaping keeps a quote or an ampersand in the address from breaking the href attribute.
        auto *help = new QLabel(
            QStringLiteral("<a href=\"%1\">Help</a>").arg(description.HelpUrl.toHtmlEscaped()),
            this);
        help->setObjectName(QStringLiteral("lblHelp"));
        help->setTextFormat(Qt::RichText);
        // The desktop's browser opens the page.
        help->setOpenExternalLinks(true);
        auto *row = new QHBoxLayout;
        row->addWidget(help);
        row->addWidget(buttons, 1);
        layout->addLayout(row);
    } else {
        layout->addWidget(buttons);
    }
    // Setup finds fields and pages by name and index, so it can run only when all of them exist.
    if (description.Setup)
        description.Setup(*this);
}

void TElementDialog::addField(QFormLayout *layout, const TFieldDescription &field)
{
    // The widgets become children of the page itself, which is what groups its radio buttons.
    QWidget *parent = layout->parentWidget();
    using K = TFieldDescription::TKind;
    switch (field.Kind) {
    case K::Edit: {
        auto *edit = new QLineEdit(field.Initial, parent);
        edit->setObjectName(field.Name);
        layout->addRow(field.Caption, edit);
        break;
    }
    case K::Number: {
        auto *number = new TNumberEdit(field.Max, field.Initial, parent);
        number->setObjectName(field.Name);
        layout->addRow(field.Caption, number);
        break;
    }
    case K::List:
    case K::EditableList: {
        auto *list = new QComboBox(parent);
        list->setObjectName(field.Name);
        list->setEditable(field.Kind == K::EditableList);
        list->addItems(field.Items);
        // An editable list takes any initial text, and an empty one clears the first entry that
        // addItems selected. A fixed list can only select an entry: "virtual" in {off, virtual,
        // physical} gives index 1, while a text not in the list gives -1 and the list opens with
        // nothing chosen.
        if (field.Kind == K::EditableList)
            list->setCurrentText(field.Initial);
        else
            list->setCurrentIndex(int(field.Items.indexOf(field.Initial)));
        layout->addRow(field.Caption, list);
        break;
    }
    case K::Check: {
        auto *box = new QCheckBox(field.Caption, parent);
        box->setObjectName(field.Name);
        box->setChecked(field.Initial == QLatin1String("1"));
        layout->addRow(box);
        break;
    }
    // Radio buttons with the same parent exclude each other, so all those of one page form a
    // single group.
    case K::Radio: {
        auto *radio = new QRadioButton(field.Caption, parent);
        radio->setObjectName(field.Name);
        radio->setChecked(field.Initial == QLatin1String("1"));
        layout->addRow(radio);
        break;
    }
    case K::Memo: {
        auto *memo = new QPlainTextEdit(field.Initial, parent);
        memo->setObjectName(field.Name);
        layout->addRow(field.Caption, memo);
        break;
    }
    }
}

void TElementDialog::addOutputPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    const auto radio = [](QGroupBox *box, QButtonGroup *group, const char *name,
                          const char *caption) {
        auto *button = new QRadioButton(QLatin1String(caption), box);
        button->setObjectName(QLatin1String(name));
        box->layout()->addWidget(button);
        group->addButton(button);
        return button;
    };
    auto *enclosed = new QGroupBox(QStringLiteral(" Enclosed with  "), page);
    // The layout must be set before the radio helper runs, as the helper adds each button to it.
    enclosed->setLayout(new QVBoxLayout);
    auto *enclosure = new QButtonGroup(enclosed);
    QRadioButton *none = radio(enclosed, enclosure, "rb_output_none", "None");
    QRadioButton *single = radio(enclosed, enclosure, "rb_output_single_quotes", "Single quotes");
    QRadioButton *dbl = radio(enclosed, enclosure, "rb_output_double_quotes", "Double quotes");
    none->setChecked(true);

    auto *trim = new QGroupBox(QStringLiteral(" Trim "), page);
    trim->setLayout(new QVBoxLayout);
    auto *tail = new QButtonGroup(trim);
    QList<QRadioButton *> tails = {
        radio(trim, tail, "rb_output_trim_none", "None"),
        radio(trim, tail, "rb_output_trim_tab", "Tab \\t"),
        radio(trim, tail, "rb_output_trim_line", "New line \\n"),
        radio(trim, tail, "rb_output_trim_return", "Carriage return \\r"),
    };
    tails.first()->setChecked(true);
    // The tail means something only inside an enclosure; the choice is kept.
    const auto enableTails = [tails](bool on) {
        for (QRadioButton *b : tails)
            b->setEnabled(on);
    };
    // Matches "None" checked above. The links below listen to clicked, which setChecked does not
    // emit, so the starting state has to be set by hand.
    enableTails(false);
    connect(none, &QRadioButton::clicked, this, [enableTails] { enableTails(false); });
    connect(single, &QRadioButton::clicked, this, [enableTails] { enableTails(true); });
    connect(dbl, &QRadioButton::clicked, this, [enableTails] { enableTails(true); });

    layout->addWidget(enclosed);
    layout->addWidget(trim);
    layout->addStretch();
    m_pages->addTab(page, QStringLiteral("Output"));
}

QWidget *TElementDialog::Page(int index) const
{
    return m_pages->widget(index);
}

QFormLayout *TElementDialog::PageLayout(int index) const
{
    QWidget *page = Page(index);
    // Null for an index out of range, and for the output page, whose layout is not a form.
    return page ? qobject_cast<QFormLayout *>(page->layout()) : nullptr;
}

// Readers run in the order added, on each call of Fields. They usually hold pointers to widgets,
// which must live as long as the dialog.
void TElementDialog::AddFieldReader(std::function<void(TDialogFields &)> reader)
{
    m_readers.append(std::move(reader));
}

TDialogFields TElementDialog::Fields() const
{
    TDialogFields f;
    // The search covers the whole window, so fields on hidden tabs and disabled fields are read as
    // well. Qt names the editor inside a spin box, so the name test alone would let it through
    // under a stray key.
    for (const QLineEdit *edit : findChildren<QLineEdit *>()) {
        // The editors inside lists and number fields are read through those.
        if (!edit->objectName().isEmpty() && !qobject_cast<QAbstractSpinBox *>(edit->parent()))
            f.Values.insert(edit->objectName(), edit->text());
    }
    for (const TNumberEdit *number : findChildren<TNumberEdit *>())
        f.Values.insert(number->objectName(), number->text());
    for (const QComboBox *list : findChildren<QComboBox *>())
        f.Values.insert(list->objectName(), list->currentText());
    // Check boxes and radio buttons are both covered; push buttons are not checkable and drop out
    // here.
    for (const QAbstractButton *box : findChildren<QAbstractButton *>())
        if (box->isCheckable())
            f.SetChecked(box->objectName(), box->isChecked());
    for (const QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        f.Values.insert(memo->objectName(), memo->toPlainText());
    // The readers come last, so they see the plain fields and may replace them.
    for (const auto &reader : m_readers)
        reader(f);
    return f;
}

QString TElementDialog::Text() const
{
    const bool xhtml = m_channel && m_channel->IsXhtmlMode();
    // A named local lives until Build has returned; a temporary would be destroyed at the end of
    // this line, before Build runs. Without a channel both modes are off.
    const TTemplateTags templateTags(m_channel && m_channel->IsTemplateMode());
    return m_description.Build ? m_description.Build(Fields(), xhtml) : QString();
}

// Without a channel nothing is inserted, but the dialog still closes as accepted.
void TElementDialog::insertAndClose()
{
    // The text goes in while the window is still up, as the channel's users expect.
    if (m_channel)
        m_channel->MemoInsert(Text());
    accept();
}
