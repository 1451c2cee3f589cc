#include "codeinsight/ui/frmglobalcodefilter.h"

#include "codeinsight/globalcodefilter.h"
#include "codeinsight/ui/codecompletionimages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

std::function<void(TfrmGlobalCodeFilter &)> TfrmGlobalCodeFilter::ScriptedRun;

namespace {

QCheckBox *NewKindBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox *NewSearchBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

} // namespace

TfrmGlobalCodeFilter::TfrmGlobalCodeFilter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGlobalCodeFilter"));
    setWindowTitle(QStringLiteral("Go to Declaration"));
    setMinimumWidth(540);
    resize(640, 480);

    Filter = NewSearchBox(this, "Filter");
    FileFilter = NewSearchBox(this, "FileFilter");
    auto *lblSearch = new QLabel(QStringLiteral("Search:"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setBuddy(Filter);
    auto *lblFilename = new QLabel(QStringLiteral("Filename:"), this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    lblFilename->setBuddy(FileFilter);

    auto *gbFilter = new QGroupBox(QStringLiteral(" Filter "), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    cbFunctions = NewKindBox(gbFilter, "cbFunctions", QStringLiteral("PHP Functions"));
    cbClasses = NewKindBox(gbFilter, "cbClasses", QStringLiteral("PHP Classes"));
    cbConstants = NewKindBox(gbFilter, "cbConstants", QStringLiteral("PHP Constants"));
    cbVariables = NewKindBox(gbFilter, "cbVariables", QStringLiteral("PHP Variables"));
    cbPHPNamespaces = NewKindBox(gbFilter, "cbPHPNamespaces", QStringLiteral("PHP Namespaces"));
    cbJavaScript = NewKindBox(gbFilter, "cbJavaScript", QStringLiteral("JavaScript"));
    cbCSS = NewKindBox(gbFilter, "cbCSS", QStringLiteral("CSS"));
    auto *boxes = new QGridLayout(gbFilter);
    const QList<QCheckBox *> all = Boxes();
    for (int i = 0; i < all.size(); ++i)
        boxes->addWidget(all.at(i), i / 4, i % 4);

    auto *lblItems = new QLabel(QStringLiteral("Items:"), this);
    lblItems->setObjectName(QStringLiteral("lblItems"));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    VST = new QTreeWidget(this);
    VST->setObjectName(QStringLiteral("VST"));
    VST->setAccessibleName(QStringLiteral("Declarations"));
    VST->setRootIsDecorated(false);
    VST->setUniformRowHeights(true);
    VST->setColumnCount(3);
    VST->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("File"), QStringLiteral("Type")});
    // Long paths keep their ends: the folder's start and the file name.
    VST->setTextElideMode(Qt::ElideMiddle);
    VST->header()->setSectionsClickable(true);
    VST->header()->setStretchLastSection(false);
    VST->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblHint = new QLabel(
        QStringLiteral("Loading the project is still in progress, so not all items are included "
                       "here."),
        this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblHint->hide();

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClear = new QPushButton(QStringLiteral("Reset"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));

    auto *top = new QGridLayout;
    top->addWidget(lblSearch, 0, 0);
    top->addWidget(Filter, 0, 1);
    top->addWidget(lblFilename, 1, 0);
    top->addWidget(FileFilter, 1, 1);
    auto *itemsRow = new QHBoxLayout;
    itemsRow->addWidget(lblItems);
    itemsRow->addStretch();
    itemsRow->addWidget(lblCount);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbFilter);
    layout->addLayout(itemsRow);
    layout->addWidget(VST, 1);
    layout->addWidget(lblFile);
    layout->addWidget(lblHint);
    layout->addLayout(buttons);

    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, windowTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClear, &QPushButton::clicked, this, [this] { ResetHistory(); });
    connect(Filter, &QComboBox::editTextChanged, this, [this] { RebuildList(); });
    connect(FileFilter, &QComboBox::editTextChanged, this, [this] { RebuildList(); });
    for (QCheckBox *box : all)
        connect(box, &QCheckBox::clicked, this, [this] { BoxClicked(); });
    connect(VST, &QTreeWidget::currentItemChanged, this, [this] { FocusChanged(); });
    connect(VST, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (VST->currentItem())
            accept();
    });
    connect(VST->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    for (QComboBox *box : {Filter, FileFilter}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
}

QList<QCheckBox *> TfrmGlobalCodeFilter::Boxes() const
{
    // In the order of the filter bits.
    return {cbFunctions, cbClasses, cbConstants, cbVariables, cbPHPNamespaces, cbJavaScript, cbCSS};
}

QStringList TfrmGlobalCodeFilter::History() const
{
    QStringList history;
    for (int i = 0; i < Filter->count(); ++i)
        history << Filter->itemText(i);
    return history;
}

void TfrmGlobalCodeFilter::SetHistory(const QStringList &history)
{
    const QString text = Filter->currentText();
    Filter->clear();
    Filter->addItems(history);
    Filter->setEditText(text);
}

void TfrmGlobalCodeFilter::SetSearchText(const QString &text)
{
    Filter->setEditText(text);
}

bool TfrmGlobalCodeFilter::Execute(uint8_t flags, const QString &fileName,
                                   const QList<TCodeDeclaration> &items, TCodeDeclaration &chosen)
{
    m_ready = false;
    m_flags = flags;
    m_items = items;
    const QString search = Filter->currentText();
    FileFilter->clear();
    FileFilter->addItems(TGlobalCodeFilter::FileNames(items));
    FileFilter->setEditText(fileName);
    Filter->setEditText(search);
    const QList<QCheckBox *> boxes = Boxes();
    for (int bit = 0; bit < boxes.size(); ++bit) {
        const bool on = flags & (1u << bit);
        boxes.at(bit)->setChecked(on);
        // A kind that was not asked for cannot be switched on.
        boxes.at(bit)->setEnabled(on);
    }
    m_ready = true;
    RebuildList();
    if (!fileName.isEmpty())
        FileFilter->setEnabled(false);
    lblHint->setVisible(!ProjectLoaded && fileName.isEmpty());
    Filter->setFocus();
    Filter->lineEdit()->selectAll();

    int result;
    if (ScriptedRun) {
        setResult(QDialog::Rejected);
        ScriptedRun(*this);
        result = this->result();
    } else {
        result = exec();
    }
    RememberSearch();
    const int focused = FocusedItem();
    const bool ok = result == QDialog::Accepted && focused >= 0;
    if (ok)
        chosen = m_items.at(focused);
    VST->clear();
    m_items.clear();
    return ok;
}

void TfrmGlobalCodeFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!ProjectLoaded)
        lblHint->show();
}

