// The layer, iFrame and window.open dialogs share their small layout helpers.
#include "authoring/elementdialogtext.h"
#include "authoring/positionedelements.h"
#include "authoring/ui/dialogfilepicker.h"
#include "authoring/ui/dlgdivcontainer.h"
#include "authoring/ui/dlgiframe.h"
#include "authoring/ui/dlgopenwindow.h"
#include "authoring/ui/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The start value comes before the maximum here, while TNumberEdit takes the maximum first and the
// start value as text. Both are plain ints, so a swapped pair would still compile: 100, 10000
// means a field that starts at 100.
TNumberEdit *positionedNumber(QWidget *parent, const char *name, int value, int maximum)
{
    auto *number = new TNumberEdit(maximum, QString::number(value), parent);
    number->setObjectName(QLatin1String(name));
    return number;
}

// The dialogs word their captions differently ("Ok", "&Ok"), so these are parameters. The buttons
// work through their roles: the box turns a click into accepted or rejected, which ends the
// dialog's exec() with the matching result, and the calling command reads Text() only after an
// accept.
void positionedButtons(QDialog *dialog, QBoxLayout *layout, const char *ok, const char *cancel)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *okButton = buttons->addButton(QLatin1String(ok), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setDefault(true);
    buttons->addButton(QLatin1String(cancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

} // namespace

// The content is the text the division will enclose. It is kept here without being shown and goes
// unchanged to Layer() when Text() is called.
Tdlg_divContainer::Tdlg_divContainer(QWidget *parent, const QString &content)
    : QDialog(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("Tdlg_divContainer"));
    setWindowTitle(QStringLiteral("Layer"));
    edt_id = new QLineEdit(this);
    edt_id->setObjectName(QStringLiteral("edt_id"));
    cb_position = new QComboBox(this);
    cb_position->setObjectName(QStringLiteral("cb_position"));
    // The choices come from the class that also writes the layer, so what Text() reads back is one
    // of its own positions.
    for (const char *position : TPositionedElements::LayerPositions)
        cb_position->addItem(QLatin1String(position));
    // The box is not editable, so this selects a matching entry. Were "absolute" dropped from
    // LayerPositions, the first entry would stay selected instead.
    cb_position->setCurrentText(QStringLiteral("absolute"));
    edt_top = positionedNumber(this, "edt_top", 100, 10000);
    edt_left = positionedNumber(this, "edt_left", 100, 10000);
    edt_width = positionedNumber(this, "edt_width", 100, 10000);
    edt_height = positionedNumber(this, "edt_height", 100, 10000);
    // A plain line edit, unlike the four measures: it starts empty, and Text() passes on whatever
    // was typed.
    edt_index = new QLineEdit(this);
    edt_index->setObjectName(QStringLiteral("edt_index"));
    chk_escape = new QCheckBox(QStringLiteral("Escape double quotes"), this);
    chk_escape->setObjectName(QStringLiteral("chk_escape"));

    auto *layout = new QVBoxLayout(this);
    auto *header =
        new QLabel(QStringLiteral("Defines a block of content \"<div>\" in the document"), this);
    // The element's name is shown as it is written, not read as markup.
    header->setTextFormat(Qt::PlainText);
    layout->addWidget(header);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Id:"), edt_id);
    form->addRow(QStringLiteral("Position:"), cb_position);
    form->addRow(QStringLiteral("Top:"), edt_top);
    form->addRow(QStringLiteral("Left:"), edt_left);
    form->addRow(QStringLiteral("Width:"), edt_width);
    form->addRow(QStringLiteral("Height:"), edt_height);
    form->addRow(QStringLiteral("Z-Index:"), edt_index);
    layout->addLayout(form);
    layout->addWidget(chk_escape);
    positionedButtons(this, layout, "Ok", "Cancel");
    edt_id->setFocus();
}

// Reads the fields at the moment of the call, so it has to run while the dialog object still
// exists, after exec() has returned. The measures and the index travel as text, just as the fields
// hold them.
QString Tdlg_divContainer::Text() const
{
    TPositionedElements::TLayer layer;
    layer.Id = edt_id->text();
    layer.Position = cb_position->currentText();
    layer.Top = edt_top->text();
    layer.Left = edt_left->text();
    layer.Width = edt_width->text();
    layer.Height = edt_height->text();
    layer.ZIndex = edt_index->text();
    layer.Escape = chk_escape->isChecked();
    return TPositionedElements::Layer(layer, m_content);
}

TdlgiFrame::TdlgiFrame(QWidget *parent, const QString &documentFile)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TdlgiFrame"));
    setWindowTitle(QStringLiteral("iFrame"));
    auto *pages = new QTabWidget(this);
    // Made without a parent: addTab() below hands the page to the tab widget, which then owns it
    // together with its fields.
    auto *general = new QWidget;
    edt_url = new QLineEdit(general);
    edt_url->setObjectName(QStringLiteral("edt_url"));
    chk_fullpath = new QCheckBox(QStringLiteral(" Full path"), general);
    chk_fullpath->setObjectName(QStringLiteral("chk_fullpath"));
    auto *browse = new QToolButton(general);
    browse->setObjectName(QStringLiteral("btn_browse"));
    browse->setText(QStringLiteral("..."));
    edt_width = positionedNumber(general, "edt_width", 400, 10000);
    edt_height = positionedNumber(general, "edt_height", 400, 10000);
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(edt_url, 1);
    urlRow->addWidget(browse);
    auto *form = new QFormLayout(general);
    form->addRow(QStringLiteral("URL:"), urlRow);
    form->addRow(QString(), chk_fullpath);
    form->addRow(QStringLiteral("Width:"), edt_width);
    form->addRow(QStringLiteral("Height:"), edt_height);
    pages->addTab(general, QStringLiteral("General"));
    // The reference page of the element, in the desktop's browser.
    auto *help = new QLabel(QStringLiteral("<a href=\"https://www.w3.org/TR/html401/present/"
                                           "frames.html#h-16.5\">Inline frames: the IFRAME "
                                           "element</a>"),
                            this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setTextFormat(Qt::RichText);
    help->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(help);
    positionedButtons(this, layout, "Ok", "Cancel");
    // The document's name is captured by value, since the constructor's reference may be gone by
    // the time the button is clicked. The full-path box is read at the moment a file is chosen, so
    // ticking it afterwards leaves the address in the field as it is. An empty result keeps the
    // old address.
    connect(browse, &QToolButton::clicked, this, [this, documentFile] {
        const QString file = TDialogFilePicker::Ask(this, QStringLiteral("All Files (*)"));
        if (!file.isEmpty()) {
            edt_url->setText(
                ElementDialogText::FileAddress(file, documentFile, chk_fullpath->isChecked()));
        }
    });
    edt_url->setFocus();
}

// The full-path box plays no part here: it has already shaped the address when the file was
// chosen, and a typed address is passed on as it stands.
QString TdlgiFrame::Text() const
{
    return TPositionedElements::IFrame(edt_url->text(), edt_width->text(), edt_height->text());
}

Tdlg_openwindow::Tdlg_openwindow(QWidget *parent, const QString &documentFile)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tdlg_openwindow"));
    setWindowTitle(QStringLiteral("JavaScript - Window.Open()"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QComboBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEditable(true);
    // The empty entry comes first, so the field starts blank. The others are beginnings of
    // addresses, to be completed by typing in the editable box.
    Edit1->addItems({"", "http://", "file://", "ftp://", "gopher://", "https://",
                     "news:", "telnet:", "wais:", "mailto:"});
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setText(QStringLiteral("..."));
    auto *options = new QGroupBox(QStringLiteral(" Options: "), this);
    auto *grid = new QGridLayout(options);
    // The place in this list is the link to the written feature: box i stands for
    // WindowFeatures[i] in Text(). The captions, the count of 8 in both loops and that table have
    // to change together.
    const char *const captions[] = {"Toolbar",    "Menubar",    "Status Bar", "Directories",
                                    "Scrollbars", "Resizeable", "Location",   "Copy History"};
    for (int i = 0; i < 8; ++i) {
        auto *box = new QCheckBox(QLatin1String(captions[i]), options);
        box->setObjectName(QStringLiteral("chk_option%1").arg(i));
        // Two boxes to a row: box 5 goes to row 5 / 2 = 2 and column 5 % 2 = 1. The eight boxes
        // fill rows 0 to 3, which is why the width and height fields start at row 4.
        grid->addWidget(box, i / 2, i % 2);
        Options << box;
    }
    // The toolbar feature is always on.
    Options.first()->setChecked(true);
    // A disabled box still reports its tick, so Text() includes this feature although the user
    // cannot clear it.
    Options.first()->setEnabled(false);
    sEdit1 = positionedNumber(options, "sEdit1", 400, 1000);
    sEdit2 = positionedNumber(options, "sEdit2", 400, 1000);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), options), 4, 0);
    grid->addWidget(sEdit1, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height:"), options), 5, 0);
    grid->addWidget(sEdit2, 5, 1);

    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(Edit1, 1);
    urlRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), Edit2);
    form->addRow(QStringLiteral("URL:"), urlRow);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(options);
    positionedButtons(this, layout, "&Ok", "&Cancel");
    // Without a full-path box: the address relative to the document, as a page links.
    connect(browse, &QToolButton::clicked, this, [this, documentFile] {
        // An empty result keeps the address already entered. On an editable box setCurrentText()
        // only fills the edit field and adds no entry to the list.
        const QString file = TDialogFilePicker::Ask(this, QStringLiteral("All Files (*)"));
        if (!file.isEmpty())
            Edit1->setCurrentText(ElementDialogText::FileAddress(file, documentFile, false));
    });
    Edit2->setFocus();
}

QString Tdlg_openwindow::Text() const
{
    // Every feature keeps its own index, and the strings of unticked boxes stay empty. With only
    // boxes 0 and 4 ticked, features[0] and features[4] are filled and the other six are not.
    QString features[8];
    for (int i = 0; i < 8; ++i)
        if (Options.at(i)->isChecked())
            features[i] = QLatin1String(TPositionedElements::WindowFeatures[i]);
    return TPositionedElements::WindowOpen(Edit1->currentText(), Edit2->text(), features,
                                           sEdit1->text(), sEdit2->text());
}
