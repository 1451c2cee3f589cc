// The font, style-sheet, selector, layer, iFrame and window.open dialogs driven
// from the real main window's menus: each row fills its dialog and presses OK,
// in HTML 4.01 and in XHTML mode; Cancel and Escape leave the document as it
// was. Then the colour dialog behind the document window's "Edit Color...".
#include "app/api/documenthost.h"
#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/ui/dlgcolors.h"
#include "authoring/ui/dlgcssselector.h"
#include "authoring/ui/dlgdivcontainer.h"
#include "authoring/ui/dlgfont.h"
#include "authoring/ui/dlgiframe.h"
#include "authoring/ui/dlgopenwindow.h"
#include "authoring/ui/dialogfilepicker.h"
#include "authoring/ui/dlgstylesheet.h"
#include "authoring/ui/hslcolorpicker.h"
#include "authoring/ui/numberedit.h"
#include "authoring/ui/registerauthoringpart.h"
#include "authoring/ui/styledialogcommands.h"
#include "authoring/ui/tarnfontlistbox2000.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/registerweblangpart.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/vmweboptions.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Opens the authoring dialogs through the main window's actions and compares the text they leave
// in the document. A table row names an action, the steps a user takes in its dialog and the
// expected result in HTML 4.01 and in XHTML. The dialogs are modal and block the call that opens
// them, so the steps run from the static OnShown hook or, for the colour dialog, from a timer
// started beforehand. The fixture builds the window with scripted save prompts and resets the
// static hooks it set, while tests that replace other static functions put them back themselves.
template <class D> D *styleDialog(QDialog *d)
{
    auto *dialog = qobject_cast<D *>(d);
    EXPECT_NE(dialog, nullptr) << "another dialog showed: " << d->objectName().toStdString();
    return dialog;
}

void styleClickOk(QDialog *d)
{
    d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
}

