// The insertion dialogs in the real main window: each is opened from its menu item,
// filled, and confirmed; the document then holds its text in HTML 4.01 and in
// XHTML mode. Cancel and Escape leave the document as it was.
#include "app/api/documenthost.h"
#include "app/api/services.h"
#include "app/ui/applypreferences.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/ui/authoringdialogcommands.h"
#include "authoring/ui/datetimedialog.h"
#include "authoring/ui/elementdialog.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/datetexts.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/wholetext.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "modalanswer.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {
// Sets a field the way the user would: text into edits and lists, "1"/"0" into boxes.
void dialogSetField(QWidget *dialog, const char *name, const char *value)
{
    // Searched by object name at any depth. On a miss ASSERT_NE returns from this helper only: the
    // test is marked as failed under the field's name, but the caller goes on.
    QWidget *w = dialog->findChild<QWidget *>(QLatin1String(name));
    ASSERT_NE(w, nullptr) << name;
    // A number field gets its text through the QLineEdit inside it, so text that is no number can
    // be tried as well. A list that is not editable takes only an entry it already has, since
    // findText gives -1 for other text and that clears the choice.
    const QString text = QString::fromUtf8(value);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *list = qobject_cast<QComboBox *>(w))
        list->isEditable() ? list->setCurrentText(text)
                           : list->setCurrentIndex(list->findText(text));
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(text);
    else if (auto *box = qobject_cast<QAbstractButton *>(w))
        box->setChecked(text == QLatin1String("1"));
    else if (auto *number = qobject_cast<QAbstractSpinBox *>(w))
        number->findChild<QLineEdit *>()->setText(text);
    else
        FAIL() << name;
}

// Clicks an arrow of a number field with the mouse.
void dialogClickArrow(QWidget *dialog, const char *name, bool up)
{
    auto *number = dialog->findChild<QAbstractSpinBox *>(QLatin1String(name));
    ASSERT_NE(number, nullptr) << name;
    // The arrows are drawn by the style and are not widgets, so the click has to be aimed. The
    // option describes the field as it is drawn, with its button symbols and frame, because the
    // style works out the arrow's rectangle from them.
    QStyleOptionSpinBox option;
    option.initFrom(number);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = number->buttonSymbols();
    option.frame = number->hasFrame();
    const QRect arrow = number->style()->subControlRect(
        QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, number);
    QTest::mouseClick(number, Qt::LeftButton, {}, arrow.center());
}

// The cell must already exist, so a grid has to be enlarged with its arrows before a new row is
// filled. setItem gives the item to the table, which deletes the one that was there.
void dialogSetCell(QWidget *dialog, const char *grid, int row, int col, const char *text)
{
    auto *table = dialog->findChild<QTableWidget *>(QLatin1String(grid));
    ASSERT_NE(table, nullptr);
    table->setItem(row, col, new QTableWidgetItem(QString::fromUtf8(text)));
}

// click() does nothing on a disabled button and reports nothing, so a test has to check the effect
// of the click.
void dialogClick(QWidget *dialog, const char *button)
{
    auto *b = dialog->findChild<QAbstractButton *>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Runs act on the modal window of that name once it shows; the watcher ends with the
// object.
class DialogModalWatcher : public QObject
{
public:
    // Must be built before the command that opens the window. Such a command returns only once its
    // dialog is closed, and in the meantime this timer runs in the dialog's own event loop.
    DialogModalWatcher(const QString &name, std::function<void(QWidget *)> act)
        : m_name(name)
        , m_act(std::move(act))
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            QWidget *modal = QApplication::activeModalWidget();
            // Another modal window leaves the timer running. That lets watchers be nested: the one
            // for an item dialog waits for its own name while the dialog below it is still open.
            if (!modal || modal->objectName() != m_name)
                return;
            // Stopped before act runs, because act may process events itself, in waitFor or in a
            // further dialog. A timer still running could then enter act a second time for the
            // same window.
            timer->stop();
            // Set before act, so it says only that the window showed. What act finds wrong is
            // reported by its own expectations.
            seen = true;
            m_act(modal);
        });
        timer->start(5);
    }
    bool seen = false;

private:
    QString m_name;
    // May refer to locals of the test, such as the clock or the row, so those have to be declared
    // before the watcher and outlive it.
    std::function<void(QWidget *)> m_act;
};

// How run() ends a dialog: a click on the default button, a click on the button labelled Cancel,
// or the Escape key sent to the dialog.
enum class DialogClose { Ok, Cancel, Escape };

// One dialog together with what is done in it. The texts are plain pointers that the row does not
// own, so they must be literals or outlive the run.
struct DialogTableRow
{
    const char *item;   // the menu item
    const char *dialog; // the window's name
    // May be null, which leaves the dialog as it opens. It can also hold expectations, since it
    // runs while the dialog is on screen.
    std::function<void(QWidget *)> fill;
    // run() reads neither this nor the next field. Tests that compare the document's text
    // themselves leave it empty.
    const char *html;
    const char *xhtml; // null: as html
};

