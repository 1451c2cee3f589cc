/*
 * Offers the current moment in six formats, or a date from a picker, and writes the chosen text
 * through the insertion channel. The two radio buttons decide which source counts and which of the
 * two widgets is enabled. fill() shows Texts(now()) in the list, and insertAndClose() makes the
 * text again from the row number, so both rely on Texts() keeping one order.
 */
#include "authoring/ui/datetimedialog.h"

#include "authoring/api/iinsertionchannel.h"
#include "base/datetexts.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::function<QDateTime()> TDateTimeDialog::Clock;

QDateTime TDateTimeDialog::now()
{
    return Clock ? Clock() : QDateTime::currentDateTime();
}

QStringList TDateTimeDialog::Texts(const QDateTime &at)
{
    return {DayMonthYearText(at), LongDateText(at), MonthYearText(at),
            DateText(at),         TimeText(at),     DateTimeText(at)};
}

TDateTimeDialog::TDateTimeDialog(IInsertionChannel *channel, QWidget *parent)
    : QDialog(parent)
    , m_channel(channel)
    , m_list(new QListWidget(this))
    , m_date(new QRadioButton(QStringLiteral("Date"), this))
    , m_dateTime(new QRadioButton(QStringLiteral("Date + Time"), this))
    , m_picker(new QDateEdit(this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(QStringLiteral("dlg_datetime"));
    setWindowTitle(QStringLiteral("Date and Time"));
    // The dialog deletes itself once closed, so it has to be created with new and not on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list->setObjectName(QStringLiteral("ListboxDateTime"));
    m_list->setAccessibleName(QStringLiteral("Formats"));
    m_date->setObjectName(QStringLiteral("rd_date"));
    m_dateTime->setObjectName(QStringLiteral("rd_datetime"));
    m_picker->setObjectName(QStringLiteral("DateTimePicker1"));
    m_picker->setCalendarPopup(true);
    m_picker->setDate(now().date());
    // The toggled handler is connected further down, so the states belonging to "Date + Time" are
    // set by hand: the picker is off here, and OK stays off until a row is chosen.
    m_picker->setEnabled(false);
    m_dateTime->setChecked(true);
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    auto *update = new QPushButton(QStringLiteral("&Update"), this);
    update->setObjectName(QStringLiteral("btnUpdate"));
    // A focused auto-default button would take the Enter key in place of OK.
    update->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);

    auto *format = new QGroupBox(QStringLiteral(" Format "), this);
    auto *formatLayout = new QHBoxLayout(format);
    formatLayout->addWidget(m_date);
    formatLayout->addWidget(m_dateTime);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(format);
    layout->addWidget(m_picker);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    fill();
    connect(m_date, &QRadioButton::toggled, this, [this](bool on) {
        m_picker->setEnabled(on);
        m_list->setEnabled(!on);
        // A picked date needs no entry of the list.
        const QListWidgetItem *item = m_list->currentItem();
        // Back in "Date + Time", OK needs a selected row; a list can have a current item that is
        // not selected.
        m_ok->setEnabled(on || (item && item->isSelected()));
    });
    connect(update, &QPushButton::clicked, this, &TDateTimeDialog::fill);
    connect(m_list, &QListWidget::itemClicked, this, [this] { m_ok->setEnabled(true); });
    connect(m_list, &QListWidget::itemActivated, this, &TDateTimeDialog::insertAndClose);
    connect(m_ok, &QPushButton::clicked, this, &TDateTimeDialog::insertAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
}

void TDateTimeDialog::fill()
{
    // clear() drops the current row, so it is read first. With row 2 current, the new text in row
    // 2 is selected again; with -1 nothing is.
    const int row = m_list->currentRow();
    m_list->clear();
    m_list->addItems(Texts(now()));
    if (row >= 0)
        m_list->setCurrentRow(row);
}

void TDateTimeDialog::insertAndClose()
{
    // One Enter press in the list can both activate the row and reach the default OK button; the
    // flag keeps the text from being inserted twice.
    if (m_inserted)
        return;
    QString text;
    if (m_date->isChecked()) {
        // DateText() takes a moment, so the picked day is passed as its start.
        text = DateText(m_picker->date().startOfDay());
    } else {
        const int row = m_list->currentRow();
        if (row < 0 || !m_list->currentItem()->isSelected())
            return;
        // The moment of OK, not of opening.
        text = Texts(now()).value(row);
    }
    // Set before the insertion, so that a second call arriving during it already returns at the
    // top. Without a channel the dialog still closes as accepted.
    m_inserted = true;
    if (m_channel)
        m_channel->MemoInsert(text);
    accept();
}
