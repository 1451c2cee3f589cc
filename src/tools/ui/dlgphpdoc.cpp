/*
 * Builds the wizard's widgets in code and keeps the Generate button in step with what has been
 * entered. Edits to the boxes, the list and the input choice lead to updateState(), which enables
 * the button from CanGenerate(). The dialog starts nothing itself: an accepted exec() tells the
 * caller to read the public widgets. Whether folders exist is asked of the disk at each check, so
 * the answer can change without any edit.
 */
#include "tools/ui/dlgphpdoc.h"

#include "platform/ui/folderpicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tdlg_phpdoc::Tdlg_phpdoc(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_phpdoc"));
    setWindowTitle(QStringLiteral("phpDocumentor Wizard"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edt_title = new QLineEdit(this);
    edt_title->setObjectName(QStringLiteral("edt_title"));
    form->addRow(QStringLiteral("Title:"), edt_title);
    layout->addLayout(form);

    auto *input = new QGroupBox(QStringLiteral(" Input "), this);
    auto *inputLayout = new QVBoxLayout(input);
    rb_input_files = new QRadioButton(QStringLiteral("Files"), input);
    rb_input_files->setObjectName(QStringLiteral("rb_input_files"));
    // Checked before the signals are connected further down, so no slot runs while later widgets
    // are still unmade; inputKindChanged() is called by hand at the end instead.
    rb_input_files->setChecked(true);
    inputLayout->addWidget(rb_input_files);
    auto *filesRow = new QHBoxLayout;
    lb_input_files = new QListWidget(input);
    lb_input_files->setObjectName(QStringLiteral("lb_input_files"));
    lb_input_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    filesRow->addWidget(lb_input_files);
    auto *fileButtons = new QVBoxLayout;
    btn_input_files = new QPushButton(QStringLiteral("Add..."), input);
    btn_input_files->setObjectName(QStringLiteral("btn_input_files"));
    btn_input_files_delete = new QPushButton(QStringLiteral("Remove"), input);
    btn_input_files_delete->setObjectName(QStringLiteral("btn_input_files_delete"));
    fileButtons->addWidget(btn_input_files);
    fileButtons->addWidget(btn_input_files_delete);
    fileButtons->addStretch();
    filesRow->addLayout(fileButtons);
    inputLayout->addLayout(filesRow);
    // Both radio buttons have the group box as parent, which makes them exclude each other without
    // a button group.
    rb_input_dir = new QRadioButton(QStringLiteral("Directory (recursive)"), input);
    rb_input_dir->setObjectName(QStringLiteral("rb_input_dir"));
    inputLayout->addWidget(rb_input_dir);
    auto *dirRow = new QHBoxLayout;
    edt_input_dir = new QLineEdit(input);
    edt_input_dir->setObjectName(QStringLiteral("edt_input_dir"));
    btn_input_dir = new QPushButton(QStringLiteral("..."), input);
    btn_input_dir->setObjectName(QStringLiteral("btn_input_dir"));
    dirRow->addWidget(edt_input_dir);
    dirRow->addWidget(btn_input_dir);
    inputLayout->addLayout(dirRow);
    layout->addWidget(input);

    auto *output = new QFormLayout;
    auto *outRow = new QHBoxLayout;
    edt_output_dir = new QLineEdit(this);
    edt_output_dir->setObjectName(QStringLiteral("edt_output_dir"));
    btn_output_dir = new QPushButton(QStringLiteral("..."), this);
    btn_output_dir->setObjectName(QStringLiteral("btn_output_dir"));
    outRow->addWidget(edt_output_dir);
    outRow->addWidget(btn_output_dir);
    output->addRow(QStringLiteral("Output Directory:"), outRow);
    cb_style = new QComboBox(this);
    cb_style->setObjectName(QStringLiteral("cb_style"));
    cb_style->setEditable(true);
    cb_style->addItems(
        {QStringLiteral("HTML:frames:default"), QStringLiteral("HTML:Smarty:default"),
         QStringLiteral("HTML:Smarty:HandS"), QStringLiteral("HTML:Smarty:PHP"),
         QStringLiteral("HTML:Smarty:default"), QStringLiteral("HTML:Smarty:default"),
         QStringLiteral("PDF:default:default"), QStringLiteral("CHM:default:default"),
         QStringLiteral("XML:DocBook/peardoc2:default")});
    // This changes only the shown text, not the selected entry. The code therefore reads
    // currentText(), which in an editable box is the text in its edit field, typed styles
    // included.
    cb_style->setEditText(QStringLiteral("HTML:Smarty:PHP"));
    output->addRow(QStringLiteral("Converter Style:"), cb_style);
    layout->addLayout(output);
    chk_open_output = new QCheckBox(QStringLiteral("Open Folder"), this);
    chk_open_output->setObjectName(QStringLiteral("chk_open_output"));
    chk_open_output->setChecked(true);
    layout->addWidget(chk_open_output);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("Generate"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // Checked again on the click, because a folder may have vanished from the disk since the
    // button was last enabled.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (CanGenerate())
            accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Switching the input toggles both buttons, so the slot runs twice. It reads only the present
    // state, so the repeat does no harm.
    connect(rb_input_files, &QRadioButton::toggled, this, &Tdlg_phpdoc::inputKindChanged);
    connect(rb_input_dir, &QRadioButton::toggled, this, &Tdlg_phpdoc::inputKindChanged);
    connect(edt_input_dir, &QLineEdit::textChanged, this, &Tdlg_phpdoc::updateState);
    connect(edt_output_dir, &QLineEdit::textChanged, this, &Tdlg_phpdoc::updateState);
    connect(cb_style, &QComboBox::editTextChanged, this, &Tdlg_phpdoc::updateState);
    // A cancelled chooser returns an empty list, which adds nothing.
    connect(btn_input_files, &QPushButton::clicked, this, [this] {
        AddFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), QString(),
                                               QStringLiteral("PHP files (*.php *.inc *.phtml);;"
                                                              "All files (*)")));
    });
    // Deleting a list item also takes it out of its list widget. No signal of the list is
    // connected, so the button state has to be refreshed here.
    connect(btn_input_files_delete, &QPushButton::clicked, this, [this] {
        qDeleteAll(lb_input_files->selectedItems());
        updateState();
    });
    connect(btn_input_dir, &QPushButton::clicked, this, [this] { chooseFolder(edt_input_dir); });
    connect(btn_output_dir, &QPushButton::clicked, this, [this] { chooseFolder(edt_output_dir); });
    // Sets the first enabled state of both input rows and of the button. It also moves the focus
    // to the file list, so the title box must take the focus after it.
    inputKindChanged();
    edt_title->setFocus();
}