// Gives every test its own main window over an empty temporary folder, with the web language and
// authoring parts registered. The usual order in a test is openDocument, setHtmlVersion where the
// markup depends on it, run and then text().
class AuthoringDialogs : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    // Borrowed from the window's document host and null until a document is opened. text() uses it
    // unchecked, and TearDown closes the documents behind it.
    IHostDocument *doc = nullptr;

    void SetUp() override
    {
        // The prompts are set before the window exists and taken away after it is gone. The answer
        // No lets changed documents close without a question that nobody would answer.
        TMainChildForm::SetPrompts(&prompts);
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
    }
    void TearDown() override
    {
        // These hooks are static and outlive the test, while the lambdas stored in them refer to
        // the test's locals, so they are cleared here. A null ShowError brings back the command's
        // own message box.
        TElementDialog::ChooseFile = nullptr;
        TAuthoringDialogCommands::ShowError = nullptr;
        TDateTimeDialog::Clock = nullptr;
        // The documents are closed while the window and the scripted prompts still exist, because
        // closing a changed document asks whether to save it. The window goes next, and the static
        // pointer to the prompts last.
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    void openDocument(const QString &text = {})
    {
        // Points doc at the new document and leaves earlier ones open. A failed ASSERT_NE ends
        // only this helper, not the test that called it.
        doc = form->DocumentHost().NewDocument(QStringLiteral("page.html"), text);
        ASSERT_NE(doc, nullptr);
    }
    // HTML version list index: 2 HTML 4.01 Transitional, 4 XHTML 1.0 Strict, 0 HTML 5.
    void setHtmlVersion(int index)
    {
        // Two places have to agree: the stored setting and the engine options of the web
        // highlighter. The options are worked out from the settings, so the setting is written
        // first.
        form->Settings().setValue(Settings::cbVersionHTML2_ItemIndex, index);
        DocumentHighlighters::Web()->SetEngineOptions(
            TApplyPreferences::EngineOptions(form->Settings()));
    }
    QString text() const { return doc->Editor()->allText(); }
    // Looks only at actions that sit in a menu, so an action that exists in the window without a
    // menu entry gives null. findChildren also reaches the submenus.
    QAction *menuItem(const char *name) const
    {
        // Reached through the menu bar: the HTML menu, its Forms submenu, or Tools.
        for (QMenu *menu : form->menuBar()->findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String(name))
                    return a;
        return nullptr;
    }
    // Opens the dialog from its menu item, fills it and closes it; true when it showed.
    bool run(const DialogTableRow &row, DialogClose close)
    {
        QAction *item = menuItem(row.item);
        // EXPECT_NE with a return of its own, since googletest's ASSERT macros return without a
        // value and do not compile in a function that returns bool.
        EXPECT_NE(item, nullptr) << row.item;
        if (!item)
            return false;
        // The watcher has to be in place before trigger(), which comes back only when the dialog
        // is closed. The row is held by reference, which is enough for that time.
        DialogModalWatcher watcher(QLatin1String(row.dialog), [&row, close](QWidget *d) {
            if (row.fill)
                row.fill(d);
            // The default button is OK, whatever its name.
            QPushButton *ok = nullptr;
            QPushButton *cancel = nullptr;
            for (QPushButton *b : d->findChildren<QPushButton *>()) {
                if (b->isDefault())
                    ok = b;
                // The ampersand in a button's text marks its shortcut key, so "&Cancel" and
                // "Cancel" both match.
                if (QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Cancel"))
                    cancel = b;
            }
            // Both buttons are required however the dialog is closed, so every run also checks
            // that the dialog has a default button and a Cancel button.
            ASSERT_TRUE(ok && cancel);
            if (close == DialogClose::Ok)
                ok->click();
            else if (close == DialogClose::Cancel)
                cancel->click();
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        // A disabled action does not open anything. seen then stays false, and the caller's check
        // of the result fails.
        item->trigger();
        return watcher.seen;
    }
};

// Makes a fill function from pairs of field name and value. The fields are set in the order given,
// which counts where one field acts on another.
std::function<void(QWidget *)>
dialogFields(std::initializer_list<std::pair<const char *, const char *>> values)
{
    // The array behind an initializer_list does not live as long as the returned function, so the
    // pairs are copied into a list that the lambda owns. The texts stay pointers to literals.
    const QList<std::pair<const char *, const char *>> list(values);
    return [list](QWidget *d) {
        for (const auto &[name, value] : list)
            dialogSetField(d, name, value);
    };
}
} // namespace

TEST_F(AuthoringDialogs, EachDialogInsertsItsElement)
{
    // Fields a row does not set show the dialog's defaults, such as size="100" for the text box,
    // while an emptied field drops its attribute, as with the password's size. Attribute values
    // are escaped and element content is not: in the link row & becomes &amp; inside href, but "E
    // & <b>F</b>" stays as typed.
    const DialogTableRow rows[] = {
        {"ItemLink", "dlg_hyperlink",
         dialogFields({{"cb_url", "https://"},
                       {"edt_url", "e.org/?a=1&b=\"2\""},
                       {"edt_tab", "1"},
                       {"edt_description", "E & <b>F</b>"}}),
         "<a href=\"https://e.org/?a=1&amp;b=&quot;2&quot;\" tabindex=\"1\">E & <b>F</b></a>",
         nullptr},
        {"ItemImage", "dlg_picture",
         dialogFields({{"edt_url", "p.png"}, {"edt_alternativetext", "P"}}),
         "<img src=\"p.png\" alt=\"P\" width=\"0\" height=\"0\">",
         "<img src=\"p.png\" alt=\"P\" width=\"0\" height=\"0\" />"},
        {"ItemTable", "dlg_table",
         [](QWidget *d) {
             // Typing a count alone leaves the grid; the arrows resize it.
             dialogSetField(d, "edt_cols", "5");
             // The grid opens with one row and one column. This click makes it two rows, and the 5
             // typed above adds no columns, so the expected table has two rows of one cell.
             dialogClickArrow(d, "edt_rows", true);
             // Row 1 exists only since the click above, so the cells are filled after it.
             dialogSetCell(d, "TableGrid", 0, 0, "a");
             dialogSetCell(d, "TableGrid", 1, 0, "b & c");
             dialogSetField(d, "edt_summary", "S");
         },
         "<table summary=\"S\">\n<tr>\n\t<td>a</td>\n</tr>\n<tr>\n\t<td>b & c</td>\n</tr>\n"
         "</table>",
         nullptr},
        {"ItemList", "dlg_list",
         [](QWidget *d) {
             dialogSetField(d, "cbType", "Numbers");
             dialogSetField(d, "edtPosition", "4");
             // Makes the second row that "y" goes into. The start number 4 has no bearing on the
             // number of rows.
             dialogClickArrow(d, "edtItems", true);
             dialogSetCell(d, "StringGrid1", 0, 0, "x");
             dialogSetCell(d, "StringGrid1", 1, 0, "y");
             // The enclosure goes around the whole element: the inserted text begins with '<ol and
             // ends with </ol>'.
             dialogSetField(d, "rb_output_single_quotes", "1");
         },
         "'<ol start=\"4\">\n\t<li>x</li>\n\t<li>y</li>\n</ol>'", nullptr},
        {"ItemForm", "dlg_form_form",
         dialogFields({{"edt_action", "go.php"}, {"cb_method", "post"}}),
         "<form action=\"go.php\" method=\"post\" enctype=\"text/plain\">\n\n</form>", nullptr},
        {"ItemTextbox", "dlg_form_text", dialogFields({{"edt_value", "v"}, {"chk_readonly", "1"}}),
         "<input type=\"text\" value=\"v\" size=\"100\" readonly=\"readonly\">",
         "<input type=\"text\" value=\"v\" size=\"100\" readonly=\"readonly\" />"},
        {"ItemPassword", "dlg_form_password", dialogFields({{"edt_size", ""}}),
         "<input type=\"password\">", "<input type=\"password\" />"},
        {"ItemTextarea", "dlg_form_textbox",
         dialogFields({{"memo_contents", "Tom & \"Jerry\""}, {"chk_disabled", "1"}}),
         "<textarea cols=\"30\" rows=\"30\" wrap=\"virtual\" maxlength=\"100\" "
         "disabled=\"disabled\">Tom & \"Jerry\"</textarea>",
         nullptr},
        {"ItemFileUpload", "dlg_form_file", dialogFields({{"edt_id", "f"}}),
         "<input type=\"file\" accept=\"text/html\" size=\"20\" id=\"f\">",
         "<input type=\"file\" accept=\"text/html\" size=\"20\" id=\"f\" />"},
        {"ItemHidden", "dlg_form_hidden", dialogFields({{"edt_value", "{$token}"}}),
         "<input type=\"hidden\" value=\"{$token}\">",
         "<input type=\"hidden\" value=\"{$token}\" />"},
        {"ItemButton", "dlg_form_button", dialogFields({{"edt_value", "Go"}}),
         "<input type=\"button\" value=\"Go\">", "<input type=\"button\" value=\"Go\" />"},
        {"ItemSubmit", "dlg_form_button",
         [](QWidget *d) {
             // The button, submit and reset items open a dialog of the same name, so the title is
             // what shows that this is the submit one.
             EXPECT_EQ(d->windowTitle(), "Submit Button");
             dialogSetField(d, "edt_value", "Send");
         },
         "<input type=\"submit\" value=\"Send\">", "<input type=\"submit\" value=\"Send\" />"},
        {"ItemReset", "dlg_form_button", nullptr, "<input type=\"reset\">",
         "<input type=\"reset\" />"},
        {"ItemImageButton", "dlg_form_image", dialogFields({{"edt_url", "ok.png"}}),
         "<input type=\"image\" src=\"ok.png\" width=\"25\" height=\"25\">",
         "<input type=\"image\" src=\"ok.png\" width=\"25\" height=\"25\" />"},
        {"ItemRadiobutton", "dlg_form_radiobutton",
         dialogFields({{"chk_checked", "1"}, {"edt_style", "s"}}),
         "<input type=\"radio\" checked=\"checked\" style=\"s\">",
         "<input type=\"radio\" checked=\"checked\" style=\"s\" />"},
        {"ItemCheckbox", "dlg_form_checkbox", dialogFields({{"rb_checked", "1"}}),
         "<input type=\"checkbox\" checked=\"checked\">",
         "<input type=\"checkbox\" checked=\"checked\" />"},
        {"ItemCombobox", "dlg_form_dropdown",
         [](QWidget *d) {
             // Two rounds, first with an empty value and then with "2". The empty one adds "One",
             // whose option gets no value attribute; the other adds "Two" with value="2".
             for (const char *value : {"", "2"}) {
                 // A watcher acts once, so each click on btn_add needs a new one, built before the
                 // click.
                 DialogModalWatcher item(
                     QStringLiteral("dlg_form_dropdown_item"), [value](QWidget *i) {
                         dialogSetField(i, "edt_choice", *value ? "Two" : "One");
                         dialogSetField(i, "edt_value", value);
                         dialogClick(i, "btnOK");
                     });
                 dialogClick(d, "btn_add");
                 // The click returns after the item dialog has closed, so seen can be read without
                 // waiting.
                 EXPECT_TRUE(item.seen);
             }
         },
         "<select size=\"1\">\n\t<option>One</option>\n\t<option value=\"2\">Two</option>\n"
         "</select>",
         nullptr},
        {"btnFlash", "dlg_flash", dialogFields({{"edt_url", "m.swf"}, {"edt_height", ""}}),
         "<object type=\"application/x-shockwave-flash\" width=\"400\">\n"
         "\t<param name=\"movie\" value=\"m.swf\">\n\t<embed src=\"m.swf\" width=\"400\" >\n"
         "</object>",
         "<object type=\"application/x-shockwave-flash\" width=\"400\">\n"
         "\t<param name=\"movie\" value=\"m.swf\" />\n\t<embed src=\"m.swf\" width=\"400\" />\n"
         "</object>"},
        {"btnMeta", "dlg_meta", dialogFields({{"edt_metatype", "Author"}, {"Content", "A. \"B\""}}),
         "<meta http-equiv=\"Author\" content=\"A. &quot;B&quot;\">",
         "<meta http-equiv=\"Author\" content=\"A. &quot;B&quot;\" />"},
        {"btnChar", "dlg_specialCharacters",
         [](QWidget *d) {
             auto *rows = d->findChild<QTreeWidget *>(QStringLiteral("lvCharacters"));
             const QList<QTreeWidgetItem *> copy =
                 rows->findItems(QStringLiteral("&copy;"), Qt::MatchExactly, 2);
             // Column 2 holds the entity as it will be inserted. The assertion also keeps first()
             // from being called on an empty list.
             ASSERT_EQ(copy.size(), 1);
             rows->setCurrentItem(copy.first());
         },
         "&copy;", nullptr},
    };
    openDocument();
    const struct
    {
        int version;
        // What IsXhtmlMode must answer for that version. It is asserted before the rows run, so a
        // wrong mode is reported as such and not as a series of wrong texts.
        bool xhtml;
    } modes[] = {{2, false}, {4, true}};
    for (const auto &mode : modes) {
        setHtmlVersion(mode.version);
        ASSERT_EQ(form->Services().Insertion->IsXhtmlMode(), mode.xhtml);
        for (const DialogTableRow &row : rows) {
            SCOPED_TRACE(std::string(row.item) + (mode.xhtml ? " xhtml" : " html"));
            doc->Editor()->setAllText(QStringLiteral("[]"));
            // Puts the cursor between the brackets. The result must be "[" + element + "]", which
            // shows that the element went in at the cursor and that the text around it was kept.
            doc->Editor()->setSelectionPositions(1, 1);
            ASSERT_TRUE(run(row, DialogClose::Ok));
            const char *expected = mode.xhtml && row.xhtml ? row.xhtml : row.html;
            EXPECT_EQ(text(), u'[' + QString::fromUtf8(expected) + u']');
        }
    }
    // Cancel and Escape insert nothing.
    for (const DialogTableRow &row : rows) {
        // The rows' fields are filled here too, so what is shown is that entered values are
        // dropped, not merely that an untouched dialog inserts nothing.
        for (DialogClose close : {DialogClose::Cancel, DialogClose::Escape}) {
            SCOPED_TRACE(row.item);
            doc->Editor()->setAllText(QStringLiteral("[]"));
            ASSERT_TRUE(run(row, close));
            EXPECT_EQ(text(), "[]");
        }
    }
}

// HTML5 writes empty elements the XML way.
TEST_F(AuthoringDialogs, Html5ClosesEmptyElementsLikeXhtml)
{
    openDocument();
    setHtmlVersion(0);
    // The row is a temporary that lives to the end of this statement, and by then the dialog is
    // closed. Without a fill function the hidden field has no attributes besides its type.
    ASSERT_TRUE(run({"ItemHidden", "dlg_form_hidden", nullptr, "", nullptr}, DialogClose::Ok));
    EXPECT_EQ(text(), "<input type=\"hidden\" />");
}

// The commands need a document; the hyperlink takes the selection as its text and
// replaces it; the toolbar buttons open the same dialogs.
TEST_F(AuthoringDialogs, CommandsFollowTheDocumentAndTheSelection)
{
    // Menu items and toolbar buttons are mixed here, so they are looked up in the whole window and
    // not with menuItem.
    const char *names[] = {"ItemLink", "btnHyperLink", "ItemCombobox",    "btnDropdown",
                           "btnChar",  "btnFlash",     "btn_dateandtime", "btnHtmlImportBody"};
    for (const char *name : names)
        EXPECT_FALSE(form->findChild<QAction *>(QLatin1String(name))->isEnabled()) << name;
    openDocument(QStringLiteral("see Home now"));
    for (const char *name : names)
        EXPECT_TRUE(form->findChild<QAction *>(QLatin1String(name))->isEnabled()) << name;

    // Positions 4 to 8 of "see Home now" are the word "Home"; the end position is not part of the
    // selection.
    doc->Editor()->setSelectionPositions(4, 8);
    QAction *button = nullptr;
    // Searched among the toolbar's own actions, because a search of the window would also find the
    // action if it were missing from the toolbar.
    for (QAction *a : form->findChild<QToolBar *>(QStringLiteral("ToolbarHTML"))->actions())
        if (a->objectName() == QLatin1String("btnHyperLink"))
            button = a;
    ASSERT_NE(button, nullptr);
    DialogModalWatcher watcher(QStringLiteral("dlg_hyperlink"), [](QWidget *d) {
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("edt_description"))->text(), "Home");
        dialogSetField(d, "edt_url", "/");
        // Return in the address field presses the default button, so the link goes in without a
        // click on OK.
        QTest::keyClick(d->findChild<QLineEdit *>(QStringLiteral("edt_url")), Qt::Key_Return);
    });
    button->trigger();
    EXPECT_TRUE(watcher.seen);
    EXPECT_EQ(text(), "see <a href=\"/\">Home</a> now");
    // One undo takes the link out again.
    doc->Editor()->undo();
    // The selected word is back as well, so replacing the selection and inserting the link have to
    // be one undo step.
    EXPECT_EQ(text(), "see Home now");
}

