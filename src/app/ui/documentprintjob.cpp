/*
 * Prints an editor's text with a header and footer through a QsciPrinter subclass. NewPrinter
 * builds that printer from the last kept choice and the job's options, and Print then runs
 * printPages twice: once into a scratch PDF to count pages, once for real. printPages borrows the
 * live editor, changing its tab width, margin and print colours and restoring them afterwards. The
 * kept printer choice is shared by all jobs.
 */
#include "app/ui/documentprintjob.h"

#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include <Qsci/qsciprinter.h>

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QUrl>

#include <optional>

void (*TDocumentPrintJob::SwitchDimming)(EditorControl *, bool) = nullptr;

namespace {
// The settings worth carrying from one printer to the next, held as plain values because a
// QPrinter cannot be copied.
struct TPrinterChoice
{
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString printerName;
    QString outputFileName;
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};
// Empty until KeepPrinterChoice runs; while empty, new printers keep Qt's defaults.
std::optional<TPrinterChoice> g_printerChoice;

void applyPrinterChoice(QPrinter &printer)
{
    if (!g_printerChoice)
        return;
    const TPrinterChoice &c = *g_printerChoice;
    if (c.format == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.outputFileName);
    } else {
        printer.setPrinterName(c.printerName);
    }
    // A default QPageSize is invalid; the printer then keeps its own paper.
    if (c.pageSize.isValid())
        printer.setPageSize(c.pageSize);
    printer.setPageOrientation(c.orientation);
    printer.setCopyCount(c.copies);
    printer.setDuplex(c.duplex);
}
// Millimetres of the page: left, right, top, bottom; header and footer height.
constexpr double kLeft = 25, kRight = 15, kTop = 25, kBottom = 25, kHeader = 15, kFooter = 15;
// Also millimetres: how far the header and footer texts are set in from both sides of the text
// area.
constexpr double kIndent = 2;

// A QsciPrinter that draws the header and footer around each page's text.
class TPagePrinter : public QsciPrinter
{
public:
    explicit TPagePrinter(QPrinter::PrinterMode mode)
        : QsciPrinter(mode)
    {
    }
    // Call before each run: it also resets Pages, so a printer can be used again. A pageCount of 0
    // means the total is not known yet.
    void setTexts(const QString &name, const QString &header, const QString &footer,
                  int pageCount)
    {
        m_name = name;
        m_header = header;
        m_footer = footer;
        m_pageCount = pageCount;
        Pages = 0;
    }
    // The highest page number laid out so far, which printPages returns as its result.
    int Pages = 0;

    // QsciPrinter calls this for each page, with drawing false when it only measures. The area
    // must shrink by the same amount either way, or the measured text would not match the drawn
    // text; only the painting depends on drawing.
    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override
    {
        Pages = std::max(Pages, pageNumber);
        // A full-page printer hands over the whole sheet: the page margins are ours
        // to keep, or the text would start at the paper's edge.
        if (auto *printer = dynamic_cast<QPrinter *>(painter.device()); printer && printer->fullPage()) {
            const QMargins margins =
                printer->pageLayout().marginsPixels(printer->resolution());
            area = area.marginsRemoved(margins);
        }
        // Dots per millimetre: at 1200 dpi about 47.24, which makes header and footer 708 dots
        // high and the indent 94.
        const double dpmm = painter.device()->logicalDpiY() / 25.4;
        const int header = int(kHeader * dpmm);
        const int footer = int(kFooter * dpmm);
        const int indent = int(kIndent * dpmm);
        const QRect top(area.left() + indent, area.top(), area.width() - 2 * indent, header);
        const QRect bottom(area.left() + indent, area.bottom() - footer, area.width() - 2 * indent,
                           footer);
        if (drawing) {
            painter.save();
            QFont font(QStringLiteral("Courier New"));
            // Scales 12 pixels at 96 dpi to the device, 150 pixels at 1200 dpi, so the printed
            // size stays the same. The minimum of 1 is there because Qt rejects a pixel size of 0.
            font.setPixelSize(std::max(1, int(12 * painter.device()->logicalDpiY() / 96.0)));
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Without a total the page's own number stands in, so page 3 shows "3/3".
            const int count = m_pageCount > 0 ? m_pageCount : pageNumber;
            painter.drawText(top, Qt::AlignLeft | Qt::AlignTop, m_name);
            painter.drawText(top, Qt::AlignRight | Qt::AlignTop,
                             TDocumentPrintJob::Expand(m_header, pageNumber, count));
            painter.drawText(top, Qt::AlignHCenter | Qt::AlignTop,
                             TDocumentPrintJob::Expand(QStringLiteral("$PAGENUM$/$PAGECOUNT$"),
                                                       pageNumber, count));
            painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignBottom,
                             TDocumentPrintJob::Expand(m_footer, pageNumber, count));
            painter.restore();
        }
        // What is left of area is where the text goes, so the header and footer strips are taken
        // off here.
        area.setTop(area.top() + header);
        area.setBottom(area.bottom() - footer);
    }