// Emits itemClicked by hand, because setCurrentItem only moves the current row and a dialog that
// listens for clicks would not notice. The exact match keeps "a" from finding other entries that
// contain the letter. A failed assertion leaves this helper only, not the calling test.
void styleClickItem(QListWidget *list, const char *text)
{
    const QList<QListWidgetItem *> items = list->findItems(QLatin1String(text), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
}

// Where the window shows the command: the path of menu captions down to it, or
// the toolbar holding it; empty when the user cannot reach it.
QString styleCommandPlace(QWidget *window, QAction *action)
{
    // A std::function rather than plain auto, because the lambda has to call itself for submenus.
    std::function<QString(QMenu *, const QString &)> inMenu = [&](QMenu *menu,
                                                                  const QString &path) {
        for (QAction *a : menu->actions()) {
            if (a == action)
                return path;
            if (a->menu()) {
                // The path grows by one title a level and keeps the "&" marks, as in "&CSS >
                // Selector".
                const QString found = inMenu(a->menu(), path + " > " + a->menu()->title());
                if (!found.isEmpty())
                    return found;
            }
        }
        return QString();
    };
    // Only the menu bar's own menus start a search; deeper ones are reached through their actions,
    // which gives each its full path.
    for (QMenu *menu : window->findChildren<QMenuBar *>().value(0)->findChildren<QMenu *>(
             QString(), Qt::FindDirectChildrenOnly)) {
        const QString found = inMenu(menu, menu->title());
        if (!found.isEmpty())
            return found;
    }
    // Toolbars come second, so a command found in a menu is reported with its menu path even if a
    // toolbar holds it too.
    for (QToolBar *toolbar : window->findChildren<QToolBar *>())
        if (toolbar->actions().contains(action))
            return "toolbar " + toolbar->objectName();
    return {};
}

struct StyleDialogRow
{
    const char *action;
    std::function<void(QDialog *)> fill; // none: the command has no dialog
    const char *html;                    // the document afterwards; "\n" is its line break
    // A null pointer means that both modes give the html text.
    const char *xhtml;                   // when it differs
};

class StyleDialogs : public ::testing::Test
{
protected:
    // The order matters: prompts and the data file must be in place before the window is built,
    // and both parts are registered before Create. An assertion that fails here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        TMainChildForm::SetPrompts(&prompts);
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/tab.dat"),
                                dir.filePath(QStringLiteral("Data/tab.dat"))));
        form = std::make_unique<TMainForm>(dir.path());
        // Needed for setXhtml, which looks up the web highlighters and changes the HTML version in
        // their options.
        RegisterWebLangPart(*form);
        RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
        channel = form->Services().Insertion;
        ASSERT_NE(channel, nullptr);
    }
    void TearDown() override
    {
        // The hook is static and usually holds a lambda with references to a test's local
        // variables, so it must not survive the test.
        TStyleDialogCommands::OnShown = nullptr;
        // The window is missing when SetUp stopped at the data file.
        if (form)
            form->Documents->CloseAll();
        // The window goes before the prompts are unset, so a question asked while it closes still
        // gets its scripted answer.
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    // Switches the mode the way the program does, through the HTML highlighter's options, and then
    // checks that the channel reports the same mode. Open documents stay open.
    void setXhtml(bool on)
    {
        auto *web = dynamic_cast<TVmWebDocumentHighlighters *>(DocumentHighlighters::Web());
        ASSERT_NE(web, nullptr);
        web->adapter(QStringLiteral("HTML"))
            ->Options()
            ->SetHtmlVersion(on ? shvXHtml10Transitional : shvHtml401Transitional);
        ASSERT_EQ(channel->IsXhtmlMode(), on);
    }
    // A document "one WORD two" with WORD selected.
    EditorControl *document()
    {
        // The first call creates the document and later calls reuse it, so a loop over many rows
        // works in one tab.
        IHostDocument *doc = form->DocumentHost().ActiveDocument();
        if (!doc)
            doc = form->DocumentHost().NewDocument(QStringLiteral("page.html"), QString());
        EXPECT_NE(doc, nullptr);
        EditorControl *editor = doc->Editor();
        // Resets whatever the row before wrote; bytes 4 to 8 are "WORD".
        editor->setAllText(QStringLiteral("one WORD two"));
        editor->setSelectionPositions(4, 8);
        return editor;
    }
    QAction *action(const char *name) { return form->Action(QLatin1String(name)); }
    // The tables write a break as "\n", but the editor may use another one, so the channel's own
    // break is put in before comparing.
    QString expected(const char *text) const
    {
        return QString::fromUtf8(text).replace(QLatin1String("\n"), channel->LineBreak());
    }

    // Members are destroyed in reverse order, so the folder and the prompts outlast the window
    // declared after them.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    IInsertionChannel *channel = nullptr;
};