// "Date + Time" inserts the chosen text as it reads when OK is pressed.
TEST_F(AuthoringDialogs, DateAndTimeInsertsTheTextOfTheMomentOfOk)
{
    openDocument();
    QDateTime clock(QDate(2026, 3, 9), QTime(9, 15, 0));
    // Reads the test's variable on every call, so moving the variable while the dialog is open
    // moves the dialog's time with it.
    TDateTimeDialog::Clock = [&clock] { return clock; };
    DialogModalWatcher watcher(QStringLiteral("dlg_datetime"), [&clock](QWidget *d) {
        auto *list = d->findChild<QListWidget *>(QStringLiteral("ListboxDateTime"));
        ASSERT_EQ(list->count(), 6);
        // The entry shows the time at which the dialog was opened, 9:15. It is not what gets
        // inserted further down.
        EXPECT_EQ(list->item(4)->text(), TimeText(clock));
        auto *ok = d->findChild<QPushButton *>(QStringLiteral("btn_ok"));
        EXPECT_FALSE(ok->isEnabled());
        // visualItemRect is in the viewport's coordinates, so the click is sent to the viewport
        // and not to the list itself. A real click also shows that choosing an entry is what
        // enables OK.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(4)).center());
        EXPECT_TRUE(ok->isEnabled());
        clock = clock.addSecs(3600 * 5); // 14:15 by the time OK is pressed
        ok->click();
    });
    menuItem("btn_dateandtime")->trigger();
    EXPECT_TRUE(watcher.seen);
    // The list still showed 9:15, so the text has to be made anew from the clock when OK is
    // pressed. An afternoon time was chosen so that the PM of the twelve-hour form shows.
    EXPECT_EQ(text(), TimeText(QDateTime(QDate(2026, 3, 9), QTime(14, 15, 0))));
    EXPECT_TRUE(text().endsWith(QLatin1String(" PM"))) << text().toStdString();

    // "Date" inserts the picked date in the short format; OK needs no list entry then.
    doc->Editor()->setAllText(QString());
    DialogModalWatcher picked(QStringLiteral("dlg_datetime"), [](QWidget *d) {
        auto *ok = d->findChild<QPushButton *>(QStringLiteral("btn_ok"));
        dialogSetField(d, "rd_date", "1");
        // With the date choice the list no longer counts, which is why OK may be enabled without a
        // selected entry.
        EXPECT_FALSE(d->findChild<QListWidget *>(QStringLiteral("ListboxDateTime"))->isEnabled());
        d->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2025, 12, 31));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    menuItem("btn_dateandtime")->trigger();
    EXPECT_TRUE(picked.seen);
    // DateText takes a date with a time, so the picked day is passed as its first moment. The
    // test's clock, still on 9 March 2026, must have no part in the result.
    EXPECT_EQ(text(), DateText(QDate(2025, 12, 31).startOfDay()));
}

