// Ctrl+P in the real window: the printout of the active document in the "Print
// Preview" window, or straight to the printer; read back from PDF with poppler.

#include "app/services/services.h"
#include "app/ui/documentprintjob.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/printcommand.h"
#include "base/settingsstore.h"
#include "panels/ui/dlgprintpreview.h"
#include "panels/ui/registerpanelspart.h"
#include "weblang/ui/registerweblangpart.h"
#include "platform/ui/editorcontrol.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A tool that cannot start, runs past the scaled 30 seconds or exits non-zero does not fail the
// test here. The caller gets "<failed: ...>" with the tool's error output instead, so the failure
// shows up in whatever the caller then checks: a text, a page count or a picture.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(testsupport::scaled(30000)) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the number after "Pages:" in pdfinfo's output, so "Pages:    3" gives 3. Output without
// such a line gives -1, which can never equal an expected page count.
int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Opens the whole main window over a temporary folder and diverts each printer setup to one PDF
// file. The tests drive the print command and then judge the result by reading that file back.
class PrintPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The prompts and the hooks below are static, so they outlive a test. The lambdas capture
        // this fixture, which is why TearDown has to clear every one of them.
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
        // Parts are registered between the window's construction and Create. Because this runs in
        // SetUp and not in a constructor, the virtual call reaches a derived fixture's version.
        registerParts();
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        TDlgPrintPreview::AskPrinter = [this](QPrinter &printer) { return toPdf(printer); };
        TPrintCommand::AskPrinter = [this](QPrinter &printer) { return toPdf(printer); };
        TDlgPrintPreview::ShowError = [this](const QString &text) { errors << text; };
    }
    void TearDown() override
    {
        // The answer is set before the window goes, and the prompts are taken away only after it,
        // so a question about unsaved changes raised on the way out still finds its scripted No.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        TDlgPrintPreview::AskPrinter = nullptr;
        TPrintCommand::AskPrinter = nullptr;
        TDlgPrintPreview::ShowError = nullptr;
    }
    virtual void registerParts() { RegisterPanelsPart(*form); }
    // Plays the printer setup. False stands for a cancelled setup; true comes only after the
    // printer has been turned to the PDF file. The count goes up in both cases.
    bool toPdf(QPrinter &printer)
    {
        ++asked;
        if (cancelPrinter)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    // A document of n numbered PHP lines in a file.
    TMainChildForm *document(int lines)
    {
        const QString path = dir.filePath("listing.php");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php\n");
        for (int i = 1; i < lines; ++i)
            f.write(QStringLiteral("echo \"line %1\"; // a comment\n").arg(i).toUtf8());
        f.close();
        form->OpenFile(path);
        // The document need not be active yet when OpenFile returns, hence the wait.
        EXPECT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
        return form->ActiveDocument();
    }
    // Runs Ctrl+P (or the menu item); while the preview is up, work(dialog) runs,
    // then it closes.
    void printWithPreview(const std::function<void(TDlgPrintPreview &)> &work, bool key = false)
    {
        // The print command does not return while the modal preview is open, so the work cannot
        // simply follow the trigger. A timer runs it from inside the dialog's event loop, and this
        // flag reports back that it ran.
        bool seen = false;
        // Polled until the preview is the modal window: the print command may run the
        // event loop before it shows the dialog, more so on a loaded machine.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, this_object(), [&] {
            auto *dialog = qobject_cast<TDlgPrintPreview *>(QApplication::activeModalWidget());
            // The preview may exist without being the active modal widget, so it is also looked up
            // among the window's children. The visibility test then passes over one that is not on
            // screen yet.
            if (!dialog)
                dialog = form->findChild<TDlgPrintPreview *>();
            if (!dialog || !dialog->isVisible() || seen)
                return;
            // Timer and flag are settled before the work starts. The work may run the event loop
            // itself, and another tick would otherwise start it a second time.
            poll.stop();
            seen = true;
            work(*dialog);
            // Closing the dialog is what lets the trigger or key click below return.
            dialog->reject();
        });
        poll.start(20);
        // The key goes to the editor, so this way also covers the shortcut while the text has the
        // focus; the other way uses the menu's action directly.
        if (key)
            QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_P, Qt::ControlModifier);
        else
            form->findChild<QAction *>(QStringLiteral("MenuItemFilePrint"))->trigger();
        // Without this a command that never showed a preview would pass unnoticed, since none of
        // the checks inside the work would have run.
        EXPECT_TRUE(seen);
    }
    QObject *this_object() { return form.get(); }
    TSettingsStore &settings() const { return form->Documents->Settings(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    // Built from dir, and members are initialised in the order they are declared, so dir has to
    // stay above this one.
    QString pdf = dir.filePath("out.pdf");
    int asked = 0;
    bool cancelPrinter = false;
    QStringList errors;
};

// The same window with the web highlighters, whose dimming printing switches.
class PrintPreviewDimming : public PrintPreview
{
protected:
    // This replaces the base version and does not add to it, so the panels part has to be
    // registered here as well.
    void registerParts() override
    {
        RegisterWebLangPart(*form);
        RegisterPanelsPart(*form);
    }
    // Pixels of the PDF's first page near pure green, the dimmed text's colour here.
    int greenPixels()
    {
        // An old picture is removed first, so that a failed conversion cannot leave the page of an
        // earlier call to be counted.
        QFile::remove(dir.filePath("dim-1.png"));
        run("pdftoppm", {"-r", "60", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("dim")});
        QImage page(dir.filePath("dim-1.png"));
        EXPECT_FALSE(page.isNull());
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor p = page.pixelColor(x, y);
                // Pure green (0, 255, 0) counts, and so does a softened edge such as (100, 255,
                // 100). White fails on red and blue, black on green.
                n += p.green() > 160 && p.red() < 110 && p.blue() < 110 ? 1 : 0;
            }
        return n;
    }
};

} // namespace

