// Help > "About..." and "Spread Velmora 8" in the real main window: the credits
// list what the build links, and the badge code goes into the document through the
// insertion channel and passes HTML Tidy inside a page.
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "panels/aboutcredits.h"
#include "panels/badgecode.h"
#include "panels/ui/dlgabout.h"
#include "panels/ui/dlgspreadbuttons.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// The outside libraries the build's CMake files look for; build tools, the
// test framework and the C library's threads are no part of the program.
QSet<QString> AboutBuildDependencies()
{
    // Names in this set are taken out of the result at the end, so a new build tool or test
    // library found by the patterns below belongs here and not in the credits.
    const QSet<QString> notLinked = {"PkgConfig", "Python3",   "Threads",
                                     "GTest",     "benchmark", "Qt6::Test"};
    // Reads the top CMakeLists.txt and those at any depth under src. Other folders are not
    // searched, so a library looked for only there does not count as a dependency.
    QStringList files = {QStringLiteral(VELMORA_SOURCE_DIR "/CMakeLists.txt")};
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/src"), {"CMakeLists.txt"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    QSet<QString> names;
    // Group 1 is the package, group 2 the rest up to the closing bracket, line breaks included.
    // The text find_package(Qt6 REQUIRED COMPONENTS Widgets) gives "Qt6" and " REQUIRED COMPONENTS
    // Widgets".
    const QRegularExpression findPackage(R"(find_package\(\s*(\w+)([^)]*)\))");
    // Skips the variable prefix and any options, then captures the module as group 2:
    // pkg_check_modules(SSH REQUIRED libssh) gives libssh. Only the first module of a call is
    // taken.
    const QRegularExpression pkgModules(
        R"(pkg_check_modules\(\s*\w+((?:\s+(?:REQUIRED|QUIET|IMPORTED_TARGET))*)\s+([\w.+-]+))");
    // Takes only the first name after NAMES; alternative spellings that follow it are ignored, so
    // the credit row has to use the first.
    const QRegularExpression findLibrary(R"(find_library\(\s*\w+\s+NAMES\s+([\w.+-]+))");
    for (const QString &file : files) {
        const QString text = QString::fromUtf8(testsupport::readFile(file));
        for (const auto &m : findPackage.globalMatch(text)) {
            if (m.captured(1) != "Qt6") {
                names << m.captured(1);
                continue;
            }
            // One credit for Qt, one for its browser, which brings Chromium.
            const QString rest = m.captured(2);
            // COMPONENTS has ten letters, so at + 10 is the position just behind it. For "
            // REQUIRED COMPONENTS Widgets Test" at is 10 and the text from 20 on splits into
            // Widgets and Test; Test is skipped and Widgets adds Qt6. WebEngineWidgets would add
            // Qt6::WebEngine.
            const qsizetype at = rest.indexOf("COMPONENTS");
            for (const QString &c : rest.mid(at + 10).split(' ', Qt::SkipEmptyParts))
                if (c != "Test")
                    names << (c.startsWith("WebEngine") ? "Qt6::WebEngine" : "Qt6");
        }
        for (const auto &m : pkgModules.globalMatch(text))
            names << m.captured(2);
        for (const auto &m : findLibrary.globalMatch(text))
            names << m.captured(1);
    }
    return names - notLinked;
}

// One credit row can answer for several build names, so the names are flattened into a set that
// can be subtracted from the dependencies in either direction.
QSet<QString> AboutCreditedNames(const QList<TAboutCredit> &rows)
{
    QSet<QString> names;
    for (const TAboutCredit &c : rows)
        for (const QString &n : c.BuildNames)
            names << n;
    return names;
}

// Runs the real main window on a temporary folder. The prompts and the URL opener are static hooks
// shared by the whole process, so SetUp replaces them and TearDown puts them back for the tests
// that follow.
class AboutWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        savedOpen = Tdlg_about::OpenUrl;
        // Records the address in place of starting a browser. The lambda holds this fixture's
        // pointer and must be replaced before the fixture is destroyed.
        Tdlg_about::OpenUrl = [this](const QUrl &url) { opened << url.toString(); };
        form = std::make_unique<TMainForm>(dir.path());
        RegisterAuthoringPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // A test may leave a changed document behind, so the answer to the save question is set
        // before close can ask it. The window is then destroyed while the prompts are still
        // installed, and only afterwards are the hooks reset.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->close();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        Tdlg_about::OpenUrl = savedOpen;
    }
    // Triggering the menu action blocks while the modal dialog is up, so the work is queued first
    // and runs from the dialog's own event loop. Capturing locals by reference works because
    // trigger does not return until the dialog has closed.
    template <typename T> void withDialog(const char *item, const std::function<void(T &)> &work)
    {
        bool seen = false;
        QTimer::singleShot(0, form.get(), [&] {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            work(*dialog);
            // Work may close the dialog itself; if it did not, it is rejected here, otherwise
            // trigger would never return.
            if (dialog->isVisible())
                dialog->reject();
        });
        QAction *a = form->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        // Fails when no dialog of type T came up, in which case none of the checks inside work
        // have run.
        EXPECT_TRUE(seen);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    QStringList opened;
    decltype(Tdlg_about::OpenUrl) savedOpen;
};
} // namespace