// "Import <body> Tag..." copies the real body tag of another page; a page without
// one, or an unreadable file, is said so and inserts nothing.
TEST_F(AuthoringDialogs, ImportBodyTagCopiesTheTagOfAnotherPage)
{
    openDocument();
    QString chosen = testsupport::fixture(QStringLiteral("authoring/bodytag.html"));
    // Takes the place of the file dialog. chosen is captured by reference, so assigning a new path
    // redirects the next import without setting the hook again.
    TElementDialog::ChooseFile = [&chosen](QWidget *, const QString &, const QString &) {
        return chosen;
    };
    QStringList errors;
    TAuthoringDialogCommands::ShowError = [&errors](const QString &e) { errors << e; };
    QAction *import = menuItem("btnHtmlImportBody");
    ASSERT_NE(import, nullptr);
    import->trigger();
    // The tag is copied with its attributes as they stand, and only the opening tag.
    EXPECT_EQ(text(), "<body class=\"page\" onload=\"init()\">");
    EXPECT_TRUE(errors.isEmpty());

    doc->Editor()->setAllText(QString());
    // A text file that can be read but has no body tag. The path after it names a file that does
    // not exist, so the two failures must give different messages.
    chosen = testsupport::fixture(QStringLiteral("authoring/../layering/layering.txt"));
    import->trigger();
    chosen = dir.filePath(QStringLiteral("missing.html"));
    import->trigger();
    EXPECT_EQ(text(), QString());
    // One message for each failed import and none for the successful one, in the order of the
    // triggers. The assertion guards the two index accesses below.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("No <body> tag were found in ")))
        << errors[0].toStdString();
    // chosen still holds the missing file's path, so the path in the message can be checked too.
    // For the first message chosen has moved on, and only its fixed words are compared.
    EXPECT_TRUE(errors[1].startsWith(QLatin1String("Cannot read ") + chosen))
        << errors[1].toStdString();
}

