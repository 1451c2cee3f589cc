/*
 * Runs the real main window with the real web highlighters: it writes a page and a picture into
 * one temporary folder, opens the page, drops the picture at two carets and compares the line each
 * drop leaves. The global service and highlighter pointers refer to locals of the test, so they
 * are set before the window is created. The inner block destroys the window before they are
 * cleared.
 */
#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/filedrop.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmweblanguageservices.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A picture dropped on a page becomes url() where the caret is in CSS (a style
// element) and an img element elsewhere; the web highlighters tell which.
TEST(FileDrop, CssAtTheCaretOfAPageGetsUrl)
{
    QTemporaryDir dir;
    TVmWebDocumentHighlighters highlighters;
    TVmWebLanguageServices services(highlighters);
    Services().WebLanguage = &services;
    DocumentHighlighters::SetWeb(&highlighters);
    {
        auto form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        const QString page = dir.filePath("page.html");
        {
            QFile f(page);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html><head><style>\nbody { background: ; }\n</style></head>\n"
                    "<body>\n\n</body></html>\n");
        }
        // The sides differ, so swapped width and height would show in the img element.
        QImage image(6, 5, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(dir.filePath("bg.png")));

        form->OpenFile(page);
        ASSERT_TRUE(testsupport::waitFor([&form] { return form->Documents->count() == 1; }));
        TMainChildForm *doc = form->ActiveDocument();
        form->Documents->SetHighlighterItem(doc, "HTML");
        EditorControl *memo = doc->EditMemo;
        auto *drop = form->findChild<TFileDrop *>();
        ASSERT_NE(drop, nullptr);

        // "body { background: " is 19 characters long, which puts the caret just before the
        // semicolon.
        memo->setCaret(1, 19); // after "background: "
        drop->DropFiles({dir.filePath("bg.png")});
        EXPECT_EQ(memo->lineText(1), "body { background: url(\"bg.png\"); }");

        memo->setCaret(4, 0); // the empty line of the body
        drop->DropFiles({dir.filePath("bg.png")});
        EXPECT_TRUE(memo->lineText(4).startsWith("<img src=\"bg.png\" width=\"6\" height=\"5\""))
            << memo->lineText(4).toStdString();

        memo->setModifiedFlag(false);
    }
    DocumentHighlighters::SetWeb(nullptr);
    Services().WebLanguage = nullptr;
}