// Inactive code prints in its own colours, with and without the preview, and is
// dimmed again in the editor afterwards.
TEST_F(PrintPreviewDimming, PrintoutIsNotDimmedAndTheEditorIsAfterwards)
{
    settings().setValue(Settings::cb_intelligent_highlighter_Checked, true);
    settings().setValue(Settings::cb_intelligent_highlighter_color_Checked, true);
    settings().setValue(Settings::colEditorIntelligentHighlighter_SelectedColor,
                        quint32(0x00FF00)); // 0xBBGGRR
    const QString path = dir.filePath("page.php");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 12; ++i)
        f.write("<p>Plain words of the page body, line after line.</p>\n");
    f.write("<?php\n$name = 'caret here';\necho $name;\n?>\n");
    f.close();
    form->OpenFile(path);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    TMainChildForm *doc = form->ActiveDocument();
    EditorControl *e = doc->EditMemo;
    const long html = e->positionAt(3, 10);
    e->setCaret(0, 5);
    // Called directly after each caret move, followed by styleAll, so that the style read next
    // belongs to the new caret position and not to the one before.
    doc->EditMemoStatusChange();
    e->styleAll();
    const int active = e->styleAt(html);
    e->setCaret(13, 3);
    doc->EditMemoStatusChange();
    e->styleAll();
    const int dimmed = e->styleAt(html);
    // If the two styles were the same, the later comparisons with the dimmed style would prove
    // nothing.
    ASSERT_NE(dimmed, active) << "the HTML is dimmed while the caret is in PHP";

    // Straight to the printer.
    settings().setValue(Settings::chkPrintPreviewSkip_Checked, true);
    // Removed before each printout, so that the file's existence proves this run wrote it.
    QFile::remove(pdf);
    form->findChild<QAction *>(QStringLiteral("MenuItemFilePrint"))->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    // The HTML is dimmed in the editor at this moment, so a printout that took over the editor's
    // current look would show green here.
    EXPECT_EQ(greenPixels(), 0);
    e->styleAll();
    EXPECT_EQ(e->styleAt(html), dimmed);

    // Through the preview.
    settings().setValue(Settings::chkPrintPreviewSkip_Checked, false);
    QFile::remove(pdf);
    printWithPreview([&](TDlgPrintPreview &dialog) { dialog.PrintNow(); });
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(greenPixels(), 0);
    e->styleAll();
    EXPECT_EQ(e->styleAt(html), dimmed);
}