// The message of a page without a body tag shows "<body>" as text, not as markup.
TEST_F(AuthoringDialogs, ImportBodyTagMessageIsPlainText)
{
    openDocument();
    const QString chosen = testsupport::fixture(QStringLiteral("layering/layering.txt"));
    TElementDialog::ChooseFile = [&chosen](QWidget *, const QString &, const QString &) {
        return chosen;
    };
    // With no hook set the command shows its real message box, which is what this test looks at.
    TAuthoringDialogCommands::ShowError = nullptr;
    QString shown;
    // Starts with the opposite of the expected format, so PlainText below can only have come from
    // the box.
    Qt::TextFormat format = Qt::RichText;
    testsupport::ModalAnswer<QMessageBox> answer([&](QMessageBox *box) {
        shown = box->text();
        format = box->textFormat();
        box->accept();
    });
    QAction *import = menuItem("btnHtmlImportBody");
    ASSERT_NE(import, nullptr);
    import->trigger();
    // Exactly one box: a second message for the same import would fail here.
    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(shown, QStringLiteral("No <body> tag were found in ") + chosen);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text(), QString());
}

// The drop-down list's rows: modify through the item dialog, move within bounds, remove.
TEST_F(AuthoringDialogs, DropDownRowsAreEditedInPlace)
{
    openDocument();
    setHtmlVersion(2);
    const DialogTableRow row = {
        "ItemCombobox", "dlg_form_dropdown",
        [](QWidget *d) {
            // The rows are put straight into the list and not through btn_add, so the test starts
            // from a known "abc". Column 0 is the choice and column 1 its value, and the list owns
            // the items made with it as parent.
            auto *rows = d->findChild<QTreeWidget *>(QStringLiteral("ListViewDropDown"));
            for (const char *choice : {"a", "b", "c"})
                new QTreeWidgetItem(rows, {QLatin1String(choice), QString()});
            // Joins the choices from top to bottom, so one string comparison checks both the order
            // and the number of rows.
            const auto order = [rows] {
                QString s;
                for (int i = 0; i < rows->topLevelItemCount(); ++i)
                    s += rows->topLevelItem(i)->text(0);
                return s;
            };
            // Nothing selected: the buttons do nothing.
            dialogClick(d, "btn_up");
            dialogClick(d, "btn_remove");
            EXPECT_EQ(order(), "abc");
            // From here "a" is the selected row. The clicks below take it down twice, try once
            // more at the end and bring it up once: abc, bac, bca, bca, bac.
            rows->setCurrentItem(rows->topLevelItem(0));
            dialogClick(d, "btn_up"); // the first row stays first
            EXPECT_EQ(order(), "abc");
            dialogClick(d, "btn_down");
            EXPECT_EQ(order(), "bac");
            // The selection went with "a": it moves on.
            dialogClick(d, "btn_down");
            EXPECT_EQ(order(), "bca");
            dialogClick(d, "btn_down"); // the last row stays last
            EXPECT_EQ(order(), "bca");
            dialogClick(d, "btn_up");
            EXPECT_EQ(order(), "bac");
            // The order is "bac" at this point, so index 2 is "c".
            rows->setCurrentItem(rows->topLevelItem(2));
            // The item dialog must open with the row's present text, and OK must write the new
            // text and value back into the same row instead of adding one.
            DialogModalWatcher modify(QStringLiteral("dlg_form_dropdown_item"), [](QWidget *i) {
                EXPECT_EQ(i->findChild<QLineEdit *>(QStringLiteral("edt_choice"))->text(), "c");
                dialogSetField(i, "edt_choice", "C");
                dialogSetField(i, "edt_value", "3");
                dialogClick(i, "btnOK");
            });
            dialogClick(d, "btn_modify");
            EXPECT_TRUE(modify.seen);
            // Index 0 is "b". Removing it leaves "a" and the changed "C".
            rows->setCurrentItem(rows->topLevelItem(0));
            dialogClick(d, "btn_remove");
            EXPECT_EQ(order(), "aC");
            // A cancelled item dialog adds nothing.
            DialogModalWatcher cancel(QStringLiteral("dlg_form_dropdown_item"),
                                      [](QWidget *i) { QTest::keyClick(i, Qt::Key_Escape); });
            dialogClick(d, "btn_add");
            // Shows that the dialog did open, so the unchanged order below is the result of the
            // cancel and not of a button that did nothing.
            EXPECT_TRUE(cancel.seen);
            EXPECT_EQ(order(), "aC");
        },
        "", nullptr};
    ASSERT_TRUE(run(row, DialogClose::Ok));
    // The edited rows reach the document: "a" has an empty value and gets no attribute, while "C"
    // carries the 3 set in the item dialog.
    EXPECT_EQ(text(), "<select size=\"1\">\n\t<option>a</option>\n"
                      "\t<option value=\"3\">C</option>\n</select>");
}

// The browse buttons: what each puts into its address field and the picture's size. The
// address is a URL, percent-encoded and relative to the document's folder, or the file's
// own URL with the full-path box: resolved against the page it is the chosen file.
TEST_F(AuthoringDialogs, BrowseFillsAddressesAndSizes)
{
    QDir(dir.path()).mkpath(QStringLiteral("site/img"));
    // An empty file is enough, as the page only has to exist in a folder from which relative
    // addresses can start.
    const QString pagePath = dir.filePath(QStringLiteral("site/page.html"));
    {
        QFile f(pagePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString picture = dir.filePath(QStringLiteral("site/img/a b#1\u00e9.png"));
    // Width and height differ, so an exchange of the two would show in the expected 4 and 3.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // Named like a picture but holding plain text, so the size has to come from reading the
    // content.
    const QString broken = dir.filePath(QStringLiteral("site/img/broken.png"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    // Opened from disk, because a relative address needs a document that has a folder.
    // openDocument only makes a new one with a name.
    form->OpenFile(pagePath);
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 1; }));
    // Set by hand since openDocument was not used; text() and the loop below read from it.
    doc = form->DocumentHost().ActiveDocument();
    setHtmlVersion(2);

    QString chosen;
    TElementDialog::ChooseFile = [&chosen](QWidget *, const QString &, const QString &) {
        return chosen;
    };
    const QString pictureUrl = QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded);
    struct Browse
    {
        const char *item;
        const char *dialog;
        const char *fullPath; // the check box
        bool full;
        QString file;
        QString expected;
    };
    // For the page in site/, the picture becomes img/... and the file beside site/ becomes
    // ../m%201.swf. That file is not created, as only its address is used. With the broken picture
    // the image dialog drops width and height, while the image button keeps its default of 25 by
    // 25.
    const Browse rows[] = {
        {"ItemLink", "dlg_hyperlink", "chk_fullpath", true, picture,
         "<a href=\"" + pictureUrl + "\"></a>"},
        {"ItemLink", "dlg_hyperlink", "chk_fullpath", false, picture,
         "<a href=\"img/a%20b%231%C3%A9.png\"></a>"},
        {"ItemImage", "dlg_picture", "CheckboxFullpath", true, picture,
         "<img src=\"" + pictureUrl + "\" width=\"4\" height=\"3\">"},
        {"ItemImage", "dlg_picture", "CheckboxFullpath", false, picture,
         "<img src=\"img/a%20b%231%C3%A9.png\" width=\"4\" height=\"3\">"},
        // A file that is no picture writes no size.
        {"ItemImage", "dlg_picture", "CheckboxFullpath", false, broken,
         "<img src=\"img/broken.png\">"},
        // The image button gives the full path when asked for it, like the others.
        {"ItemImageButton", "dlg_form_image", "CheckboxFullpath", true, picture,
         "<input type=\"image\" src=\"" + pictureUrl + "\" width=\"4\" height=\"3\">"},
        {"ItemImageButton", "dlg_form_image", "CheckboxFullpath", false, broken,
         "<input type=\"image\" src=\"img/broken.png\" width=\"25\" height=\"25\">"},
        // A file in the folder above the document's.
        {"btnFlash", "dlg_flash", "chk_fullpath", false, dir.filePath(QStringLiteral("m 1.swf")),
         "<object type=\"application/x-shockwave-flash\" width=\"400\" height=\"400\">\n"
         "\t<param name=\"movie\" value=\"../m%201.swf\">\n"
         "\t<embed src=\"../m%201.swf\" width=\"400\" height=\"400\" >\n</object>"},
        {"btnFlash", "dlg_flash", "chk_fullpath", true, picture,
         "<object type=\"application/x-shockwave-flash\" width=\"400\" height=\"400\">\n"
         "\t<param name=\"movie\" value=\"" + pictureUrl + "\">\n"
         "\t<embed src=\"" + pictureUrl + "\" width=\"400\" height=\"400\" >\n</object>"},
    };
    for (const Browse &b : rows) {
        SCOPED_TRACE(std::string(b.item) + " " + b.file.toStdString());
        chosen = b.file;
        doc->Editor()->setAllText(QString());
        const DialogTableRow row = {b.item, b.dialog,
                                    [&b](QWidget *d) {
                                        // The box is set before browsing, so the wanted form of
                                        // the address is already chosen when the file comes in.
                                        // The button then gets its file from ChooseFile, and no
                                        // file dialog opens.
                                        dialogSetField(d, b.fullPath, b.full ? "1" : "0");
                                        dialogClick(d, "btn_browse");
                                    },
                                    "", nullptr};
        ASSERT_TRUE(run(row, DialogClose::Ok));
        EXPECT_EQ(text(), b.expected);
    }
}

