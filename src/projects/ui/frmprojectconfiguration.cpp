/*
 * Shows the projects of a model as a list, with buttons to change, order, open and close them. The
 * list is only a picture of the model: a button changes the model first, then fill rebuilds the
 * list from it and selects a row by number. List rows and model rows therefore have to keep the
 * same order, also after a drag. Creating and editing are left to the OnNewProject and
 * OnEditProject callbacks, whose true result means the change was accepted.
 */
#include "projects/ui/frmprojectconfiguration.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProjectConfiguration::TfrmProjectConfiguration(TProjectManagerModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("frmProjectConfiguration"));
    setWindowTitle(QStringLiteral("Project Manager"));
    // Only Yes gives true, so closing the box in another way deletes nothing.
    ConfirmDelete = [this] {
        return MessageBox::Show(QMessageBox::Question,
                                QStringLiteral("Are you sure you wish to delete this item?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                this) == QMessageBox::Yes;
    };
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Projects:"), this));
    lbProjects = new QListWidget(this);
    lbProjects->setObjectName(QStringLiteral("lbProjects"));
    lbProjects->setAccessibleName(QStringLiteral("Projects"));
    lbProjects->setDragDropMode(QAbstractItemView::InternalMove);
    left->addWidget(lbProjects);
    layout->addLayout(left, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter could then set off a
        // button the user didn't mean.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnNew = button(QStringLiteral("New"), "btnNew");
    btnEdit = button(QStringLiteral("Edit"), "btnEdit");
    btnDelete = button(QStringLiteral("Delete"), "btnDelete");
    btnDuplicate = button(QStringLiteral("Duplicate"), "btnDuplicate");
    btnSort = button(QStringLiteral("Sort"), "btnSort");
    btnMoveUp = button(QStringLiteral("Move up"), "btnMoveUp");
    btnMoveDown = button(QStringLiteral("Move down"), "btnMoveDown");
    buttons->addSpacing(12);
    btnOpenProject = button(QStringLiteral("Open project"), "btnOpenProject");
    btnCloseProject = button(QStringLiteral("Close project"), "btnCloseProject");
    buttons->addStretch();
    btnOk = button(QStringLiteral("OK"), "btnOk");
    btnCancel = button(QStringLiteral("Cancel"), "btnCancel");
    layout->addLayout(buttons);
    // As large as its list and buttons need (the list scrolls): the window manager gives
    // it no resize handle.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnNew, &QPushButton::clicked, this, [this] {
        TXMLProjectType *p = m_model.NewProject();
        // The project joins the list only after the callback returned true. It is expected as the
        // last row, so with three projects before, row 3 is selected.
        if (OnNewProject && OnNewProject(p)) {
            m_model.AcceptNew(p);
            fill(m_model.RowCount() - 1);
        }
    });
    connect(btnEdit, &QPushButton::clicked, this, [this] {
        const int row = lbProjects->currentRow();
        // A missing row or callback ends the test before the callback runs. The list is filled
        // again because the edit may have changed the caption.
        if (TXMLProjectType *p = m_model.ProjectOfRow(row); p && OnEditProject && OnEditProject(p))
            fill(row);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        const int row = lbProjects->currentRow();
        if (row >= 0 && ConfirmDelete()) {
            m_model.Delete(row);
            // The selection stays at the same place, or moves up when the last row went: deleting
            // row 2 of three gives min(2, 1) = 1. Deleting the only row gives -1, which selects
            // nothing.
            fill(std::min(row, m_model.RowCount() - 1));
        }
    });
    connect(btnDuplicate, &QPushButton::clicked, this,
            [this] { fill(m_model.Duplicate(lbProjects->currentRow())); });
    connect(btnSort, &QPushButton::clicked, this, [this] {
        m_model.Sort();
        // Sorting moves the projects to other rows, so the old row number is dropped and nothing
        // stays selected.
        fill(-1);
    });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] {
        const int row = lbProjects->currentRow();
        // No check for the top is made here; updateButtons keeps this button disabled on row 0, as
        // it does Move down on the last row.
        m_model.Move(row, row - 1);
        fill(row - 1);
    });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] {
        const int row = lbProjects->currentRow();
        m_model.Move(row, row + 1);
        fill(row + 1);
    });
    connect(btnOpenProject, &QPushButton::clicked, this, [this] {
        // The row must be chosen before ChooseOk, the same call the OK button makes, takes effect.
        m_model.ChooseOpen(lbProjects->currentRow());
        m_model.ChooseOk();
        accept();
    });
    connect(btnCloseProject, &QPushButton::clicked, this, [this] {
        m_model.ChooseClose();
        accept();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        m_model.ChooseOk();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbProjects, &QListWidget::currentRowChanged, this,
            &TfrmProjectConfiguration::updateButtons);
    // Goes through click() so that a double click does the same as the button, and nothing while
    // the button is disabled.
    connect(lbProjects, &QListWidget::itemDoubleClicked, this, [this] { btnOpenProject->click(); });
    // A row dragged to another place moves there in the model too.
    connect(lbProjects->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                // Qt gives the target as the row to insert before, counted while the dragged row
                // is still in its old place. Dragging row 0 below row 2 reports 3, and the row
                // ends at 2; dragging row 2 to the top reports 0, which is used as it is.
                m_model.Move(start, row > start ? row - 1 : row);
                fill(row > start ? row - 1 : row);
            });
    int current = -1;
    for (int row = 0; row < m_model.RowCount(); ++row)
        if (m_model.IsCurrentRow(row))
            current = row;
    // Selects the model's current project, or nothing when no row is current, and sets the buttons
    // for the first time.
    fill(current);
}

void TfrmProjectConfiguration::fill(int select)
{
    // Clearing and refilling would raise currentRowChanged for passing states. With the signals
    // blocked updateButtons doesn't run by itself, so it is called once at the end.
    const QSignalBlocker block(lbProjects);
    lbProjects->clear();
    for (int row = 0; row < m_model.RowCount(); ++row)
        lbProjects->addItem(m_model.Caption(row));
    lbProjects->setCurrentRow(select);
    updateButtons();
}

void TfrmProjectConfiguration::updateButtons()
{
    const int row = lbProjects->currentRow();
    const bool selected = row >= 0;
    btnEdit->setEnabled(selected);
    btnDelete->setEnabled(selected);
    btnDuplicate->setEnabled(selected);
    btnSort->setEnabled(selected);
    // Of three rows, the first can only move down and the last only up; a single row can do
    // neither.
    btnMoveUp->setEnabled(row > 0);
    btnMoveDown->setEnabled(selected && row < m_model.RowCount() - 1);
    btnOpenProject->setEnabled(selected);
    // Closing concerns the model's state and not the selected row, so it can be possible with
    // nothing selected.
    btnCloseProject->setEnabled(m_model.CanCloseProject());
}