// Each row starts again from "one WORD two" with WORD selected. Expected texts that still contain
// WORD wrap the selection; those without it replace it.
const StyleDialogRow kStyleDialogRows[] = {
    {"btn_item_font_editor",
     [](QDialog *d) {
         // Font and size go into the paragraph's style, where "+1" is written as "large". Hidden
         // adds a span inside the paragraph, and bold a strong element next to the text.
         auto *f = styleDialog<Tdlg_font>(d);
         EXPECT_EQ(f->memo_text->toPlainText(), "WORD") << "seeded with the selection";
         f->edt_font->setText("Arial");
         styleClickItem(f->lb_size, "+1");
         f->chk_bold->setChecked(true);
         f->chk_hidden->setChecked(true);
         styleClickOk(d);
     },
     "one <p style=\"font-family:Arial; font-size:large;\"><span "
     "style=\"visibility:hidden;\"><strong>WORD</strong></span></p> two",
     nullptr},
    {"ItemFont",
     [](QDialog *d) {
         auto *f = styleDialog<Tdlg_font>(d);
         // The shared language and access-key lists, with nothing chosen at first.
         EXPECT_GT(f->cbLang->findText("de"), 0);
         EXPECT_GT(f->edt_accesskey->findText("a"), 0);
         EXPECT_EQ(f->cbLang->currentText(), "");
         EXPECT_EQ(f->edt_accesskey->currentText(), "");
         // The two boxes exclude each other: ticking the second clears the first, so only the sup
         // element is written. With no font property chosen, the style attribute stays but is
         // empty.
         f->chk_sub->setChecked(true);
         f->chk_sup->setChecked(true);
         EXPECT_FALSE(f->chk_sub->isChecked());
         styleClickOk(d);
     },
     "one <p style=\"\"><sup>WORD</sup></p> two", nullptr},
    {"ItemLayer", [](QDialog *d) { styleClickOk(styleDialog<Tdlg_divContainer>(d)); },
     "one <div id=\"\" style=\"position: absolute; top:100px; left:100px; width:100px; "
     "height:100px;\">WORD</div> two",
     nullptr},
    {"btn_item_layer",
     [](QDialog *d) {
         auto *l = styleDialog<Tdlg_divContainer>(d);
         l->edt_id->setText("box");
         l->cb_position->setCurrentText("fixed");
         l->edt_index->setText("2");
         // An emptied field drops its property: "top" is missing from the result, while the row
         // above shows it with its default of 100px.
         l->edt_top->clear();
         styleClickOk(d);
     },
     "one <div id=\"box\" style=\"position: fixed; left:100px; width:100px; height:100px; "
     "z-index:2;\">WORD</div> two",
     nullptr},
    {"btnCssImport",
     [](QDialog *d) {
         // The address is all this row enters; rel and type come from the dialog. XHTML mode
         // closes the tag with " />", hence the second text.
         styleDialog<TDlgStyleSheet>(d)->edt_url->setText("main.css");
         styleClickOk(d);
     },
     "one <link href=\"main.css\" rel=\"stylesheet\" type=\"text/css\"> two",
     "one <link href=\"main.css\" rel=\"stylesheet\" type=\"text/css\" /> two"},
    {"btnCssImportRule",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgStyleSheet>(d);
         s->edt_url->setText("a.css");
         // Ticked media types follow the address, separated by commas.
         s->findChild<QCheckBox *>("chk_print")->setChecked(true);
         s->findChild<QCheckBox *>("chk_screen")->setChecked(true);
         styleClickOk(d);
     },
     "one @import url(\"a.css\") print, screen; two", nullptr},
    {"btnCssMediaRule",
     [](QDialog *d) {
         styleDialog<TDlgStyleSheet>(d)->findChild<QCheckBox *>("chk_screen")->setChecked(true);
         styleClickOk(d);
     },
     "one @media screen{\n\n} two", nullptr},
    {"btnCssSelector", {}, "one WORD {\n\t\n} two", nullptr},
    {"btnCssSelectorSimple",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgCssSelector>(d);
         // OK stays disabled until an element is named; the click on "h1" enables it.
         EXPECT_FALSE(s->btnOk->isEnabled());
         styleClickItem(s->List1, "h1");
         EXPECT_TRUE(s->btnOk->isEnabled());
         styleClickOk(d);
     },
     "one h1 {\n\tWORD\n} two", nullptr},
    {"btnCssSelectorClass",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgCssSelector>(d);
         styleClickItem(s->List1, "p");
         // Key events also raise textEdited, which setText does not, so this follows the path of
         // real typing.
         QTest::keyClicks(s->Edit2, "intro");
         // Switches the name from a class to an id, so the selector is built with "#" and reads
         // "p#intro".
         s->RadioId->click();
         EXPECT_EQ(s->Edit1->text(), "p#intro");
         styleClickOk(d);
     },
     "one p#intro {\n\tWORD\n} two", nullptr},
    {"btnCssSelectorContextual",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgCssSelector>(d);
         styleClickItem(s->List1, "div");
         // OK with the second field empty keeps the dialog open.
         styleClickOk(d);
         // Proves that the dialog refused the first OK; the second, with "em" chosen, closes it
         // and writes "div em".
         EXPECT_TRUE(d->isVisible());
         styleClickItem(s->List2, "em");
         styleClickOk(d);
     },
     "one div em {\n\tWORD\n} two", nullptr},
    {"btnCssSelectorChild",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgCssSelector>(d);
         styleClickItem(s->List1, "ul");
         // The two names are joined with " > ". The body is indented by two blanks here, not by a
         // tab as in the rows above.
         styleClickItem(s->List2, "li");
         styleClickOk(d);
     },
     "one ul > li {\n  WORD\n} two", nullptr},
    {"btnCssSelectorSibling",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgCssSelector>(d);
         // Both names are set in the fields without touching the lists, so the dialog has to read
         // the fields and not the chosen list rows.
         s->Edit1->setText("h1");
         s->Edit2->setText("p");
         styleClickOk(d);
     },
     "one h1 + p {\n  WORD\n} two", nullptr},
    {"btnCssSelectorPseudo",
     [](QDialog *d) {
         auto *s = styleDialog<TDlgCssSelector>(d);
         styleClickItem(s->List1, "a");
         // The typing continues behind the "a" from the list and gives "a.nav". The id button
         // turns that into "a#nav", and ":hover" is then added without a blank.
         QTest::keyClicks(s->Edit1, ".nav");
         s->RadioId->click();
         styleClickItem(s->List2, ":hover");
         styleClickOk(d);
     },
     "one a#nav:hover {\nWORD\n} two", nullptr},
    {"btnIframe",
     [](QDialog *d) {
         // The "&" in the address must come out as "&amp;" because it is written into an HTML
         // attribute. Width and height are the dialog's defaults.
         styleDialog<TdlgiFrame>(d)->edt_url->setText("p.php?a=1&b=2");
         styleClickOk(d);
     },
     "one <iframe src=\"p.php?a=1&amp;b=2\" width=\"400\" height=\"400\"></iframe> two", nullptr},
    {"btnJavaScriptWindowOpen",
     [](QDialog *d) {
         auto *w = styleDialog<Tdlg_openwindow>(d);
         // The blank in the window name is written as an underscore, "my_win".
         w->Edit2->setText("my win");
         w->Edit1->setCurrentText("http://x.org/");
         w->Options.at(2)->setChecked(true);
         styleClickOk(d);
     },
     "one window.open(\"http://x.org/\", \"my_win\",\"toolbar,status,height=400,width=400\") "
     "two",
     nullptr},
};

} // namespace

