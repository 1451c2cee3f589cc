// File > "Printer Setup..." in the real window: the printer, paper and orientation
// chosen there are what the next Ctrl+P prints on; read back from PDF with poppler.

#include "app/ui/documentprintjob.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/printcommand.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// pdfinfo's "Page size:" line of a PDF, empty when it cannot be read.
QString printSetupPageSize(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    // waitForFinished also returns false when pdfinfo could not be started, so a missing tool
    // gives the empty string too.
    if (!p.waitForFinished(testsupport::scaled(30000)) || p.exitCode() != 0)
        return {};
    // The capture runs to the end of the line: "Page size:  595 x 420 pts (A5)" gives "595 x 420
    // pts (A5)", so a test can check both the width at its start and the paper's name.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A new main window on a temporary folder for each test, with both printer dialogs replaced by
// callbacks, so a test can act as the user and see what each dialog was given.
class PrintCommandSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printer choice is not tied to a window, so it is dropped before and after each test;
        // otherwise one test would start from another's printer.
        TDocumentPrintJob::ForgetPrinterChoice();
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        // Accepts the printer as it comes and notes its file name, which can then only stem from
        // the kept choice.
        TPrintCommand::AskPrinter = [this](QPrinter &printer) {
            asked << printer.outputFileName();
            return true;
        };
        // The orientation is read before setup changes it, so it shows what the dialog opened on.
        // An empty setup plays the user's Cancel.
        TPrintCommand::AskPrinterSetup = [this](QPrinter &printer) {
            seenOrientation = printer.pageLayout().orientation();
            if (!setup)
                return false;
            setup(printer);
            return true;
        };
    }
    void TearDown() override
    {
        // The answer is set before the window goes and the prompts are removed after it, so a
        // question about the unsaved text still finds its scripted answer.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        // These callbacks are static and capture the fixture or a test's locals, so they must not
        // outlive the test.
        TPrintCommand::AskPrinter = nullptr;
        TPrintCommand::AskPrinterSetup = nullptr;
        TDocumentPrintJob::ForgetPrinterChoice();
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    void newDocument()
    {
        TMainChildForm *doc = form->Documents->NewExecute();
        doc->EditMemo->setAllText(QStringLiteral("<?php\necho 'printed';\n"));
        // The tests look for the PDF as soon as the key click returns, so no preview may come in
        // between.
        form->Documents->Settings().setValue(Settings::chkPrintPreviewSkip_Checked, true);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    std::function<void(QPrinter &)> setup;
    QStringList asked;
    QPageLayout::Orientation seenOrientation = QPageLayout::Portrait;
};

} // namespace

TEST_F(PrintCommandSetup, ChoiceIsKeptForTheNextPrints)
{
    QAction *item = action("MenuItemFilePrinterSetup");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Prin&ter Setup...");
    QMenu *file = form->findChild<QMenu *>(QStringLiteral("MenuItemFile"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(item));
    // Without a document there is nothing to set up for.
    emit file->aboutToShow();
    EXPECT_FALSE(item->isEnabled());

    newDocument();
    // The menu is never really opened, so the signal is sent by hand to bring the item's enabled
    // state up to date.
    emit file->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    const QString first = dir.filePath("first.pdf");
    setup = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(first);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
    };
    item->trigger();
    EXPECT_EQ(seenOrientation, QPageLayout::Portrait);

    // Ctrl+P starts from the choice and prints on it, twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Without this the second round would find the first round's file and pass even if nothing
        // was printed.
        QFile::remove(first);
        QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_P, Qt::ControlModifier);
        // One more entry for each print: 1 after round 0, 2 after round 1. The setup dialog adds
        // none.
        ASSERT_EQ(asked.size(), round + 1);
        EXPECT_EQ(asked.last(), first);
        ASSERT_TRUE(QFile::exists(first));
        // Landscape A5: 595 points wide.
        const QString size = printSetupPageSize(first);
        // The long side of A5 is 210 mm, and 210 / 25.4 * 72 is about 595.3. Upright A4 is as
        // wide, so the width alone would not tell the two apart; the name does.
        EXPECT_TRUE(size.contains("(A5)")) << size.toStdString();
        EXPECT_TRUE(size.startsWith("595")) << size.toStdString();
    }

    // The dialog opens on the kept choice; cancelling it keeps the choice.
    setup = nullptr;
    item->trigger();
    EXPECT_EQ(seenOrientation, QPageLayout::Landscape);
    QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked.last(), first);

    // A new choice replaces it.
    const QString second = dir.filePath("second.pdf");
    setup = [&](QPrinter &printer) {
        printer.setOutputFileName(second);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    };
    item->trigger();
    QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(second));
    const QString size = printSetupPageSize(second);
    EXPECT_TRUE(size.contains("(A4)")) << size.toStdString();
}

