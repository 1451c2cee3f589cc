#include "app/ui/documenttabs.h"
#include "app/ui/filecommandprompts.h"
#include "app/ui/filemenu.h"
#include "app/ui/longlineview.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "modalanswer.h"
#include "scriptedfilecommandprompts.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Resident memory of this process in MiB, from /proc/self/status (field VmRSS or VmHWM).
qint64 longLineMemoryMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// Minified script of about `size` bytes on one line, with a few multi-byte
// characters, ending in tail.
QByteArray longLineScript(qsizetype size, const QByteArray &tail)
{
    const QByteArray chunk =
        "var a=function(b,c){return b.map(function(d){return d*c+\"\xc3\xa9\"})};";
    QByteArray out;
    out.reserve(size + tail.size());
    while (out.size() + chunk.size() <= size)
        out += chunk;
    out += tail;
    return out;
}

class LongLineDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        IFileCommandPrompts::Set(&filePrompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->resize(900, 700);
        form->show();
        QApplication::setActiveWindow(form.get());
        menu = form->findChild<TFileMenu *>();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form)
            form->Documents->CloseAll();
        form.reset();
        IFileCommandPrompts::Set(nullptr);
        TMainChildForm::SetPrompts(nullptr);
    }
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        apptest::writeFile(path, content);
        return path;
    }
    QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens path the way File > Open does, through its dialog.
    TMainChildForm *openThroughMenu(const QString &path)
    {
        testsupport::ModalAnswer<QFileDialog> answer(
            [path](QFileDialog *dialog) { testsupport::chooseFile(dialog, path); });
        const int before = form->Documents->count();
        menu->Action(QStringLiteral("MenuItemFileOpen"))->trigger();
        EXPECT_EQ(answer.count, 1);
        EXPECT_TRUE(
            testsupport::waitFor([&] { return form->Documents->count() == before + 1; }, 60000));
        return form->ActiveDocument();
    }
    // Save As to name through the File menu; true when the save finished.
    bool saveAs(TMainChildForm *doc, const QString &name)
    {
        prompts.saveAsName.then({name});
        bool finished = false;
        QObject::connect(doc, &TMainChildForm::SaveFinished, doc,
                         [&finished](bool) { finished = true; });
        menu->Action(QStringLiteral("MenuItemFileSaveAs"))->trigger();
        return testsupport::waitFor([&] { return finished; }, 30000);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ScriptedFileCommandPrompts filePrompts;
    std::unique_ptr<TMainForm> form;
    TFileMenu *menu = nullptr;
};

} // namespace

// The longest line is what decides between the editor and the long-line view.
TEST(LongLineViewLines, LongestLineCountsCharactersBetweenBreaks)
{
    struct Case
    {
        QString text;
        qsizetype longest;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"ab\nabcd\n", 4},
        {"\n\n\n", 0},
        {"x\n" + QString(5000, 'y'), 5000},
        {QString::fromUtf8("\xc3\xa9\xc3\xa9\n\xe2\x82\xac"), 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLongLineView::LongestLine(c.text), c.longest) << c.text.left(20).toStdString();
}

// A 50 MB script on one line opens through File > Open in the read-only view: Ctrl+End
// shows the end of the line, memory stays far below what laying the line out in the editor
// takes, and Save and Save As write the file's own bytes. How long the window pauses while
// such a file opens is measured by the benchmark BM_MainWindowShows50MBLine: on a busy
// machine the time between two events says more about the machine than about the program.
TEST_F(LongLineDocument, FiftyMegabyteLineOpensScrollsAndSavesUnchanged)
{
    const QByteArray tail = "window.theEnd=42;/*END*/";
    const QString path = file("bundle.min.js", longLineScript(50 * 1024 * 1024, tail));

    TMainChildForm *doc = openThroughMenu(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFileName(), path);

    TLongLineView *view = doc->LongLineView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(doc->EditMemo->isVisible());
    auto *bar = doc->findChild<QWidget *>(QStringLiteral("LongLineBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->findChild<QLabel *>()->text().contains("too long to edit"));
    EXPECT_TRUE(view->Text().endsWith(QString::fromLatin1(tail)));
    EXPECT_FALSE(doc->Modified());

    // Ctrl+End goes where the keys go: to the view, the editor's stand-in.
    QApplication::setActiveWindow(form.get());
    doc->EditMemo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->FirstVisibleRow() + view->VisibleRows(), view->RowCount());
    EXPECT_TRUE(view->VisibleText().endsWith(QString::fromLatin1(tail)));
    EXPECT_FALSE(view->viewport()->grab().isNull()); // paints the rows at the end
    // The status bar shows where the top row starts.
    const qsizetype column = view->FirstVisibleRow() * view->RowChars() + 1;
    EXPECT_TRUE(form->findChild<QLabel *>("PositionLabel")
                    ->text()
                    .endsWith(QStringLiteral("Ln      1 : Col %1").arg(column)))
        << form->findChild<QLabel *>("PositionLabel")->text().toStdString();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->FirstVisibleRow(), 0);
    EXPECT_TRUE(view->VisibleText().startsWith("var a=function"));

    const qint64 resident = longLineMemoryMiB("VmRSS");
    std::cout << "resident: " << resident << " MiB, peak " << longLineMemoryMiB("VmHWM")
              << " MiB\n";
    EXPECT_GT(resident, 0);
    // The editor took about a gigabyte for this line (without the sanitizers).
    EXPECT_LT(resident, 1024);

    // Save As writes the bytes read.
    const QString copy = dir.filePath("copy.min.js");
    ASSERT_TRUE(saveAs(doc, copy));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_EQ(doc->GetFileName(), copy);
    EXPECT_TRUE(bytesOf(copy) == bytesOf(path));
    EXPECT_FALSE(doc->Modified());
}