TEST(AboutCredits, ListExactlyTheLibrariesTheBuildLinks)
{
    // This set comes from the text of the CMake files, not from what was configured. It is
    // therefore compared with Rows(true), while BuiltRows is checked against the CMake cache
    // further down.
    const QSet<QString> dependencies = AboutBuildDependencies();
    // The parse found what every build has.
    for (const char *name : {"Qt6", "ZLIB", "JPEG", "CURL", "libssh", "qscintilla2_qt6"})
        EXPECT_TRUE(dependencies.contains(name)) << name;
    const QSet<QString> credited = AboutCreditedNames(TAboutCredits::Rows(true));
    // A library added to the build needs its row in TAboutCredits.
    EXPECT_EQ(dependencies - credited, QSet<QString>()) << "linked, not credited";
    // The two differences together prove the sets equal, and each failure prints just the names
    // that are out of step.
    EXPECT_EQ(credited - dependencies, QSet<QString>()) << "credited, not linked";

    // The embedded browser is credited exactly when this build has it.
    const QString cache =
        QString::fromUtf8(testsupport::readFile(VELMORA_BINARY_DIR "/CMakeCache.txt"));
    // The browser counts as built in when the option is not OFF and the cache holds a folder for
    // the package. The lookahead scans the rest of that line, so a value ending in NOTFOUND does
    // not match, nor does a cache without the entry.
    const bool webEngine =
        !cache.contains("VELMORA_WEBENGINE:STRING=OFF") &&
        QRegularExpression("Qt6WebEngineWidgets_DIR:PATH=(?!.*NOTFOUND)").match(cache).hasMatch();
    EXPECT_EQ(AboutCreditedNames(TAboutCredits::BuiltRows()).contains("Qt6::WebEngine"), webEngine);
}

TEST_F(AboutWindow, AboutBoxShowsTheBuildAndOpensTheRowsSites)
{
    withDialog<Tdlg_about>("MenuItemHelpAbout", [&](Tdlg_about &about) {
        EXPECT_EQ(about.windowTitle(), "About");
        const QString product = about.findChild<QLabel *>("lblProduct")->text();
        EXPECT_TRUE(product == "Velmora 8" || product == "Velmora 8 Portable");
        EXPECT_EQ(about.findChild<QLabel *>("lblVersion")->text(), "version 8.1.2");
        QStringList pages;
        for (int i = 0; i < about.Pages()->count(); ++i)
            pages << about.Pages()->tabText(i);
        // The blanks around some captions are part of the expected text, and the order matters
        // because later steps pick pages by number.
        EXPECT_EQ(pages, QStringList({"Velmora", "Third Parties", " Legal", " Translations",
                                      " License Agreement "}));

        QTreeWidget *credits = about.Credits();
        const QList<TAboutCredit> rows = TAboutCredits::BuiltRows();
        // The tree must show the rows of BuiltRows in the same order, because the index 2 below is
        // used for both.
        ASSERT_EQ(credits->topLevelItemCount(), rows.size());
        EXPECT_EQ(credits->topLevelItem(0)->text(0), rows[0].Component);
        about.Pages()->setCurrentIndex(1);
        credits->setCurrentItem(credits->topLevelItem(2));
        // Sends the signal directly, so no row position on screen is needed. The list then holds
        // exactly one address, which also shows that selecting the row alone opened nothing.
        emit credits->itemDoubleClicked(credits->topLevelItem(2), 0);
        EXPECT_EQ(opened, QStringList({rows[2].Website}));

        // A translator without a website ("-") opens nothing.
        QTreeWidget *contributors = about.Contributors();
        about.Pages()->setCurrentIndex(3);
        contributors->setCurrentItem(contributors->topLevelItem(0));
        ASSERT_EQ(contributors->topLevelItem(0)->text(2), "-");
        emit contributors->itemDoubleClicked(contributors->topLevelItem(0), 0);
        // Still the one address from the credits row above.
        EXPECT_EQ(opened.size(), 1);

        // The maker's links open in the browser.
        about.Pages()->setCurrentIndex(0);
        QLabel *link = about.Pages()->widget(0)->findChild<QLabel *>("lblLink");
        ASSERT_NE(link, nullptr);
        emit link->linkActivated("https://www.velmora.org/");
        EXPECT_EQ(opened.last(), "https://www.velmora.org/");

        QTest::keyClick(&about, Qt::Key_Escape);
        // With the dialog already hidden, withDialog skips its own reject.
        EXPECT_FALSE(about.isVisible());
    });
}

