/*
 * Shows an editor print job page by page and sends it to a printer. The preview widget asks for
 * pages through paintRequested, and the handler has the job print them with the chosen range.
 * SetRange and Settings therefore change state first and then call updatePreview, which brings the
 * handler round again. Real printing goes through PrintWithSetup, which uses its own printer and
 * works from its arguments and two static hooks.
 */
#include "panels/ui/dlgprintpreview.h"

#include "panels/api/ieditorprintjob.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

// When set, stands in for the system print dialog; returning false cancels the printing.
std::function<bool(QPrinter &)> TDlgPrintPreview::AskPrinter;
std::function<void(const QString &)> TDlgPrintPreview::ShowError;

TDlgPrintPreview::TDlgPrintPreview(IEditorPrintJob &job, QWidget *parent)
    : QDialog(parent)
    , m_job(job)
{
    setObjectName(QStringLiteral("dlg_printpreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // Closing doesn't free the dialog; its creator still owns it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Owned by this dialog, since the preview widget only borrows the printer; the destructor
    // frees it.
    m_printer = job.NewPrinter();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(QStringLiteral("Print"), this);
    bar->setObjectName(QStringLiteral("Print"));
    layout->addWidget(bar);
    m_preview = new QPrintPreviewWidget(m_printer, this);
    m_preview->setObjectName(QStringLiteral("SynEditPrintPreview1"));
    layout->addWidget(m_preview, 1);

    // The object name is the key Item() searches by. SetRange uses that result unchecked, so a
    // renamed range button must be renamed there too.
    auto add = [this, bar](const char *name, const QString &caption) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        return a;
    };
    connect(add("btnPrint", QStringLiteral("Print...")), &QAction::triggered, this,
            &TDlgPrintPreview::PrintNow);
    connect(add("btnSettings", QStringLiteral("Settings...")), &QAction::triggered, this,
            &TDlgPrintPreview::Settings);
    bar->addSeparator();
    connect(add("btnFirstpage", QStringLiteral("First Page")), &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(1); });
    // No bounds check is needed: the preview ignores page numbers below 1 or past the last page.
    connect(add("btnPreviouspage", QStringLiteral("Previous Page")), &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(add("btnNextpage", QStringLiteral("Next Page")), &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(add("btnLastpage", QStringLiteral("Last Page")), &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    // A toolbar widget is hidden through the action addWidget returns, not through the widget
    // itself.
    bar->addWidget(m_zoomBox)->setVisible(false);
    bar->addWidget(new QLabel(QStringLiteral("   Print:"), bar));
    auto *range = new QActionGroup(this);
    QAction *all = add("rb_print_range_all", QStringLiteral("Whole document"));
    all->setToolTip(QStringLiteral("Print Range: All"));
    QAction *selected = add("rb_print_range_selected", QStringLiteral("Only selected text"));
    for (QAction *a : {all, selected}) {
        a->setCheckable(true);
        range->addAction(a);
    }
    all->setChecked(true);
    // triggered fires on a user's click but not on setChecked, so SetRange can tick the button
    // without calling itself again.
    connect(all, &QAction::triggered, this, [this] { SetRange(false); });
    connect(selected, &QAction::triggered, this, [this] { SetRange(true); });

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        // Needed on each paint, because PrintWithSetup leaves dimming switched on.
        m_job.SetDimming(false);
        m_pages = m_job.Print(*printer, m_selectionOnly);
    });
    // The clicks reach the preview's page view.
    if (auto *view = m_preview->findChild<QGraphicsView *>()) {
        // Mouse presses arrive at the viewport, not at the view around it.
        view->viewport()->installEventFilter(this);
        view->setAccessibleName(QStringLiteral("Pages"));
    }
    m_preview->fitInView();
    resize(900, 700);
}

TDlgPrintPreview::~TDlgPrintPreview()
{
    // Deleted by hand because Qt would destroy child widgets only after this body, when the
    // printer is already gone.
    delete m_preview; // it paints on the printer
    delete m_printer;
}

QAction *TDlgPrintPreview::Item(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name));
}

int TDlgPrintPreview::PageCount() const
{
    return m_preview->pageCount();
}

void TDlgPrintPreview::SetRange(bool selectionOnly)
{
    m_selectionOnly = selectionOnly;
    Item(selectionOnly ? "rb_print_range_selected" : "rb_print_range_all")->setChecked(true);
    m_preview->updatePreview();
}

int TDlgPrintPreview::Zoom() const
{
    // 0 stands for a fitted view, which has no fixed percentage.
    if (m_preview->zoomMode() != QPrintPreviewWidget::CustomZoom)
        return 0;
    return qRound(m_preview->zoomFactor() * 100);
}

void TDlgPrintPreview::SetZoom(int percent)
{
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(percent / 100.0);
}

// Doubles or halves the zoom within 25 to 400, counting a fitted view as 100. From fitted, left
// clicks give 100, 200, 400 and stay there; right clicks give 50, 25 and stay there.
void TDlgPrintPreview::ZoomClick(bool leftButton)
{
    const int zoom = Zoom();
    if (leftButton)
        SetZoom(zoom == 0 ? 100 : std::min(zoom * 2, 400));
    else
        SetZoom(std::max((zoom == 0 ? 100 : zoom) / 2, 25));
}

// False means either cancelled or failed; only a failure shows a message.
bool TDlgPrintPreview::PrintWithSetup(IEditorPrintJob &job, bool selectionOnly, QWidget *parent)
{
    std::unique_ptr<QPrinter> printer(job.NewPrinter());
    bool ok;
    if (AskPrinter) {
        ok = AskPrinter(*printer);
    } else {
        QPrintDialog dialog(printer.get(), parent);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return false;
    job.SetDimming(false);
    const int pages = job.Print(*printer, selectionOnly);
    // Restored before the result is checked, so the failure path gets it too.
    job.SetDimming(true);
    if (pages <= 0 || printer->printerState() == QPrinter::Error) {
        // Said, not swallowed: nothing reached the printer.
        const QString text = QStringLiteral("The document could not be printed.");
        if (ShowError)
            ShowError(text);
        else
            MessageBox::Show(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::NoButton,
                             parent, QStringLiteral("Print"));
        return false;
    }
    return true;
}

void TDlgPrintPreview::PrintNow()
{
    PrintWithSetup(m_job, m_selectionOnly, this);
}

void TDlgPrintPreview::Settings()
{
    if (ShowSettings)
        ShowSettings();
    // Runs once ShowSettings returns and before the repaint, so the new pages use the new options.
    m_job.ApplyOptions();
    m_preview->updatePreview();
}

void TDlgPrintPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    // Down pairs with Left and Up with Right. These keys stop here and don't reach QDialog.
    case Qt::Key_Left:
    case Qt::Key_Down:
        m_preview->setCurrentPage(m_preview->currentPage() - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
        m_preview->setCurrentPage(m_preview->currentPage() + 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TDlgPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Matches the viewport by its parent being a graphics view. Returning true keeps the press
    // from the view; any button but the left zooms out.
    if (event->type() == QEvent::MouseButtonPress && watched->parent() &&
        qobject_cast<QGraphicsView *>(watched->parent())) {
        ZoomClick(static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