// Smaller long lines in other formats: Save As writes every byte back (mark, UTF-16,
// mixed breaks); an encoding picked in the menu is written on the next save; "Edit
// anyway" asks first and, agreed, hands the text to the editor.
TEST_F(LongLineDocument, FormatsSurviveAndEditAnywayMovesTextToTheEditor)
{
    // Some characters take two bytes: the margin keeps the line over the bound.
    const QString line = QString::fromUtf8(longLineScript(TLongLineView::kLineBound + 65536, "1;"));
    ASSERT_GT(line.size(), TLongLineView::kLineBound);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QString text = "// head\n" + line + "\nvar z;\n";
    QByteArray utf16;
    utf16 += "\xFF\xFE";
    for (const QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    QByteArray crlf = "\xEF\xBB\xBF" + text.toUtf8();
    crlf.replace("\n", "\r\n");
    const Case cases[] = {
        {"bom-crlf.js", crlf},
        {"utf16le.js", utf16},
        {"mixed.js", "// head\r\n" + line.toUtf8() + "\nvar z;\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name, c.bytes);
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(path); }, 60000));
        TMainChildForm *doc = form->ActiveDocument();
        ASSERT_NE(doc->LongLineView(), nullptr);
        EXPECT_EQ(doc->LongLineView()->Text().section('\n', 1, 1), line);
        const QString copy = dir.filePath(QStringLiteral("copy-") + c.name);
        ASSERT_TRUE(saveAs(doc, copy));
        EXPECT_TRUE(bytesOf(copy) == c.bytes);
    }

    // The UTF-16 document, saved as UTF-8 after the menu's pick (the mark stays asked for).
    TMainChildForm *doc = form->ActiveDocument();
    form->OpenFile(dir.filePath("utf16le.js"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument()->GetShortFileName() == "utf16le.js"; }));
    doc = form->ActiveDocument();
    form->findChild<QAction *>("btn_encoding_utf8")->trigger();
    EXPECT_TRUE(doc->Modified());
    bool saved = false;
    QObject::connect(doc, &TMainChildForm::SaveFinished, doc, [&saved](bool) { saved = true; });
    menu->Action(QStringLiteral("MenuItemFileSave"))->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return saved; }, 30000));
    EXPECT_TRUE(bytesOf(doc->GetFileName()) == "\xEF\xBB\xBF" + text.toUtf8());
    EXPECT_FALSE(doc->Modified());

    // Declined, nothing changes; agreed, the editor holds the text and the view is gone.
    auto *edit = doc->findChild<QPushButton *>(QStringLiteral("LongLineEdit"));
    ASSERT_NE(edit, nullptr);
    prompts.editLongLine.then({false, true});
    edit->click();
    ASSERT_NE(doc->LongLineView(), nullptr);
    EXPECT_FALSE(doc->EditMemo->isVisible());
    ASSERT_EQ(prompts.editLongLine.asked.size(), 1);
    EXPECT_TRUE(prompts.editLongLine.asked.first().contains("Edit it anyway?"));
    edit->click();
    EXPECT_EQ(doc->LongLineView(), nullptr);
    EXPECT_EQ(doc->findChild<QWidget *>(QStringLiteral("LongLineBar")), nullptr);
    EXPECT_TRUE(doc->EditMemo->isVisible());
    EXPECT_FALSE(doc->EditMemo->isReadOnly());
    EXPECT_EQ(doc->EditMemo->allText(), text);
    EXPECT_FALSE(doc->Modified());
}