TEST_F(AboutWindow, BadgeCodeGoesIntoTheDocumentAndPassesTidy)
{
    // Without a document Ok inserts nowhere and nothing breaks.
    withDialog<TdlgSpreadButtons>("btnSpreadVelmora", [](TdlgSpreadButtons &d) { d.accept(); });

    const QString page = dir.filePath("badge page.html");
    // The page is complete apart from the badges, so a complaint from Tidy at the end points at
    // the inserted code. FIRST and SECOND are the words that the insertions will replace.
    testsupport::writeFile(page, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                                 "<meta charset=\"utf-8\">\n<title>badges</title>\n</head>\n"
                                 "<body>\n<p>FIRST</p>\n<p>SECOND</p>\n</body>\n</html>\n");
    form->OpenFile(page);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    // Editor positions are counted in UTF-8 bytes, not in QString characters: in "ä FIRST" the
    // word is at character 2 but byte 3. The word must occur in the text, and its first occurrence
    // is selected.
    const auto select = [editor](const QString &word) {
        const long at = long(editor->allText().toUtf8().indexOf(word.toUtf8()));
        editor->setSelectionPositions(at, at + long(word.toUtf8().size()));
    };

    // No picture clicked: the first badge.
    select("FIRST");
    withDialog<TdlgSpreadButtons>("btnSpreadVelmora", [](TdlgSpreadButtons &d) {
        EXPECT_EQ(d.windowTitle(), "Velmora 8");
        EXPECT_TRUE(d.Radio(0)->isChecked());
        d.accept();
    });
    // The paragraph tags directly around the code show that it replaced the selected word and
    // nothing else.
    EXPECT_TRUE(editor->allText().contains("<p>" + TBadgeCode::Code(0) + "</p>"));

    // Clicking the eleventh picture checks its button.
    select("SECOND");
    withDialog<TdlgSpreadButtons>("btnSpreadVelmora", [](TdlgSpreadButtons &d) {
        QLabel *picture = d.findChild<QLabel *>("imgButton11");
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, Qt::LeftButton);
        // Picture names count from 1 and Radio counts from 0, so imgButton11 belongs to Radio(10).
        EXPECT_TRUE(d.Radio(10)->isChecked());
        d.accept();
    });
    const QString text = editor->allText();
    EXPECT_TRUE(text.contains("/images/buttons/velmora_button_rfl_pink.png\" alt=\"Velmora - "
                              "the best PHP IDE and PHP editor!\" /></a></p>"));
    EXPECT_FALSE(text.contains("SECOND"));

    // Cancel inserts nothing.
    withDialog<TdlgSpreadButtons>("btnSpreadVelmora", [](TdlgSpreadButtons &d) { d.reject(); });
    EXPECT_EQ(editor->allText(), text);

    const QString copy = dir.filePath("checked.html");
    testsupport::writeFile(copy, text.toUtf8());
    // With -e Tidy only reports and writes no page. Its exit code is 1 for warnings and 2 for
    // errors, so 0 demands a page without either.
    const testsupport::ProcessResult tidy = testsupport::run("tidy", {"-q", "-e", copy});
    EXPECT_EQ(tidy.exitCode, 0) << tidy.err.toStdString();
}

// Each badge picture is drawn in its own colour at the size of a link button.
TEST(AboutBadgePictures, TwelveDistinctPicturesOfButtonSize)
{
    // Samples one pixel per picture, at mid-width near the top edge. Equal colours collapse in the
    // set, so its size reaches Count only if every picture differs at that point.
    QSet<QRgb> looks;
    for (int i = 0; i < TBadgeCode::Count; ++i) {
        const QImage image = TdlgSpreadButtons::BadgePicture(i).toImage();
        EXPECT_EQ(image.size(), QSize(88, 31));
        looks << image.pixel(44, 5);
    }
    EXPECT_EQ(looks.size(), TBadgeCode::Count);
}