TEST_F(StyleDialogs, EachDialogWritesItsTextInBothModes)
{
    // This loop has to run before the first call of document(), since it checks that the commands
    // are disabled while nothing is open.
    for (const StyleDialogRow &row : kStyleDialogRows) {
        EXPECT_FALSE(action(row.action)->isEnabled()) << row.action << " without a document";
        EXPECT_FALSE(styleCommandPlace(form.get(), action(row.action)).isEmpty())
            << row.action << " is in no menu and on no toolbar";
    }
    EXPECT_EQ(styleCommandPlace(form.get(), action("btnCssSelectorPseudo")), "&CSS > Selector");
    EXPECT_EQ(styleCommandPlace(form.get(), action("ItemFont")), "toolbar ToolbarHTML");
    for (bool xhtml : {false, true}) {
        setXhtml(xhtml);
        for (const StyleDialogRow &row : kStyleDialogRows) {
            SCOPED_TRACE(std::string(row.action) + (xhtml ? " XHTML" : " HTML 4.01"));
            EditorControl *editor = document();
            ASSERT_TRUE(action(row.action)->isEnabled());
            // Set by the hook and compared after the trigger, so a dialog that fails to appear is
            // noticed, and so is one shown by a command that should write directly.
            bool shown = false;
            // The lambda holds references to this pass's row and flag. That works because
            // trigger() returns only after the dialog has closed, and the next pass installs a new
            // hook.
            TStyleDialogCommands::OnShown = [&](QDialog *d) {
                shown = true;
                EXPECT_TRUE(d->isModal());
                row.fill(d);
                // A dialog left open fails its row instead of blocking the test.
                if (d->isVisible())
                    d->reject();
            };
            action(row.action)->trigger();
            EXPECT_EQ(shown, bool(row.fill));
            // The XHTML text counts only when that mode is on and the row has one; otherwise the
            // html text holds for both modes.
            EXPECT_EQ(editor->allText(), expected(xhtml && row.xhtml ? row.xhtml : row.html));
        }
    }
}

