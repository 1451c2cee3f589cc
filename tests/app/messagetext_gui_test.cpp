// A message names the user's files as they are: a name holding "<b>" or "<i>" reads as
// written, never as markup, and a folder name longer than a line wraps inside a box that
// fits the screen. Ctrl+C copies the message as it stands. Each box is raised through the
// real main window under a window manager, on a laptop's screen and on a small one at
// scale 2.
#include "app/ui/filemenu.h"
#include "app/ui/mainform.h"

#include "modalanswer.h"
#include "ownsession.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString messageRectText(const QRectF &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The message's text as a plain text document shows it: one line break per line.
QString asShownInMessage(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// What the user cannot read of box's message: markup taken from the text, characters not
// drawn, a line drawn outside the widget that shows the message or outside the box, the box
// or a button outside the screen's work area.
QStringList unreadableMessage(const QMessageBox &box)
{
    QStringList found;
    const QRect area = box.screen()->availableGeometry();
    if (!area.contains(box.frameGeometry()))
        found << "frame " + messageRectText(box.frameGeometry()) + " outside the work area " +
                     messageRectText(area);
    const QRect window(box.mapToGlobal(QPoint(0, 0)), box.size());
    for (const QAbstractButton *button : box.findChildren<QAbstractButton *>()) {
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (button->isVisible() && (!area.contains(shown) || !window.contains(shown)))
            found << "button " + button->text() + " at " + messageRectText(shown);
    }

    // The message is drawn by a text field or by the box's label: the document that holds
    // it as drawn, where that document's lines go, and the room they have.
    const QTextDocument *document = nullptr;
    std::unique_ptr<QTextDocument> labelDocument;
    const QWidget *view = nullptr;
    QPointF scrolled;
    for (const QTextEdit *field : box.findChildren<QTextEdit *>())
        if (field->isVisible()) {
            document = field->document();
            view = field->viewport();
            scrolled = QPointF(-field->horizontalScrollBar()->value(),
                               -field->verticalScrollBar()->value());
        }
    for (const QLabel *label : box.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // Laid out as the label lays out its text: as markup where it takes it for markup,
        // wrapped at blanks where it wraps, in its contents' width.
        labelDocument = std::make_unique<QTextDocument>();
        labelDocument->setDefaultFont(label->font());
        labelDocument->setDocumentMargin(0);
        QTextOption option = labelDocument->defaultTextOption();
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        labelDocument->setDefaultTextOption(option);
        const bool markup =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (markup)
            labelDocument->setHtml(label->text());
        else
            labelDocument->setPlainText(label->text());
        labelDocument->setTextWidth(label->contentsRect().width());
        labelDocument->documentLayout(); // lays it out
        document = labelDocument.get();
        view = label;
    }
    if (!document)
        return found << "no text shown";
    const QString drawn = document->toPlainText();
    if (drawn != asShownInMessage(box.text()))
        found << "drawn as \"" + drawn + "\"";
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.fontWeight() > QFont::Normal || format.fontItalic() || format.isAnchor())
                found << "\"" + it.fragment().text() + "\" drawn as markup";
        }
    const QRect viewInBox(view->mapTo(&box, QPoint(0, 0)), view->size());
    if (!box.rect().contains(viewInBox))
        found << "the text's view " + messageRectText(viewInBox) + " outside the box";
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
            const QRectF line =
                layout->lineAt(i).naturalTextRect().translated(layout->position() + scrolled);
            // An empty line has no width: its edges are what must lie inside.
            if (line.left() < 0 || line.top() < 0 || line.right() > view->width() ||
                line.bottom() > view->height())
                found << QStringLiteral("line %1 (\"%2\") drawn at %3 in a view of %4")
                             .arg(lines + 1)
                             .arg(block.text().mid(layout->lineAt(i).textStart(),
                                                   layout->lineAt(i).textLength()),
                                  messageRectText(line), messageRectText(view->rect()));
        }
    }
    return found;
}

// Reads each message box once the window manager has placed it (its frame stays put for
// a few looks), then presses Ctrl+C on it as a user does and answers it with its escape
// button.
class MessageReader
{
public:
    struct Seen
    {
        QString text;
        QStringList problems;
        QString copied;
    };
    QList<Seen> seen;

    MessageReader()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_read || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (box != m_placing || box->frameGeometry() != m_frame) {
            m_placing = box;
            m_frame = box->frameGeometry();
            m_still = 0;
            return;
        }
        if (++m_still < 5)
            return;
        m_read = box;
        Seen s;
        s.text = box->text();
        s.problems = unreadableMessage(*box);
        QGuiApplication::clipboard()->clear();
        QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
        s.copied = QGuiApplication::clipboard()->text();
        seen << s;
        QAbstractButton *answer =
            box->escapeButton() ? box->escapeButton() : box->buttons().first();
        answer->click();
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_read;
    QPointer<QMessageBox> m_placing;
    QRect m_frame;
    int m_still = 0;
};

// A file in a folder whose name is too long for a line, named with a tag in it: missing
// when given on the command line, a file that looks binary when chosen in File > Open...
// Each message names it, as written, whole, in a box on the screen.
TEST(MessageText, AFileNameIsShownWholeAndAsWritten)
{
    if (!testsupport::OnALaptopAndAScaledScreen())
        return;

    QTemporaryDir dir;
    QTemporaryDir program;
    const QString folder = dir.filePath(QStringLiteral("0123456789").repeated(15));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = folder + "/a<b>c.php";
    const QString binary = folder + "/x<i>.php";
    testsupport::writeFile(binary, QByteArray("<?php\0\1\2 echo 1;\n", 18));

    MessageReader reader;
    auto form = std::make_unique<TMainForm>(program.path());
    form->Create({missing});
    form->show();
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.seen.size() == 1; }));

    testsupport::ModalAnswer<QFileDialog> choose(
        [&](QFileDialog *dialog) { testsupport::chooseFile(dialog, binary); });
    form->findChild<TFileMenu *>()->Action("MenuItemFileOpen")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.seen.size() == 2; }));
    EXPECT_EQ(choose.count, 1);

    const char *ways[] = {"the command line", "File > Open..."};
    const QString names[] = {missing, binary};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(ways[i]);
        const MessageReader::Seen &s = reader.seen[i];
        EXPECT_TRUE(s.text.contains(names[i])) << s.text.toStdString();
        EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join('\n').toStdString();
        EXPECT_EQ(s.copied.toStdString(), s.text.toStdString());
    }
    form.reset();
}

} // namespace