private:
    QString m_name;
    QString m_header;
    QString m_footer;
    int m_pageCount = 0;
};
} // namespace

// The editor and the settings are kept by pointer and reference, so both must outlive the job.
TDocumentPrintJob::TDocumentPrintJob(EditorControl *editor, const QString &name,
                                     const TSettingsStore &settings)
    : m_editor(editor)
    , m_name(HeaderName(name))
    , m_settings(settings)
{
    ApplyOptions();
}

QString TDocumentPrintJob::HeaderName(const QString &documentPath)
{
    if (documentPath.contains(QStringLiteral("://"))) {
        // An address: its file name, never its host, port or folders.
        return QFileInfo(QUrl(documentPath).path()).fileName();
    }
    return QFileInfo(documentPath).fileName();
}

// Page 3 of 12 turns "$PAGENUM$/$PAGECOUNT$" into "3/12"; unknown placeholders stay as written.
// The clock is read at each call, so the time can differ between pages of one printout.
QString TDocumentPrintJob::Expand(const QString &text, int page, int pageCount)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString result = text;
    result.replace(QStringLiteral("$PAGENUM$"), QString::number(page));
    result.replace(QStringLiteral("$PAGECOUNT$"), QString::number(pageCount));
    result.replace(QStringLiteral("$DATE$"), QLocale().toString(now.date(), QLocale::ShortFormat));
    result.replace(QStringLiteral("$TIME$"), QLocale().toString(now.time(), QLocale::ShortFormat));
    return result;
}

// Copies the preferences into the job; later changes to them count only after another call. Tab
// width is held to at least 1 and font size to at least 4. The title is trimmed so that a blank
// one falls back to the file name in configure.
void TDocumentPrintJob::ApplyOptions()
{
    const TSettingsStore &s = m_settings;
    m_colours = !s.value(Settings::chkEditorPrintBlackAndWhite_Checked);
    m_highlighter = s.value(Settings::chkEditorPrintUseHighlighter_Checked);
    m_lineNumbers = s.value(Settings::chkEditorPrintLineNumbers_Checked);
    m_wrap = s.value(Settings::chkEditorPrintWordWrap_Checked);
    m_tabWidth = std::max(1, s.value(Settings::intEditorTabWidthUpDownSmall_Position));
    m_fontSize = std::max(4, s.value(Settings::edt_print_font_size_selector_Position));
    m_header = s.value(Settings::edtEditorPrintHeader_Text);
    m_title = s.value(Settings::edtEditorPrintTitle_Text).trimmed();
    m_footer = s.value(Settings::edtEditorPrintFooter_Text);
}

bool TDocumentPrintJob::HasSelection() const
{
    return m_editor->hasSelection();
}

void TDocumentPrintJob::SetDimming(bool on)
{
    if (SwitchDimming)
        SwitchDimming(m_editor, on);
}

void TDocumentPrintJob::KeepPrinterChoice(const QPrinter &printer)
{
    TPrinterChoice c;
    c.format = printer.outputFormat();
    c.printerName = printer.printerName();
    c.outputFileName = printer.outputFileName();
    c.pageSize = printer.pageLayout().pageSize();
    c.orientation = printer.pageLayout().orientation();
    c.copies = printer.copyCount();
    c.duplex = printer.duplex();
    g_printerChoice = c;
}

void TDocumentPrintJob::ForgetPrinterChoice()
{
    g_printerChoice.reset();
}

// The job keeps no pointer to the printer, so it belongs to the caller. It must be a TPagePrinter,
// as printPages refuses other kinds. The kept choice goes in first, then configure sets the job's
// own margins and colour mode.
QPrinter *TDocumentPrintJob::NewPrinter()
{
    auto *printer = new TPagePrinter(QPrinter::HighResolution);
    applyPrinterChoice(*printer);
    configure(*printer);
    return printer;
}