TEST_F(PrintPreview, PreviewPrintsHeaderFooterAndRanges)
{
    TMainChildForm *doc = document(150);
    ASSERT_NE(doc, nullptr);
    // The number depends on fonts and paper, so it is taken from the dialog and the PDF is
    // measured against it.
    int wholePages = 0;
    printWithPreview([&](TDlgPrintPreview &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Print Preview");
        EXPECT_TRUE(dialog.Item("rb_print_range_all")->isChecked());
        wholePages = dialog.PageCount();
        EXPECT_GT(wholePages, 1);
        // Keys page through; Esc would close.
        QTest::keyClick(&dialog, Qt::Key_Right);
        EXPECT_EQ(dialog.Preview()->currentPage(), 2);
        QTest::keyClick(&dialog, Qt::Key_Down);
        EXPECT_EQ(dialog.Preview()->currentPage(), 1);
        dialog.Item("btnLastpage")->trigger();
        EXPECT_EQ(dialog.Preview()->currentPage(), wholePages);
        // The zoom rule.
        const int steps[][2] = {{1, 100}, {1, 200}, {1, 400}, {1, 400}, {0, 200}};
        // Each pair is the direction (1 for in) and the zoom expected after it. The steps double
        // or halve: 100, 200, 400, then a stop at 400, and one step out gives 200.
        for (const auto &s : steps) {
            dialog.ZoomClick(s[0] == 1);
            EXPECT_EQ(dialog.Zoom(), s[1]);
        }
        // Half of 30 would be 15, below the smallest zoom, so the click stops at 25 and the next
        // one stays there.
        dialog.SetZoom(30);
        dialog.ZoomClick(false);
        EXPECT_EQ(dialog.Zoom(), 25);
        dialog.ZoomClick(false);
        EXPECT_EQ(dialog.Zoom(), 25);
        // "Print..." with the printer setup answered: a PDF.
        dialog.Item("btnPrint")->trigger();
    }, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pdfPages(pdf), wholePages);
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("listing.php")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1/%1").arg(wholePages)));
    EXPECT_TRUE(text.contains(QStringLiteral("1 / %1").arg(wholePages)));
    // Both markers take the same number: with four pages this looks for "4 / 4", the number on the
    // last page.
    EXPECT_TRUE(text.contains(QStringLiteral("%1 / %1").arg(wholePages)));
    EXPECT_TRUE(text.contains("line 149"));

    // A selection starts on "Only selected text" and prints alone.
    doc->EditMemo->setSelectionPositions(doc->EditMemo->positionAt(40, 0),
                                         doc->EditMemo->positionAt(42, 0));
    QFile::remove(pdf);
    printWithPreview([&](TDlgPrintPreview &dialog) {
        EXPECT_TRUE(dialog.Item("rb_print_range_selected")->isChecked());
        EXPECT_EQ(dialog.PageCount(), 1);
        dialog.PrintNow();
        // The switch back to all pages comes after PrintNow, so the PDF checked below holds the
        // selection alone.
        dialog.Item("rb_print_range_all")->trigger();
        EXPECT_EQ(dialog.PageCount(), wholePages);
    });
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString selected = run("pdftotext", {pdf, "-"});
    EXPECT_TRUE(selected.contains("line 40"));
    EXPECT_TRUE(selected.contains("line 41"));
    EXPECT_FALSE(selected.contains("line 39"));
    EXPECT_FALSE(selected.contains("line 42"));

    // "Settings..." applies a changed footer at once; cancelling the setup prints nothing.
    doc->EditMemo->setCaret(0, 0);
    QFile::remove(pdf);
    printWithPreview([&](TDlgPrintPreview &dialog) {
        dialog.ShowSettings = [this] {
            settings().setValue(Settings::edtEditorPrintFooter_Text, QStringLiteral("Seite $PAGENUM$"));
        };
        dialog.Settings();
        // The first PrintNow meets a cancelled setup and must leave no file; the second, in the
        // same dialog, must still print.
        cancelPrinter = true;
        dialog.PrintNow();
        EXPECT_FALSE(QFile::exists(pdf));
        cancelPrinter = false;
        dialog.PrintNow();
    });
    // A second page exists only because the selection was given up before this preview, which
    // therefore covers the whole document again.
    EXPECT_TRUE(run("pdftotext", {pdf, "-"}).contains("Seite 2"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PrintPreview, SkipPreviewBlackAndWhiteAndNames)
{
    TMainChildForm *doc = document(30);
    ASSERT_NE(doc, nullptr);
    settings().setValue(Settings::chkPrintPreviewSkip_Checked, true);
    struct Case
    {
        bool blackAndWhite;
        bool colouredPixels;
    };
    // The coloured case comes first. It shows that the text has colours and that the pixel check
    // finds them, without which the black-and-white case would mean little.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.blackAndWhite);
        settings().setValue(Settings::chkEditorPrintBlackAndWhite_Checked, c.blackAndWhite);
        QFile::remove(pdf);
        form->findChild<QAction *>(QStringLiteral("MenuItemFilePrint"))->trigger();
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(pdfPages(pdf), 1);
        run("pdftoppm", {"-r", "40", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
        QImage page(dir.filePath("page-1.png"));
        ASSERT_FALSE(page.isNull());
        bool coloured = false;
        for (int y = 0; y < page.height() && !coloured; ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor p = page.pixelColor(x, y);
                // The gap between the strongest and weakest channel is 0 for any grey and 200 for
                // (0, 0, 200). The margin of 24 lets slight tints pass as grey.
                if (std::max({p.red(), p.green(), p.blue()}) -
                        std::min({p.red(), p.green(), p.blue()}) > 24) {
                    coloured = true;
                    break;
                }
            }
        EXPECT_EQ(coloured, c.colouredPixels);
    }
    // Cancelled setup: nothing printed.
    cancelPrinter = true;
    QFile::remove(pdf);
    form->findChild<QAction *>(QStringLiteral("MenuItemFilePrint"))->trigger();
    EXPECT_FALSE(QFile::exists(pdf));

    // The name in the header: the file name, also of an address.
    EXPECT_EQ(TDocumentPrintJob::HeaderName("/srv/www/index.php"), "index.php");
    // Login, host, port and folder all fall away, leaving what follows the last slash.
    EXPECT_EQ(TDocumentPrintJob::HeaderName("ftp://user@example.org:2121/htdocs/a.php"), "a.php");
    EXPECT_EQ(TDocumentPrintJob::Expand("$PAGENUM$ / $PAGECOUNT$", 3, 7), "3 / 7");
}
