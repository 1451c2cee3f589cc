/*
 * Builds one dialog in three variants and turns its state into the text of a style-sheet link or
 * rule. The kind given to the constructor decides which widgets exist: the media rule has no
 * address row or escape box, the link has no media boxes. The member pointers of absent widgets
 * stay null, so the code tests the kind or the pointer before using them. Text and CheckedMedia
 * read the widgets as they stand when called.
 */
#include "authoring/ui/dlgstylesheet.h"

#include "authoring/elementdialogtext.h"
#include "authoring/stylesheetrules.h"
#include "authoring/ui/dialogfilepicker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TDlgStyleSheet::TDlgStyleSheet(QWidget *parent, TKind kind, const QString &documentFile)
    : QDialog(parent)
    , m_kind(kind)
    , m_documentFile(documentFile)
{
    // Both tables are indexed by the enum value, so their order must follow TKind: ImportRule is 1
    // and gives "Tdlg_cssimportrule" and "Import Rule".
    static const char *const names[] = {"Tdlg_cssimport", "Tdlg_cssimportrule",
                                        "Tdlg_cssmediarule"};
    static const char *const captions[] = {"Link to Style", "Import Rule", "Media Rule"};
    setObjectName(QLatin1String(names[kind]));
    setWindowTitle(QLatin1String(captions[kind]));
    auto *layout = new QVBoxLayout(this);

    if (kind != MediaRule) {
        edt_url = new QLineEdit(this);
        edt_url->setObjectName(QStringLiteral("edt_url"));
        auto *browse = new QToolButton(this);
        browse->setObjectName(QStringLiteral("btnBrowse"));
        browse->setText(QStringLiteral("..."));
        CheckboxFullpath = new QCheckBox(QStringLiteral(" Full path"), this);
        CheckboxFullpath->setObjectName(QStringLiteral("CheckboxFullpath"));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("File"), this));
        row->addWidget(edt_url, 1);
        row->addWidget(browse);
        layout->addLayout(row);
        layout->addWidget(CheckboxFullpath);
        connect(browse, &QToolButton::clicked, this, &TDlgStyleSheet::browseClick);
    }
    if (kind != Link) {
        auto *types = new QGroupBox(QStringLiteral(" Types "), this);
        auto *grid = new QGridLayout(types);
        const QStringList &media = TStyleSheetRules::MediaTypes();
        for (int i = 0; i < media.size(); ++i) {
            // The caption is also the value: CheckedMedia reads the media type back from the box's
            // text.
            auto *box = new QCheckBox(media.at(i), types);
            box->setObjectName(QLatin1String("chk_") + media.at(i));
            // Five boxes to a row: the eighth type, i = 7, lands in row 1, column 2.
            grid->addWidget(box, i / 5, i % 5);
            MediaBoxes << box;
        }
        layout->addWidget(types);
    }
    if (kind != MediaRule) {
        chk_escape = new QCheckBox(QStringLiteral("Escape double quotes \""), this);
        chk_escape->setObjectName(QStringLiteral("chk_escape"));
        layout->addWidget(chk_escape);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (edt_url)
        edt_url->setFocus();
}

void TDlgStyleSheet::browseClick()
{
    const QString file = TDialogFilePicker::Ask(this, QStringLiteral("CSS (*.css);;All Files (*)"));
    // An address the browser finds the sheet by: encoded, and from the document's folder.
    if (!file.isEmpty()) {
        // The full-path box counts only at this moment; ticking it later leaves the address as it
        // is.
        edt_url->setText(
            ElementDialogText::FileAddress(file, m_documentFile, CheckboxFullpath->isChecked()));
    }
}

QStringList TDlgStyleSheet::CheckedMedia() const
{
    QStringList media;
    // The result follows the order of the boxes, not of the clicks, and is empty when none is
    // checked.
    for (QCheckBox *box : MediaBoxes)
        if (box->isChecked())
            media << box->text();
    return media;
}

QString TDlgStyleSheet::Text(bool xhtml, const QString &lineBreak) const
{
    switch (m_kind) {
    case Link:
        return TStyleSheetRules::Link(edt_url->text(), xhtml, chk_escape->isChecked());
    case ImportRule:
        return TStyleSheetRules::ImportRule(edt_url->text(), CheckedMedia(),
                                            chk_escape->isChecked());
    // This kind has neither address field nor escape box, so it must not reach the calls above
    // that read them.
    case MediaRule:
        break;
    }
    return TStyleSheetRules::MediaRule(CheckedMedia(), lineBreak);
}