void TDocumentPrintJob::configure(QPrinter &printer) const
{
    // Full-page mode comes first: in it Qt accepts any margins, while in standard mode it refuses
    // those below the printer's minimum. formatPage also relies on it to apply the margins itself.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(kLeft, kTop, kRight, kBottom), QPageLayout::Millimeter);
    printer.setColorMode(m_colours ? QPrinter::Color : QPrinter::GrayScale);
    // The name the print queue (and a PDF's title) shows.
    printer.setDocName(m_title.isEmpty() ? m_name : m_title);
}

int TDocumentPrintJob::Print(QPrinter &printer, bool selectionOnly)
{
    // "$PAGECOUNT$" needs the count before the first page is drawn: a dry run first.
    QTemporaryFile scratch;
    int pages = 0;
    if (scratch.open()) {
        TPagePrinter counter(QPrinter::HighResolution);
        counter.setOutputFormat(QPrinter::PdfFormat);
        counter.setOutputFileName(scratch.fileName());
        // The count holds only for the same paper and orientation, so the target's layout is
        // copied.
        counter.setPageLayout(printer.pageLayout());
        pages = printPages(counter, selectionOnly, 0);
    }
    // If no scratch file could be opened, pages is still 0 and printing goes ahead without a known
    // total.
    return printPages(printer, selectionOnly, pages);
}

int TDocumentPrintJob::printPages(QPrinter &printer, bool selectionOnly, int pageCount)
{
    auto *pagePrinter = dynamic_cast<TPagePrinter *>(&printer);
    if (!pagePrinter)
        return 0; // only printers of this job know the page layout
    TPagePrinter &page = *pagePrinter;
    page.setTexts(m_name, m_header, m_footer, pageCount);
    // Repeated here because the counting printer does not come from NewPrinter, and because
    // ApplyOptions may have run since the real one was made.
    configure(page);
    page.setWrapMode(m_wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    EditorControl *e = m_editor;
    // Without colours or without the highlighter the text prints black on white; the
    // styles' fonts stay.
    const long colourMode = e->SendScintilla(QsciScintillaBase::SCI_GETPRINTCOLOURMODE);
    e->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                     long(m_colours && m_highlighter ? QsciScintillaBase::SC_PRINT_COLOURONWHITE
                                                     : QsciScintillaBase::SC_PRINT_BLACKONWHITE));
    // The font size by magnification of the editor's default style.
    const int pointSize = int(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE,
                                               long(QsciScintillaBase::STYLE_DEFAULT)));
    // Magnification is a difference in points: a wanted 10 with an editor at 12 gives -2. An
    // unknown editor size gives 0.
    page.setMagnification(m_fontSize - (pointSize > 0 ? pointSize : m_fontSize));
    // What the printout needs of the editor, put back afterwards.
    const int tabWidth = e->tabWidth();
    // The margin's type is saved as well, since setMarginLineNumbers changes it.
    const int marginType = int(e->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0L));
    const int marginWidth = e->marginWidth(0);
    e->setTabWidth(m_tabWidth);
    e->setMarginLineNumbers(0, m_lineNumbers);
    if (m_lineNumbers)
        e->setMarginWidth(0, QStringLiteral("00000"));
    else
        e->setMarginWidth(0, 0);
    // With -1 for both ends the whole text prints, also when selectionOnly is set but nothing is
    // selected.
    int from = -1;
    int to = -1;
    if (selectionOnly && e->hasSelection()) {
        int lastColumn = 0;
        e->lineColumnAt(e->selectionStartPosition(), &from, nullptr);
        e->lineColumnAt(e->selectionEndPosition(), &to, &lastColumn);
        if (lastColumn == 0 && to > from)
            --to; // a selection that ends at a line start leaves that line out
        // Scintilla's page formatting draws the line its end position starts, and the
        // printer ends at the start of the line after "to".
        if (to > from)
            --to;
    }
    const bool printed = page.printRange(e, from, to) > 0 || page.Pages > 0;
    // Each editor setting changed above is put back here, so no return may come in between. The
    // second run of Print also depends on it, as it saves these values anew.
    e->setTabWidth(tabWidth);
    e->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, colourMode);
    e->SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, 0L, long(marginType));
    e->setMarginWidth(0, marginWidth);
    return printed ? page.Pages : 0;
}
