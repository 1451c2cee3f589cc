#include "platform/ui/fieldlabels.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The name a screen reader gives the field: its own, or the label that names it.
QString spokenName(QWidget *field)
{
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    if (!iface)
        return {};
    for (const auto &relation : iface->relations(QAccessible::Label))
        if (auto *label = qobject_cast<QLabel *>(relation.first->object()))
            return label->text();
    return {};
}

} // namespace

// Each caption label names the field it stands beside, in the layouts dialogs
// are built of; labels that caption nothing, and fields named already, stay as
// they are.
TEST(FieldLabels, CaptionsNameTheFieldsBesideThem)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);

    // A row: caption, field, browse button.
    auto *row = new QHBoxLayout;
    auto *file = new QLineEdit;
    row->addWidget(new QLabel(QStringLiteral("File")));
    row->addWidget(file, 1);
    row->addWidget(new QToolButton);
    layout->addLayout(row);

    // A column: caption above its list.
    auto *fonts = new QComboBox;
    layout->addWidget(new QLabel(QStringLiteral("Font:")));
    layout->addWidget(fonts);

    // A form row whose field is a box holding an edit and a button: the form
    // makes the box the buddy, which a screen reader cannot read, and a label
    // names only its siblings, so the edit takes the caption as its name.
    auto *form = new QFormLayout;
    auto *box = new QWidget;
    auto *path = new QLineEdit(box);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->addWidget(path);
    boxRow->addWidget(new QToolButton(box));
    form->addRow(QStringLiteral("Path:"), box);
    // A form row of a caption and a nested row.
    auto *nested = new QHBoxLayout;
    auto *size = new QSpinBox;
    nested->addWidget(size);
    form->addRow(new QLabel(QStringLiteral("Size:")), nested);
    layout->addLayout(form);

    // A grid: caption left of its field.
    auto *grid = new QGridLayout;
    auto *width = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Width:")), 0, 0);
    grid->addWidget(width, 0, 1);
    layout->addLayout(grid);

    // A caption followed by a check box (which names itself), a caption followed
    // by another label, and a field that has its own name.
    auto *check = new QCheckBox(QStringLiteral("Escape"));
    auto *named = new QLineEdit;
    named->setAccessibleName(QStringLiteral("Title"));
    auto *note = new QLabel(QStringLiteral("Example: php.ini"));
    auto *tail = new QLabel(QStringLiteral("Options"));
    layout->addWidget(note);
    layout->addWidget(check);
    layout->addWidget(tail);
    layout->addWidget(new QLabel(QStringLiteral("More")));
    auto *preLabel = new QLabel(QStringLiteral("Name"));
    layout->addWidget(preLabel);
    layout->addWidget(named);

    dialog.show();
    ASSERT_EQ(spokenName(file), QString());

    FieldLabels::LabelFields(&dialog);

    struct Case
    {
        QWidget *field;
        const char *name;
    };
    const Case cases[] = {
        {file, "File"}, {fonts, "Font:"}, {path, "Path"}, {size, "Size:"}, {width, "Width:"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spokenName(c.field), QLatin1String(c.name)) << c.name;
    EXPECT_EQ(note->buddy(), nullptr);
    EXPECT_EQ(tail->buddy(), nullptr);
    EXPECT_EQ(preLabel->buddy(), nullptr) << "the field has a name of its own";
    EXPECT_EQ(named->accessibleName(), QStringLiteral("Title"));
}

// Every dialog gets its fields named when it first shows.
TEST(FieldLabels, EveryDialogIsLabelledWhenShown)
{
    FieldLabels::LabelEveryDialog(qApp);
    FieldLabels::LabelEveryDialog(qApp); // once is enough
    QDialog dialog;
    auto *row = new QHBoxLayout(&dialog);
    auto *url = new QLineEdit;
    row->addWidget(new QLabel(QStringLiteral("URL:")));
    row->addWidget(url);
    EXPECT_EQ(spokenName(url), QString());
    dialog.show();
    EXPECT_EQ(spokenName(url), QStringLiteral("URL:"));
}