TEST_F(StyleDialogs, CancelAndEscapeLeaveTheDocumentAlone)
{
    const auto cancel = [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    };
    const auto escape = [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); };
    // The list needs one element type, so both lambdas are wrapped in the same std::function.
    for (const auto &close :
         {std::function<void(QDialog *)>(cancel), std::function<void(QDialog *)>(escape)}) {
        for (const StyleDialogRow &row : kStyleDialogRows) {
            // A command without a dialog writes at once, so there is nothing to cancel.
            if (!row.fill)
                continue;
            SCOPED_TRACE(row.action);
            EditorControl *editor = document();
            TStyleDialogCommands::OnShown = [&](QDialog *d) {
                close(d);
                EXPECT_FALSE(d->isVisible()) << "still open";
                if (d->isVisible())
                    d->reject();
            };
            action(row.action)->trigger();
            EXPECT_EQ(editor->allText(), "one WORD two");
            // The selection is checked too, because text that was removed and put back would pass
            // the comparison above.
            EXPECT_EQ(editor->selectedText(), "WORD");
        }
    }
}

// A file chosen with "..." in the style-sheet link, import-rule, iFrame and window.open
// dialogs is written as a URL: percent-encoded (a blank, "#", "%" and letters beyond
// ASCII) and relative to the document's folder, so that the address resolved against the
// document's location is the chosen file; with " Full path" the file's own URL.
TEST_F(StyleDialogs, BrowsedFilesAreWrittenAsUrlsTheBrowserFinds)
{
    // The page and the chosen file lie in sibling folders, so a relative address has to climb one
    // level before it goes down again.
    const QString site = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/img dir")));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/pages")));
    const QString pagePath = site + QStringLiteral("/pages/page.html");
    testsupport::writeFile(pagePath, "one WORD two");
    // The name holds each kind of character that needs encoding. Relative to the page the address
    // is "../img%20dir/st%20y%20%C3%A9%2350%25.css".
    const QString chosen = site + QStringLiteral("/img dir/st y \u00e9#50%.css");
    testsupport::writeFile(chosen, "a{}");
    form->OpenFile(pagePath);
    // Waits for the tab instead of relying on the document being there as soon as OpenFile
    // returns.
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 1; }));
    EditorControl *editor = form->DocumentHost().ActiveDocument()->Editor();
    const auto ask = TDialogFilePicker::Ask;
    // A unique_ptr used as a scope guard: it deletes nothing and holds "this" only because a
    // deleter runs for non-null pointers. The picker function is put back even when an assertion
    // leaves the test early.
    const std::unique_ptr<void, std::function<void(void *)>> restore(
        this, [ask](void *) { TDialogFilePicker::Ask = ask; });
    // Takes the place of the file dialog, which would otherwise wait for a user, and returns the
    // prepared path.
    TDialogFilePicker::Ask = [&chosen](QWidget *, const QString &) { return chosen; };
    const auto styleSheet = [](bool fullPath) {
        return [fullPath](QDialog *d) {
            auto *s = styleDialog<TDlgStyleSheet>(d);
            // The box is set before Browse is clicked, so the kind of address is settled when the
            // file arrives.
            s->CheckboxFullpath->setChecked(fullPath);
            s->findChild<QToolButton *>(QStringLiteral("btnBrowse"))->click();
        };
    };
    const auto iframe = [](bool fullPath) {
        return [fullPath](QDialog *d) {
            auto *f = styleDialog<TdlgiFrame>(d);
            f->chk_fullpath->setChecked(fullPath);
            f->findChild<QToolButton *>(QStringLiteral("btn_browse"))->click();
        };
    };
    const struct
    {
        const char *action;
        std::function<void(QDialog *)> browse;
        bool fullPath;
        const char *before; // the inserted text up to the address
        const char *after;  // the text after it
    } rows[] = {
        {"btnCssImport", styleSheet(false), false, "<link href=\"", "\""},
        {"btnCssImport", styleSheet(true), true, "<link href=\"", "\""},
        {"btnCssImportRule", styleSheet(false), false, "@import url(\"", "\")"},
        {"btnCssImportRule", styleSheet(true), true, "@import url(\"", "\")"},
        {"btnIframe", iframe(false), false, "<iframe src=\"", "\""},
        {"btnIframe", iframe(true), true, "<iframe src=\"", "\""},
        // No full-path box: relative to the document, as the other dialogs by default.
        {"btnJavaScriptWindowOpen",
         [](QDialog *d) {
             styleDialog<Tdlg_openwindow>(d)
                 ->findChild<QToolButton *>(QStringLiteral("btnBrowse"))
                 ->click();
         },
         false, "window.open(\"", "\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.action) + (row.fullPath ? " full path" : ""));
        // Emptied so that the inserted text starts at position 0, where the check of the leading
        // part looks for it.
        editor->setAllText(QString());
        TStyleDialogCommands::OnShown = [&row](QDialog *d) {
            row.browse(d);
            styleClickOk(d);
        };
        action(row.action)->trigger();
        const QString text = editor->allText();
        ASSERT_TRUE(text.startsWith(QLatin1String(row.before))) << text.toStdString();
        const qsizetype start = qsizetype(qstrlen(row.before));
        // The search for the closing part begins behind the opening one. In "<link href=\"" the
        // address starts at 12, so the quote that opens the attribute is not taken for its end.
        const QString address = text.mid(start, text.indexOf(QLatin1String(row.after), start) - start);
        // Parsing strictly and encoding again must change nothing; a raw blank, a lone "%" or an
        // unencoded letter would make the two texts differ.
        EXPECT_EQ(QUrl(address, QUrl::StrictMode).toString(QUrl::FullyEncoded), address)
            << "not a URL as it stands: " << address.toStdString();
        EXPECT_EQ(row.fullPath, address.startsWith(QLatin1String("file://")))
            << address.toStdString();
        // Follows the address as a browser would, from the page's own location. A wrong number of
        // ".." or an unencoded "#", which would start a fragment, leads to another path.
        EXPECT_EQ(QUrl::fromLocalFile(pagePath).resolved(QUrl(address)).toLocalFile(), chosen)
            << address.toStdString();
    }
}