// The output page's tail choices mean something only inside an enclosure: they are
// enabled with one and keep their choice while disabled.
TEST_F(AuthoringDialogs, OutputTailFollowsTheEnclosure)
{
    openDocument();
    setHtmlVersion(2);
    const DialogTableRow row = {"ItemTable", "dlg_table",
                                [](QWidget *d) {
                                    // Looks a choice up by name. The buttons are worked with
                                    // click(), as a user would, so that the page reacts to each
                                    // change of the enclosure.
                                    const auto button = [d](const char *name) {
                                        return d->findChild<QAbstractButton *>(QLatin1String(name));
                                    };
                                    // The dialog opens without an enclosure, so the tail choices
                                    // start disabled.
                                    EXPECT_FALSE(button("rb_output_trim_line")->isEnabled());
                                    button("rb_output_double_quotes")->click();
                                    EXPECT_TRUE(button("rb_output_trim_line")->isEnabled());
                                    button("rb_output_trim_line")->click();
                                    button("rb_output_none")->click();
                                    EXPECT_FALSE(button("rb_output_trim_line")->isEnabled());
                                    // The choice survives being disabled, which is why it takes
                                    // effect again as soon as the single quotes are chosen below.
                                    EXPECT_TRUE(button("rb_output_trim_line")->isChecked());
                                    button("rb_output_single_quotes")->click();
                                    EXPECT_TRUE(button("rb_output_trim_line")->isEnabled());
                                },
                                "", nullptr};
    ASSERT_TRUE(run(row, DialogClose::Ok));
    // The tail is written inside the closing quote as the two characters backslash and n, not as a
    // line break.
    EXPECT_EQ(text(), "'<table>\n<tr>\n\t<td></td>\n</tr>\n</table>\\n'");
}

// In a Smarty template (File > New > Smarty) complete Smarty tags in a field pass into
// the attribute as they stand, so the template engine reads them; in an HTML page they
// are text and escaped. A tag left open, or one whose quoted string never closes, is
// escaped in both, and in a template its brace is written as Smarty's "{ldelim}". The element
// dialogs and the layer dialog alike.
TEST_F(AuthoringDialogs, SmartyTagsPassOnlyInSmartyTemplates)
{
    // In the second row {$a} is complete and the quotes after it lie outside a tag, so they are
    // escaped in both documents. In the third the first } is inside the string "x}" and the string
    // begun before y has no end, so the tag does not close and its brace becomes {ldelim}. In the
    // $base row both tags pass, but the quotes around {$c} belong to the address and are escaped.
    const struct
    {
        const char *item;
        const char *dialog;
        const char *field;
        const char *typed;
        const char *html;   // the text written into an HTML page
        const char *smarty; // into a Smarty template
    } rows[] = {
        {"ItemHidden", "dlg_form_hidden", "edt_value", "{$token|default:\"x\"}",
         "<input type=\"hidden\" value=\"{$token|default:&quot;x&quot;}\">",
         "<input type=\"hidden\" value=\"{$token|default:\"x\"}\">"},
        {"ItemHidden", "dlg_form_hidden", "edt_value", "{$a}\" onclick=\"alert(1)",
         "<input type=\"hidden\" value=\"{$a}&quot; onclick=&quot;alert(1)\">",
         "<input type=\"hidden\" value=\"{$a}&quot; onclick=&quot;alert(1)\">"},
        {"ItemHidden", "dlg_form_hidden", "edt_value", "{$a|default:\"x}\" onclick=\"y",
         "<input type=\"hidden\" value=\"{$a|default:&quot;x}&quot; onclick=&quot;y\">",
         "<input type=\"hidden\" value=\"{ldelim}$a|default:&quot;x}&quot; onclick=&quot;y\">"},
        {"ItemLink", "dlg_hyperlink", "edt_url", "{$base}/a?b=\"{$c}\"",
         "<a href=\"{$base}/a?b=&quot;{$c}&quot;\"></a>",
         "<a href=\"{$base}/a?b=&quot;{$c}&quot;\"></a>"},
        {"ItemLink", "dlg_hyperlink", "edt_url", "{url page=\"x\"}",
         "<a href=\"{url page=&quot;x&quot;}\"></a>", "<a href=\"{url page=\"x\"}\"></a>"},
        {"btn_item_layer", "Tdlg_divContainer", "edt_id", "{$id|default:\"box\"}",
         "<div id=\"{$id|default:&quot;box&quot;}\" style=\"position: absolute; top:100px; "
         "left:100px; width:100px; height:100px;\"></div>",
         "<div id=\"{$id|default:\"box\"}\" style=\"position: absolute; top:100px; "
         "left:100px; width:100px; height:100px;\"></div>"},
    };
    setHtmlVersion(2);
    openDocument();
    // Kept here because doc is pointed at one document or the other in the loop.
    IHostDocument *page = doc;
    QMenu *fileNew = form->menuBar()->findChild<QMenu *>(QStringLiteral("MenuItemFileNew"));
    ASSERT_NE(fileNew, nullptr);
    // Searched inside the File > New menu only, so the test also fails if the entry is missing
    // from that menu.
    QAction *newSmarty = fileNew->findChild<QAction *>(QStringLiteral("MenuItemFileNewSmarty"));
    ASSERT_NE(newSmarty, nullptr);
    newSmarty->trigger();
    IHostDocument *smarty = form->DocumentHost().ActiveDocument();
    ASSERT_NE(smarty, page);
    ASSERT_EQ(smarty->Highlighter(), "Smarty");
    for (const auto &r : rows) {
        // Changes between the two documents for every row, so the mode has to follow the active
        // document and may not stick from the one before.
        for (IHostDocument *target : {page, smarty}) {
            SCOPED_TRACE(std::string(r.item) + " " + r.typed +
                         (target == smarty ? " in Smarty" : " in HTML"));
            // The dialogs insert into the active document, while text() reads doc, so the two have
            // to be changed together.
            form->DocumentHost().Activate(target);
            doc = target;
            // Asserted before the dialog opens, so a wrong mode is told apart from wrong escaping.
            ASSERT_EQ(form->Services().Insertion->IsTemplateMode(), target == smarty);
            doc->Editor()->setAllText(QString());
            const char *field = r.field;
            const char *typed = r.typed;
            ASSERT_TRUE(
                run({r.item, r.dialog,
                     [field, typed](QWidget *d) { dialogSetField(d, field, typed); }, "", nullptr},
                    DialogClose::Ok));
            EXPECT_EQ(text(), QString::fromUtf8(target == smarty ? r.smarty : r.html));
        }
    }
}