void TfrmGlobalCodeFilter::BoxClicked()
{
    if (!m_ready)
        return;
    uint8_t flags = 0;
    const QList<QCheckBox *> boxes = Boxes();
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (boxes.at(bit)->isChecked())
            flags |= uint8_t(1u << bit);
    }
    m_flags = flags;
    RebuildList();
}

void TfrmGlobalCodeFilter::RebuildList()
{
    if (!m_ready)
        return;
    VST->clear();
    QList<int> rows =
        TGlobalCodeFilter::Rows(m_items, m_flags, Filter->currentText(), FileFilter->currentText());
    if (m_sortColumn >= 0) {
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
            const int order =
                TGlobalCodeFilter::Compare(m_items.at(a), m_items.at(b), m_sortColumn);
            return m_sortDescending ? order > 0 : order < 0;
        });
    }
    QList<QTreeWidgetItem *> made;
    made.reserve(rows.size());
    for (int index : std::as_const(rows)) {
        const TCodeDeclaration &item = m_items.at(index);
        auto *row = new QTreeWidgetItem;
        row->setText(0, TGlobalCodeFilter::DisplayName(item));
        row->setIcon(0, TCodeCompletionImages::Icon(TGlobalCodeFilter::ImageIndex(item.Kind)));
        row->setText(1, item.FileName);
        row->setToolTip(1, item.FileName);
        row->setText(2, TGlobalCodeFilter::KindText(item.Kind));
        row->setData(0, Qt::UserRole, index);
        made << row;
    }
    VST->addTopLevelItems(made);
    if (!made.isEmpty()) {
        VST->setCurrentItem(made.first());
        made.first()->setSelected(true);
        VST->scrollToItem(made.first());
    }
    lblCount->setText(QStringLiteral("%1/%2").arg(rows.size()).arg(m_items.size()));
    FocusChanged();
}

QList<int> TfrmGlobalCodeFilter::RowItems() const
{
    QList<int> rows;
    for (int i = 0; i < VST->topLevelItemCount(); ++i)
        rows << VST->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return rows;
}

int TfrmGlobalCodeFilter::FocusedItem() const
{
    const QTreeWidgetItem *row = VST->currentItem();
    return row ? row->data(0, Qt::UserRole).toInt() : -1;
}

void TfrmGlobalCodeFilter::FocusChanged()
{
    const int focused = FocusedItem();
    lblFile->setText(focused >= 0 && focused < m_items.size()
                         ? TGlobalCodeFilter::LocationText(m_items.at(focused))
                         : QString());
}

void TfrmGlobalCodeFilter::SortByColumn(int column)
{
    if (column == m_sortColumn) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortColumn = column;
        m_sortDescending = false;
    }
    const int focused = FocusedItem();
    RebuildList();
    // The focused item stays focused.
    for (int i = 0; i < VST->topLevelItemCount(); ++i) {
        if (VST->topLevelItem(i)->data(0, Qt::UserRole).toInt() == focused) {
            VST->setCurrentItem(VST->topLevelItem(i));
            break;
        }
    }
}

void TfrmGlobalCodeFilter::RememberSearch()
{
    const QString text = Filter->currentText();
    if (text.isEmpty())
        return;
    QStringList history = History();
    history.removeAll(text);
    history.prepend(text);
    SetHistory(history);
    Filter->setEditText(text);
}

void TfrmGlobalCodeFilter::ResetHistory()
{
    if (!AskYesNo(QStringLiteral("You are about to reset the search history for declarations, "
                                 "do you wish to continue?")))
        return;
    Filter->clear();
    Filter->setEditText(QString());
}

bool TfrmGlobalCodeFilter::MoveFocus(int key)
{
    const int count = VST->topLevelItemCount();
    QTreeWidgetItem *current = VST->currentItem();
    if (!current || count == 0)
        return false;
    const int at = VST->indexOfTopLevelItem(current);
    const int rowHeight = std::max(1, VST->visualItemRect(current).height());
    const int page = VST->viewport()->height() / rowHeight + 1;
    int target = at;
    switch (key) {
    case Qt::Key_PageUp:
        target = std::max(0, at - page);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_PageDown:
        target = std::min(count - 1, at + page);
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Up:
        target = std::max(0, at - 1);
        break;
    case Qt::Key_Down:
        target = std::min(count - 1, at + 1);
        break;
    default:
        return false;
    }
    QTreeWidgetItem *row = VST->topLevelItem(target);
    VST->setCurrentItem(row);
    VST->scrollToItem(row);
    return true;
}

bool TfrmGlobalCodeFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
            MoveFocus(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