// "Edit Color..." of the document window opens the colour dialog seeded with
// the colour at the caret; OK writes the choice, Cancel nothing.
TEST_F(StyleDialogs, EditColorGoesThroughTheColourDialog)
{
    // Called only to get a document open; each case sets its own text.
    document();
    EditorControl *editor = form->DocumentHost().ActiveDocument()->Editor();
    TEditCommands *commands = TEditCommands::Of(form->Documents->ActiveDocument());
    ASSERT_NE(commands, nullptr);
    struct
    {
        bool ok;
        // A null pointer leaves the seeded value as it is. OK then still rewrites the text, from
        // "#f0c" to the six-digit "#FF00CC" in which each digit is doubled.
        const char *typed; // typed into the value field, or nothing
        const char *result;
    } cases[] = {
        {false, nullptr, "a { color: #f0c; }"},
        {true, nullptr, "a { color: #FF00CC; }"},
        {true, "#0000ff", "a { color: #0000FF; }"},
    };
    for (const auto &c : cases) {
        editor->setAllText(QStringLiteral("a { color: #f0c; }"));
        // Position 13 lies between "f" and "0", so the caret is inside the colour and not at its
        // edge.
        editor->setSelectionPositions(13, 13);
        QColor seen;
        // Has to be scheduled before the command runs, because the command blocks in the modal
        // dialog; the timer then fires in the dialog's own event loop. The references stay valid,
        // as the command returns only after the dialog has closed.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<Tdlg_colors *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Read while the dialog is open, before anything is typed, so it shows the colour
            // found at the caret.
            seen = Tdlg_colors::CurrentColour();
            EXPECT_EQ(d->edtValue->text(), "#FF00CC");
            if (c.typed) {
                d->edtValue->clear();
                QTest::keyClicks(d->edtValue, QLatin1String(c.typed));
            }
            d->findChild<QPushButton *>(c.ok ? "btnOk" : "btnCancel")->click();
        });
        commands->btnEditColorClick();
        EXPECT_EQ(seen, QColor(0xFF, 0x00, 0xCC));
        EXPECT_EQ(editor->allText(), QLatin1String(c.result));
    }
}