// Printed text keeps the page margins (left 25, right 15, top 25, bottom 25 mm): the
// words' boxes, read back from the PDF, lie inside them.
TEST_F(PrintCommandSetup, TextKeepsThePageMargins)
{
    newDocument();
    const QString pdf = dir.filePath("margins.pdf");
    // Here the printer is chosen in the print dialog itself, with no setup before it.
    TPrintCommand::AskPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        return true;
    };
    QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    // With -bbox each word comes with its box in points, measured from the page's top left corner;
    // the last "-" sends the result to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)"));
    const double mm = 72 / 25.4; // points
    QStringList body;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double xMin = m.captured(1).toDouble();
        const double yMin = m.captured(2).toDouble();
        const double xMax = m.captured(3).toDouble();
        const double yMax = m.captured(4).toDouble();
        // One point of slack allows for rounding. On A4, 210 x 297 mm, the left limit is 70.9 - 1
        // = 69.9 points, the right one 195 mm or 552.8 + 1 = 553.8, and the bottom one 272 mm or
        // 771.0 + 1 = 772.0.
        EXPECT_GE(xMin, 25 * mm - 1) << m.captured(5).toStdString();
        EXPECT_LE(xMax, (210 - 15) * mm + 1) << m.captured(5).toStdString();
        EXPECT_GE(yMin, 25 * mm - 1) << m.captured(5).toStdString();
        EXPECT_LE(yMax, (297 - 25) * mm + 1) << m.captured(5).toStdString();
        body << m.captured(5);
    }
    // The loop checks nothing when no word was found, so a word of the document must be among
    // them.
    EXPECT_TRUE(body.contains("echo")) << body.join(' ').toStdString();
}

// The print title names the print job (a PDF's title); without one the document's
// name does.
TEST_F(PrintCommandSetup, TitleNamesThePrintJob)
{
    newDocument();
    struct Case
    {
        const char *title;
        const char *expected; // nullptr: the document's name
    };
    // A title of blanks only counts as no title.
    const Case cases[] = {{"Quarterly report", "Quarterly report"}, {"  ", nullptr}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        form->Documents->Settings().setValue(Settings::edtEditorPrintTitle_Text,
                                             QString::fromUtf8(c.title));
        // Each case prints to a file of its own, title1.pdf and title2.pdf, so the check that it
        // exists cannot be met by the case before.
        const QString pdf = dir.filePath(QStringLiteral("title%1.pdf").arg(++n));
        TPrintCommand::AskPrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        // MultilineOption lets ^ and $ match at each line, as the title is one line among others
        // in pdfinfo's output.
        const QRegularExpression titleLine(QStringLiteral("^Title:\\s*(.*)$"),
                                           QRegularExpression::MultilineOption);
        const QString title = titleLine.match(info).captured(1).trimmed();
        const QString expected =
            c.expected ? QString::fromUtf8(c.expected)
                       : TDocumentPrintJob::HeaderName(form->ActiveDocument()->GetDocumentPath());
        // A missing title line gives an empty title, which would equal an empty expected name;
        // this keeps the comparison below meaningful.
        EXPECT_FALSE(expected.trimmed().isEmpty());
        EXPECT_EQ(title, expected) << info.toStdString();
    }
}