// Paths are added as given, and a file added twice is listed twice.
void Tdlg_phpdoc::AddFiles(const QStringList &files)
{
    lb_input_files->addItems(files);
    updateState();
}

// Only the chosen kind of input counts: with "Files" checked and an empty list the answer is
// false, even if the directory box names a valid folder.
bool Tdlg_phpdoc::CanGenerate() const
{
    if (cb_style->currentText().isEmpty())
        return false;
    if (rb_input_files->isChecked() ? lb_input_files->count() == 0
                                    : !QFileInfo(edt_input_dir->text()).isDir())
        return false;
    return !edt_output_dir->text().isEmpty() && QFileInfo(edt_output_dir->text()).isDir();
}

void Tdlg_phpdoc::updateState()
{
    btnOk->setEnabled(CanGenerate());
}

// Enables the widgets of the chosen input and disables the other row, whose contents stay for a
// switch back. Enabling comes before setFocus(), since a disabled widget does not take the focus.
void Tdlg_phpdoc::inputKindChanged()
{
    const bool files = rb_input_files->isChecked();
    lb_input_files->setEnabled(files);
    btn_input_files->setEnabled(files);
    btn_input_files_delete->setEnabled(files);
    edt_input_dir->setEnabled(!files);
    btn_input_dir->setEnabled(!files);
    if (files)
        lb_input_files->setFocus();
    else
        edt_input_dir->setFocus();
    updateState();
}

// The box's text goes in as the starting value, and the box changes only if the picker reports a
// choice. A closing slash is added once: "/src" becomes "/src/", while "/" stays as it is. For the
// two folder boxes setText() refreshes the button through textChanged.
void Tdlg_phpdoc::chooseFolder(QLineEdit *box)
{
    QString chosen = box->text();
    if (BrowseForFolder(this, QStringLiteral("Directory"), QString(), chosen))
        box->setText(chosen.endsWith(u'/') ? chosen : chosen + u'/');
}