// The picker and the custom colour both become the choice and its text.
TEST_F(StyleDialogs, ColourDialogTakesPickedColours)
{
    // The current colour is static, and a new dialog takes its starting value from it.
    Tdlg_colors::SetCurrentColour(Qt::black);
    Tdlg_colors dialog(form.get());
    EXPECT_EQ(dialog.edtValue->text(), "#000000");
    EXPECT_EQ(dialog.edtValue, dialog.focusWidget() ? dialog.focusWidget() : dialog.edtValue);
    // The signal is emitted by hand in place of a click into the picker.
    emit dialog.ColorPicker->ColourChanged(QColor(255, 0, 0));
    EXPECT_EQ(dialog.edtValue->text(), "#FF0000");
    const auto custom = Tdlg_colors::PickCustom;
    // Replaces the function that would ask the user for a colour; true means that one was chosen.
    // It is put back right after the click so that later tests get the real one.
    Tdlg_colors::PickCustom = [](QWidget *, QColor &c) {
        c = QColor(0x12, 0x34, 0x56);
        return true;
    };
    dialog.findChild<QPushButton *>("btnCustom")->click();
    Tdlg_colors::PickCustom = custom;
    EXPECT_EQ(dialog.edtValue->text(), "#123456");
    EXPECT_EQ(Tdlg_colors::CurrentColour(), QColor(0x12, 0x34, 0x56));
    // The custom colour has to reach the picker as well, so that field, stored colour and picker
    // agree.
    EXPECT_EQ(dialog.ColorPicker->Colour(), QColor(0x12, 0x34, 0x56));
    // An unseeded dialog starts with the colour of the last use.
    Tdlg_colors next(form.get());
    // The first dialog was never closed with OK, so a colour counts as used as soon as it is
    // picked.
    EXPECT_EQ(next.edtValue->text(), "#123456");
}

// The font list: sorted installed fonts, scalable ones marked and kept alone on
// request; a click names the font in the font dialog.
TEST_F(StyleDialogs, FontListFillsTheFontField)
{
    Tdlg_font dialog(form.get(), QStringLiteral("x"));
    TTarnFontListBox2000 *list = dialog.lb_fontlist;
    ASSERT_GT(list->count(), 0) << "no fonts installed";
    QStringList names;
    bool anyScalable = false;
    for (int i = 0; i < list->count(); ++i) {
        names << list->item(i)->text();
        // The scalable mark is stored in the item's user data and must agree with what the list
        // class says about that font name.
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).toBool(),
                  TTarnFontListBox2000::IsScalable(names.last()));
        anyScalable = anyScalable || list->item(i)->data(Qt::UserRole).toBool();
    }
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, sorted);
    EXPECT_FALSE(names.contains("Default"));
    EXPECT_EQ(list->currentRow(), 0);
    // The machine needs at least one scalable font; otherwise the filtered list below would be
    // empty.
    EXPECT_TRUE(anyScalable);

    // Filters the list in place, so the count and the items have to be read again.
    list->SetTTonly(true);
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(TTarnFontListBox2000::IsScalable(list->item(i)->text()));

    dialog.chk_preview->setChecked(true);
    // The dialog's preview box is what switches the list to drawing names in their own fonts.
    EXPECT_TRUE(list->UseItemFont());
    // The last entry is used because row 0 is already current, so the click really changes
    // something.
    QListWidgetItem *last = list->item(list->count() - 1);
    styleClickItem(list, last->text().toUtf8().constData());
    EXPECT_EQ(dialog.edt_font->text(), last->text());
    EXPECT_EQ(list->toolTip(), last->text());
}

