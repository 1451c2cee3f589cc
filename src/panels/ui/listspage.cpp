#include "panels/ui/listspage.h"

#include "base/safefile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TListsPage::TListsPage(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    const bool complete = kind == Kind::AutoComplete;
    setObjectName(complete ? QStringLiteral("AutoCompletePage")
                           : QStringLiteral("AutoCorrectPage"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(complete ? QStringLiteral("lstAutoComplete")
                                    : QStringLiteral("lstAutoCorrect"));
    m_table->setAccessibleName(complete ? QStringLiteral("Auto completions")
                                        : QStringLiteral("Auto corrections"));
    m_table->setHorizontalHeaderLabels(
        complete ? QStringList{QStringLiteral("Name"), QStringLiteral("Result")}
                 : QStringList{QStringLiteral("Original"), QStringLiteral("Correction")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("btnDelete"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem);
        m_table->setItem(row, 1, new QTableWidgetItem);
        m_table->setCurrentCell(row, 0);
        emit Edited();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0) {
            m_table->removeRow(m_table->currentRow());
            emit Edited();
        }
    });
    connect(m_table, &QTableWidget::itemChanged, this, [this] {
        if (m_loaded)
            emit Edited();
    });
}

bool TListsPage::Load(const QString &settingsFolder)
{
    if (m_loaded)
        return !m_damaged;
    const bool complete = m_kind == Kind::AutoComplete;
    m_path = QDir(settingsFolder)
                 .filePath(complete ? QStringLiteral("autocomplete.xml")
                                    : QStringLiteral("AutoCorrect.dat"));
    CompletionLists::TPairs pairs;
    const bool ok = complete ? CompletionLists::LoadAutoComplete(m_path, pairs)
                             : CompletionLists::LoadAutoCorrect(m_path, pairs);
    m_damaged = !ok;
    if (m_damaged) {
        // The damaged file goes aside as ".bak", whole; the list starts empty and
        // OK writes a new file. Where it cannot be moved it is left alone.
        m_keptAs = TSafeFile::keepDamaged(m_path);
        m_damaged = m_keptAs.isEmpty();
        pairs.clear();
    }
    SetPairs(pairs);
    m_loaded = true;
    return ok;
}

bool TListsPage::Save(QString &error)
{
    // A damaged file is never saved over with what little was read of it.
    if (!m_loaded || m_damaged)
        return true;
    return m_kind == Kind::AutoComplete ? CompletionLists::SaveAutoComplete(m_path, Pairs(), error)
                                        : CompletionLists::SaveAutoCorrect(m_path, Pairs(), error);
}

CompletionLists::TPairs TListsPage::Pairs() const
{
    CompletionLists::TPairs pairs;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *name = m_table->item(row, 0);
        const QTableWidgetItem *text = m_table->item(row, 1);
        if (name && !name->text().isEmpty())
            pairs.append({name->text(), text ? text->text() : QString()});
    }
    return pairs;
}

void TListsPage::SetPairs(const CompletionLists::TPairs &pairs)
{
    const bool wasLoaded = m_loaded;
    m_loaded = false; // no Edited while filling
    m_table->setRowCount(0);
    for (const auto &[name, text] : pairs) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(name));
        m_table->setItem(row, 1, new QTableWidgetItem(text));
    }
    m_loaded = wasLoaded;
}