// Each number of a dialog is one field with its arrows, wide enough for the largest
// number they give: the value is shown once, and whole.
TEST_F(AuthoringDialogs, EachNumberIsOneFieldShownWhole)
{
    const struct
    {
        const char *item;
        const char *dialog;
        QList<const char *> fields;
        // Used only to work out the width a field needs. The range of the arrows themselves is not
        // compared with it.
        int maximum;
    } rows[] = {
        {"ItemImage", "dlg_picture", {"edt_width", "edt_height"}, 10000},
        {"ItemTable", "dlg_table", {"edt_rows", "edt_cols"}, 100},
        {"ItemList", "dlg_list", {"edtItems", "edtPosition"}, 1000},
        {"ItemCombobox", "dlg_form_dropdown", {"edt_size"}, 100},
        {"btnFlash", "dlg_flash", {"edt_width", "edt_height"}, 10000},
        {"ItemTextbox", "dlg_form_text", {"edt_size"}, 10000},
        {"ItemTextarea", "dlg_form_textbox", {"edt_cols", "edt_rows", "edt_length"}, 10000},
        {"ItemFileUpload", "dlg_form_file", {"edt_size"}, 100},
        {"ItemImageButton", "dlg_form_image", {"edt_width", "edt_height"}, 10000},
        {"btn_item_layer",
         "Tdlg_divContainer",
         {"edt_top", "edt_left", "edt_width", "edt_height"},
         10000},
        {"btnIframe", "TdlgiFrame", {"edt_width", "edt_height"}, 10000},
        {"btnJavaScriptWindowOpen", "Tdlg_openwindow", {"sEdit1", "sEdit2"}, 1000},
    };
    openDocument();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.dialog);
        const auto check = [&row](QWidget *d) {
            // Faults are collected and not asserted one by one, so a single run names all that is
            // wrong in the dialog.
            QStringList faults;
            // Each value once: as many edits show it as there are fields of it.
            QStringList values;
            // Takes in edits that carry the field's name themselves and edits whose parent carries
            // it, as the edit inside a number field does.
            for (const char *name : row.fields)
                for (auto *edit : d->findChildren<QLineEdit *>())
                    if (edit->objectName() == QLatin1String(name) ||
                        edit->parent()->objectName() == QLatin1String(name))
                        values << edit->text();
            for (const char *name : row.fields) {
                auto *number = d->findChild<QAbstractSpinBox *>(QLatin1String(name));
                if (!number) {
                    // A plain edit of that name would get here. The rest of the loop needs the
                    // number field, so it goes on to the next name.
                    faults << QStringLiteral("%1 has no arrows of its own").arg(name);
                    continue;
                }
                auto *edit = number->findChild<QLineEdit *>();
                const QString value = edit->text();
                int shown = 0;
                for (const QLineEdit *other : d->findChildren<QLineEdit *>())
                    shown += other->isVisible() && other->text() == value;
                // Compared with a count and not with 1, since two fields may hold the same number.
                // In the picture dialog width and height both open as 0, so "0" is expected at
                // least twice; one more edit showing it would be a fault.
                if (shown != values.count(value))
                    faults
                        << QStringLiteral("%1 \"%2\" shown %3 times").arg(name, value).arg(shown);
                // QLineEdit keeps 2 pixels a side free of text.
                const int needed =
                    edit->fontMetrics().horizontalAdvance(QString::number(row.maximum)) + 4;
                // The room is measured for the maximum and not for the present value: a field
                // showing 0 must still be wide enough for 10000.
                if (!number->isVisible() || edit->width() < needed)
                    faults << QStringLiteral("%1: %2 px for %3 px")
                                  .arg(name)
                                  .arg(edit->width())
                                  .arg(needed);
            }
            // Compared as one string, so the failure message lists every fault on its own line.
            EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
        };
        ASSERT_TRUE(run({row.item, row.dialog, check, "", nullptr}, DialogClose::Cancel));
    }
}