// "&Select..." takes the colour the screen picker hands back; the font
// dialog's "..." takes the colour dialog's value text as it reads.
TEST_F(StyleDialogs, PickedAndTypedColoursReachTheFontDialog)
{
    const auto screen = Tdlg_colors::PickFromScreen;
    // Stands in for picking from the screen, which needs a real pointer.
    Tdlg_colors::PickFromScreen = [](QWidget *, QColor &c, QString &) {
        c = QColor(0xAB, 0xCD, 0xEF);
        return true;
    };
    Tdlg_font dialog(form.get(), QString());
    // Scheduled before the click below, which does not return until the colour dialog is closed.
    QTimer::singleShot(0, [] {
        auto *colours = qobject_cast<Tdlg_colors *>(QApplication::activeModalWidget());
        ASSERT_NE(colours, nullptr);
        // The button calls the replaced picker, and its colour appears in the value field before
        // OK is pressed.
        colours->findChild<QPushButton *>("btnSelect")->click();
        EXPECT_EQ(colours->edtValue->text(), "#ABCDEF");
        colours->findChild<QPushButton *>("btnOk")->click();
    });
    dialog.findChild<QToolButton *>("btnBrowseColor")->click();
    // Put back only after the click has returned, since the button inside the dialog uses it.
    Tdlg_colors::PickFromScreen = screen;
    EXPECT_EQ(dialog.edt_colorvalue->text(), "#ABCDEF");

    QTimer::singleShot(0, [] {
        auto *colours = qobject_cast<Tdlg_colors *>(QApplication::activeModalWidget());
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->edtValue->text(), "#ABCDEF") << "the last use's colour";
        colours->edtValue->setText("red");
        colours->findChild<QPushButton *>("btnOk")->click();
    });
    dialog.findChild<QToolButton *>("btnBrowseColor")->click();
    // The text is handed over as typed; "red" is not turned into a number.
    EXPECT_EQ(dialog.edt_colorvalue->text(), "red");
}

// Without a selection the plain "Selector" leaves the caret where the selector
// is typed, and a selector dialog leaves it inside the block, after the
// indentation.
TEST_F(StyleDialogs, SelectorsWithoutASelectionPlaceTheCaret)
{
    EditorControl *editor = document();
    editor->setAllText(QStringLiteral("x"));
    // The caret stands behind the "x", so the block is added at the end of the text.
    editor->setSelectionPositions(1, 1);
    action("btnCssSelector")->trigger();
    EXPECT_EQ(editor->allText(), expected("x {\n\t\n}"));
    // Typing shows where the caret is: "td" lands between "x" and " {", in front of the inserted
    // block.
    QTest::keyClicks(editor, "td");
    EXPECT_EQ(editor->allText(), expected("xtd {\n\t\n}"));

    editor->setAllText(QString());
    TStyleDialogCommands::OnShown = [](QDialog *d) {
        styleDialog<TDlgCssSelector>(d)->Edit1->setText("h1");
        styleClickOk(d);
    };
    action("btnCssSelectorSimple")->trigger();
    // The keys land behind the tab on the empty line, so the caret was left inside the braces and
    // not behind them.
    QTest::keyClicks(editor, "color: red;");
    EXPECT_EQ(editor->allText(), expected("h1 {\n\tcolor: red;\n}"));
}
