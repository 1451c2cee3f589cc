/*
 * Builds a modal-style chooser with a list of document kinds and reports the pick as caption text.
 * Enter in the list and a double click both go through the Ok button, so its enabled state, which
 * follows the selection, decides whether the dialog can be accepted. The caller reads the caption
 * after closing; cancelling or going to the templates yields an empty one.
 */
#include "app/ui/dlgnewfile.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

Tdlg_newfile::Tdlg_newfile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_newfile"));
    setWindowTitle(QStringLiteral("New File"));
    // The object must outlive its closing, since the result and the selected row are read from it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lv_files"));
    m_list->setAccessibleName(QStringLiteral("File types"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(32, 32));
    m_list->setMinimumSize(420, 360);
    const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
    for (const QString &caption : EntryCaptions())
        new QListWidgetItem(icon, caption, m_list);
    m_list->installEventFilter(this);
    layout->addWidget(m_list);

    auto *buttons = new QHBoxLayout;
    auto *templates = new QPushButton(QStringLiteral("Edit Templates..."), this);
    templates->setObjectName(QStringLiteral("btnEditTemplates"));
    // Without auto-default, Enter pressed while this button has the focus still goes to Ok, the
    // default button.
    templates->setAutoDefault(false);
    buttons->addWidget(templates);
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(templates, &QPushButton::clicked, this, &Tdlg_newfile::editTemplates);
    // A single-selection list can still lose its selection, for example by Ctrl+click on the
    // selected row; Ok is then disabled.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    // click() does nothing on a disabled button, so this path obeys the same rule as Ok itself.
    connect(m_list, &QListWidget::itemDoubleClicked, m_ok, &QPushButton::click);

    m_list->setCurrentRow(0);
    m_ok->setEnabled(!m_list->selectedItems().isEmpty());
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
}

QStringList Tdlg_newfile::EntryCaptions()
{
    return {QStringLiteral("PHP"),        QStringLiteral("HTML"),   QStringLiteral("CSS"),
            QStringLiteral("JavaScript"), QStringLiteral("XML"),    QStringLiteral("SQL"),
            QStringLiteral("VBScript"),   QStringLiteral("Perl"),   QStringLiteral("Java"),
            QStringLiteral("C#"),         QStringLiteral("Python"), QStringLiteral("Ruby"),
            QStringLiteral("Smarty"),     QStringLiteral("Text")};
}

// Needs both an accepted result and a selected row: "CSS" with Ok gives "CSS", while Cancel gives
// an empty string although the row stays selected.
QString Tdlg_newfile::ChosenCaption() const
{
    if (result() != Accepted)
        return {};
    const QList<QListWidgetItem *> items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Takes Return and the keypad's Enter before the list handles them; with Ok disabled the key is
// swallowed and the dialog stays open.
bool Tdlg_newfile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_ok->isEnabled())
                m_ok->click();
            return true; // consumed either way
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The chooser stays open until the callback returns, then closes as rejected even when no callback
// is set.
void Tdlg_newfile::editTemplates()
{
    if (OnEditTemplates)
        OnEditTemplates();
    reject();
}