// A number field keeps what is typed, also emptied once the focus has left it, and
// its arrows step the number; a grid follows the arrows, not the typing.
TEST_F(AuthoringDialogs, NumberFieldsKeepWhatIsTypedAndArrowsStep)
{
    // Works the field by keyboard from taking the focus to leaving it, unlike dialogSetField,
    // which puts the text in directly and moves no focus.
    const auto typeInto = [](QWidget *d, const char *name, const char *typed) {
        auto *number = d->findChild<QAbstractSpinBox *>(QLatin1String(name));
        ASSERT_NE(number, nullptr) << name;
        number->setFocus();
        // Select all and Backspace empty the field first, so the typed text replaces the old
        // number. With typed as "" the field is left empty.
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClicks(number, QLatin1String(typed));
        // On to the next field, as the user leaves it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Losing the focus is when a spin box by default puts its last valid number back, so the
        // tests mean something only if the focus has really gone.
        EXPECT_FALSE(number->hasFocus()) << name;
    };
    const DialogTableRow rows[] = {
        {"btn_item_layer", "Tdlg_divContainer",
         [typeInto](QWidget *d) { typeInto(d, "edt_top", ""); },
         "<div id=\"\" style=\"position: absolute; left:100px; width:100px; height:100px;\">"
         "</div>",
         nullptr},
        {"btnIframe", "TdlgiFrame",
         [typeInto](QWidget *d) {
             // The emptied width drops out of the tag, while the height keeps "50%" although that
             // is not a plain number.
             typeInto(d, "edt_width", "");
             typeInto(d, "edt_height", "50%");
         },
         "<iframe height=\"50%\"></iframe>", nullptr},
        {"ItemPassword", "dlg_form_password",
         [typeInto](QWidget *d) { typeInto(d, "edt_size", ""); }, "<input type=\"password\">",
         nullptr},
        {"ItemTable", "dlg_table",
         [typeInto](QWidget *d) {
             auto *grid = d->findChild<QTableWidget *>(QStringLiteral("TableGrid"));
             // Typing 4 leaves the grid at one column. The two clicks on the row arrow then take
             // the rows from 1 to 3.
             typeInto(d, "edt_cols", "4");
             EXPECT_EQ(grid->columnCount(), 1);
             dialogClickArrow(d, "edt_rows", true);
             dialogClickArrow(d, "edt_rows", true);
             EXPECT_EQ(d->findChild<QAbstractSpinBox *>(QStringLiteral("edt_rows"))->text(), "3");
             // From the number typed.
             dialogClickArrow(d, "edt_cols", false);
             EXPECT_EQ(d->findChild<QAbstractSpinBox *>(QStringLiteral("edt_cols"))->text(), "3");
             // The arrow counted down from the typed 4 to 3, and the grid now matches both fields
             // with three rows and three columns.
             EXPECT_EQ(grid->rowCount(), 3);
             EXPECT_EQ(grid->columnCount(), 3);
             // The arrows stop at the ends of the range, the grid at one row.
             typeInto(d, "edt_rows", "1");
             // From 1 the first click gives 0 and the second changes nothing. The grid keeps one
             // row even at 0, so the expected table has a single row with its three cells.
             dialogClickArrow(d, "edt_rows", false);
             dialogClickArrow(d, "edt_rows", false);
             EXPECT_EQ(d->findChild<QAbstractSpinBox *>(QStringLiteral("edt_rows"))->text(), "0");
             EXPECT_EQ(grid->rowCount(), 1);
         },
         "<table>\n<tr>\n\t<td></td>\n\t<td></td>\n\t<td></td>\n</tr>\n</table>", nullptr},
    };
    openDocument();
    setHtmlVersion(2);
    for (const DialogTableRow &row : rows) {
        SCOPED_TRACE(row.dialog);
        doc->Editor()->setAllText(QString());
        // Wraps the row's own fill so that the dialog is made active first; everything else is
        // passed on unchanged.
        const DialogTableRow active = {row.item, row.dialog,
                                       [&row](QWidget *d) {
                                           // Keyboard focus belongs to the active window, and
                                           // typeInto depends on setFocus taking effect at once.
                                           QApplication::setActiveWindow(d);
                                           row.fill(d);
                                       },
                                       row.html, nullptr};
        ASSERT_TRUE(run(active, DialogClose::Ok));
        EXPECT_EQ(text(), QString::fromUtf8(row.html));
    }
}

// What the dialogs show reads whole, in the 11 point font a desktop commonly gives: every
// tab of their pages however small the window is made, the Layer's header with its
// "<div>" shown as written, no label taken for markup, and the special characters'
// columns each as wide as their longest entry, all in sight at once.
TEST_F(AuthoringDialogs, DialogsReadWhole)
{
    // A named object, so it lasts to the end of the test; an unnamed one would be gone after this
    // statement.
    const testsupport::DesktopFontSize desktopFont;
    const struct
    {
        const char *item;
        const char *dialog;
    } rows[] = {
        {"ItemLink", "dlg_hyperlink"},
        {"ItemImage", "dlg_picture"},
        {"ItemTable", "dlg_table"},
        {"ItemList", "dlg_list"},
        {"ItemForm", "dlg_form_form"},
        {"ItemTextbox", "dlg_form_text"},
        {"ItemCombobox", "dlg_form_dropdown"},
        {"btnFlash", "dlg_flash"},
        {"btnMeta", "dlg_meta"},
        {"btnChar", "dlg_specialCharacters"},
        {"btn_item_layer", "Tdlg_divContainer"},
        {"btnIframe", "TdlgiFrame"},
        {"btnJavaScriptWindowOpen", "Tdlg_openwindow"},
    };
    openDocument();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.dialog);
        const auto check = [](QWidget *d) {
            QStringList cut = testsupport::MarkupLabels(d);
            for (QTreeWidget *list : d->findChildren<QTreeWidget *>()) {
                cut << testsupport::CutHeaderTexts(list->header());
                cut << testsupport::CutCells(list, {0, 1, 2});
                // length() is the width of all columns together. If it is larger than the visible
                // part, the list has to be scrolled to see the last column.
                if (list->header()->length() > list->viewport()->width())
                    cut << QStringLiteral("%1 scrolls sideways").arg(list->objectName());
            }
            // Made as small as the user can make it, its tabs still read whole.
            const QSize smallest = d->minimumSizeHint();
            d->resize(smallest);
            // A new size may reach the window only after events have been processed, so the tabs
            // are measured once it has arrived.
            EXPECT_TRUE(testsupport::waitFor([d, smallest] { return d->size() == smallest; }));
            for (QTabWidget *pages : d->findChildren<QTabWidget *>())
                cut << testsupport::CutTabs(pages);
            EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
        };
        // EXPECT_TRUE and not ASSERT_TRUE, so one dialog that does not open leaves the remaining
        // ones to be checked.
        EXPECT_TRUE(run({row.item, row.dialog, check, "", nullptr}, DialogClose::Cancel));
    }
    // The Layer's header as written, plain and whole.
    const DialogTableRow layer = {
        "btn_item_layer", "Tdlg_divContainer",
        [](QWidget *d) {
            const QString header =
                QStringLiteral("Defines a block of content \"<div>\" in the document");
            // Found by its raw text, so a label in which the brackets are written as entities is
            // not accepted.
            QLabel *shown = nullptr;
            for (QLabel *label : d->findChildren<QLabel *>())
                if (label->text() == header)
                    shown = label;
            ASSERT_NE(shown, nullptr);
            // QLabel's default format guesses whether a text is markup and could take "<div>" for
            // a tag, so the label has to be set to plain text.
            EXPECT_EQ(shown->textFormat(), Qt::PlainText);
            // Room for the whole line at the font in use; a narrower label would cut it off.
            EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(header));
        },
        "", nullptr};
    EXPECT_TRUE(run(layer, DialogClose::Cancel));
}
