// The PHP manual's pages: their names and private addresses, and reading them
// from a CHM that chmcmd compiles here, or from a folder of pages.

#include "panels/chmfile.h"
#include "panels/phpmanual.h"

#include "manualchm.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the path as it stands, without PageUrl, so a test can ask Read for addresses of its own
// choosing, such as one with ".." or a backslash.
QUrl manualAddress(const QString &path)
{
    QUrl url;
    url.setScheme(TPhpManual::Scheme());
    url.setHost(TPhpManual::Host());
    url.setPath(path);
    return url;
}

// Text of more than one 32 KiB LZX block, so a read crosses compressed blocks.
QByteArray manualLongPage()
{
    QByteArray text = "<html><body>";
    // The numbers vary from line to line so that a misplaced or repeated block shows up in a
    // comparison: i = 1 gives 7919, i = 2 gives 15838 % 10007 = 5831. Each line is at least 14
    // bytes, so 12000 of them make over 160 KiB, more than five blocks. The text is the same on
    // each call, which lets a test build it again to compare.
    for (int i = 0; i < 12000; ++i)
        text += "<p>line " + QByteArray::number(i * 7919 % 10007) + "</p>\n";
    return text + "</body></html>";
}

} // namespace

TEST(PhpManualAddress, PageNamesAndAddresses)
{
    struct Case
    {
        const char *word;
        bool extended;
        const char *address;
    };
    // The page name is the word in lower case with "_" turned into "-". The switch decides the
    // folder: the same mysql_connect lies under "/res" when extended is false and at the top when
    // it is true.
    const Case cases[] = {
        {"str_replace", false, "velmora-manual://manual/res/function.str-replace.html"},
        {"mysql_connect", true, "velmora-manual://manual/function.mysql-connect.html"},
        {"mysql_connect", false, "velmora-manual://manual/res/function.mysql-connect.html"},
        {"Array_Key_Exists", false, "velmora-manual://manual/res/function.array-key-exists.html"},
        {"strlen", true, "velmora-manual://manual/function.strlen.html"},
    };
    QTemporaryDir dir;
    const QString chm = dir.filePath(QStringLiteral("php.chm"));
    // The file has to exist, since a missing one gives Kind::None, but its content plays no part
    // in the kind or the addresses checked here.
    testsupport::writeFile(chm, "not read here");
    for (const Case &c : cases) {
        TPhpManual manual;
        manual.Configure(chm, c.extended);
        ASSERT_EQ(manual.GetKind(), TPhpManual::Kind::Chm);
        EXPECT_EQ(manual.PageUrl(TPhpManual::FunctionPage(QLatin1String(c.word))).toString(),
                  QLatin1String(c.address))
            << c.word;
    }
    // A selection with "/" stays one page name.
    TPhpManual chmManual;
    chmManual.Configure(chm, false);
    const QUrl climbing =
        chmManual.PageUrl(TPhpManual::FunctionPage(QStringLiteral("a/../../x y")));
    // The slashes stay encoded as %2F, so the path keeps two segments, "res" and one page name,
    // and the dots are no steps upwards. FullyEncoded is asked for because the default form would
    // print %20 as a blank.
    EXPECT_EQ(climbing.toString(QUrl::FullyEncoded),
              "velmora-manual://manual/res/function.a%2F..%2F..%2Fx%20y.html");
    EXPECT_FALSE(chmManual.Read(climbing));
    // A word goes to the online search as one encoded query value.
    EXPECT_EQ(TPhpManual::OnlineFunctionUrl(QStringLiteral("str_replace")).toString(),
              "https://www.php.net/search.php?pattern=str_replace");
    // Left raw, "&" would begin a second query item and "#" the fragment, cutting the word short.
    const QUrl odd = TPhpManual::OnlineFunctionUrl(QStringLiteral("a&b #c"));
    EXPECT_EQ(odd.toString(QUrl::FullyEncoded),
              "https://www.php.net/search.php?pattern=a%26b%20%23c");
    EXPECT_EQ(odd.query(QUrl::FullyDecoded), "pattern=a&b #c");
    // Nothing configured, or a path that names nothing, is no manual.
    TPhpManual none;
    none.Configure({}, false);
    EXPECT_EQ(none.GetKind(), TPhpManual::Kind::None);
    none.Configure(dir.filePath(QStringLiteral("missing.chm")), false);
    EXPECT_EQ(none.GetKind(), TPhpManual::Kind::None);
    EXPECT_FALSE(none.Read(manualAddress(QStringLiteral("/res/index.html"))));
}

// The same compiled file is read through two layers: first TChmFile by path, then TPhpManual by
// address. A failure in the first part therefore points at the CHM reader and not at the address
// rules.
TEST(PhpManualChm, ReadsPagesOfACompiledFile)
{
    QTemporaryDir dir;
    const QByteArray longPage = manualLongPage();
    const QByteArray css = "body { color: #123; }\n";
    const QString chm = manualchm::build(
        dir.path(), QStringLiteral("php_manual.chm"),
        {{QStringLiteral("res/index.html"), manualchm::page(QStringLiteral("PHP Manual"))},
         {QStringLiteral("res/function.str-replace.html"),
          manualchm::page(QStringLiteral("str_replace"), QStringLiteral("Replace all"))},
         {QStringLiteral("res/style.css"), css},
         {QStringLiteral("res/long.html"), longPage}});
    ASSERT_FALSE(chm.isEmpty());

    TChmFile file;
    ASSERT_TRUE(file.Open(chm));
    // The entries were given to the compiler without a leading slash, but they are listed and read
    // with one.
    const QStringList files = file.Files();
    for (const char *path :
         {"/res/index.html", "/res/function.str-replace.html", "/res/style.css", "/res/long.html"})
        EXPECT_TRUE(files.contains(QLatin1String(path))) << path << files.join(' ').toStdString();
    // A failed read becomes empty bytes here, which differ from the long page, so the check fails
    // without touching an empty optional.
    EXPECT_EQ(file.Read(QStringLiteral("/res/long.html")).value_or(QByteArray()), longPage);
    EXPECT_FALSE(file.Read(QStringLiteral("/res/")));
    EXPECT_FALSE(file.Read(QStringLiteral("/res/nothing.html")));

    TPhpManual manual;
    manual.Configure(chm, false);
    ASSERT_EQ(manual.GetKind(), TPhpManual::Kind::Chm);
    const std::optional<QByteArray> hit =
        manual.Read(manual.PageUrl(TPhpManual::FunctionPage(QStringLiteral("str_replace"))));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->contains("<h1>str_replace</h1>"));
    EXPECT_EQ(manual.Read(manualAddress(QStringLiteral("/res/style.css"))).value_or(""), css);
    // The type follows from the path alone: neither a.html nor a.png is in the compiled file.
    EXPECT_EQ(TPhpManual::MimeType(QStringLiteral("/res/style.css")), "text/css");
    EXPECT_EQ(TPhpManual::MimeType(QStringLiteral("/res/a.html")), "text/html");
    EXPECT_EQ(TPhpManual::MimeType(QStringLiteral("/res/a.png")), "image/png");

    // Missing pages, other hosts and schemes, and climbing out are all nothing.
    const QUrl refused[] = {
        manual.PageUrl(TPhpManual::FunctionPage(QStringLiteral("no_such_function"))),
        QUrl(QStringLiteral("velmora-manual://other/res/index.html")),
        QUrl(QStringLiteral("file:///res/index.html")),
        manualAddress(QStringLiteral("/res/../res/index.html")),
        manualAddress(QStringLiteral("/res\\index.html")),
    };
    // Apart from the missing function, these addresses would lead to "/res/index.html", a page the
    // file does hold, if the host, the scheme, the ".." or the backslash were overlooked. An empty
    // result therefore comes from the form of the address.
    for (const QUrl &url : refused)
        EXPECT_FALSE(manual.Read(url)) << url.toString().toStdString();
    // An extended manual looks at the top level, where this one has nothing.
    manual.Configure(chm, true);
    EXPECT_FALSE(manual.Read(manual.PageUrl(QStringLiteral("index"))));
    // The file changed on disk is opened again.
    manual.Configure(chm, false);
    const QString other = manualchm::build(
        dir.path(), QStringLiteral("other.chm"),
        {{QStringLiteral("res/index.html"), manualchm::page(QStringLiteral("Second"))}});
    ASSERT_FALSE(other.isEmpty());
    // QFile::copy does not overwrite an existing file, so the old one has to go first.
    QFile::remove(chm);
    ASSERT_TRUE(QFile::copy(other, chm));
    QFile(chm).setFileTime(QDateTime::currentDateTime().addSecs(5),
                           QFileDevice::FileModificationTime);
    manual.Configure(chm, false);
    EXPECT_TRUE(manual.Read(manual.PageUrl(QStringLiteral("index")))
                    .value_or(QByteArray())
                    .contains("Second"));
}

TEST(PhpManualChm, DamagedFilesReadNothing)
{
    QTemporaryDir dir;
    const QString chm = manualchm::build(
        dir.path(), QStringLiteral("good.chm"),
        {{QStringLiteral("res/index.html"), manualchm::page(QStringLiteral("Index"))},
         {QStringLiteral("res/long.html"), manualLongPage()}});
    ASSERT_FALSE(chm.isEmpty());
    const QByteArray good = testsupport::readFile(chm);
    ASSERT_GT(good.size(), 1000);
    const QList<QPair<const char *, QByteArray>> damaged = {
        {"empty", QByteArray()},
        {"text", QByteArray("<html>not a help file</html>")},
        {"header only", good.left(0x60)},
        {"first half", good.left(good.size() / 2)},
        {"content zeroed", good.left(good.size() / 2) + QByteArray(good.size() / 2, '\0')},
    };
    // Sizes that chmlib would allocate or divide by, patched into a good file
    // (little-endian words at the given offsets).
    const auto patched = [&good](qsizetype at, quint32 value) {
        QByteArray b = good;
        // Lowest byte first: 0xfffff000 is written as 00 f0 ff ff. All four bytes must lie inside
        // the file.
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((value >> (8 * i)) & 0xff);
        return b;
    };
    // The quint8 casts keep a byte of 0x80 or more from turning negative where char is signed.
    // Bytes 0x34 and 0x12 would give 0x1234; two bytes are enough while the directory starts below
    // 64 KiB.
    const qsizetype dirOffset = qsizetype(quint8(good[0x48])) | qsizetype(quint8(good[0x49])) << 8;
    const qsizetype lzxc = good.indexOf("LZXC");
    // indexOf gives -1 when the mark is absent, and the patches below would then land on unrelated
    // bytes.
    ASSERT_GT(lzxc, 0);
    const QList<QPair<const char *, QByteArray>> refused = {
        {"directory block of 4 GiB", patched(dirOffset + 0x10, 0xfffff000u)},
        {"directory past the end", patched(0x50, quint32(good.size()))},
        {"LZX window of 0", patched(lzxc + 0x0c, 0)},
        {"LZX window not a power of two", patched(lzxc + 0x0c, 3)},
        {"no reset interval", patched(lzxc + 0x08, 0)},
        {"listing block linked to itself", patched(dirOffset + 0x54 + 0x10, 0)},
    };
    // These must fail in Open itself, before a page is asked for. The damaged files further down
    // are judged by what a read returns.
    for (const auto &r : refused) {
        const QString path = dir.filePath(QStringLiteral("refused.chm"));
        testsupport::writeFile(path, r.second);
        TChmFile file;
        EXPECT_FALSE(file.Open(path)) << r.first;
    }
    for (const auto &d : damaged) {
        const QString path = dir.filePath(QStringLiteral("damaged.chm"));
        testsupport::writeFile(path, d.second);
        TPhpManual manual;
        manual.Configure(path, false);
        // Even the empty file counts as a CHM: damage shows up when reading, not in the kind.
        EXPECT_EQ(manual.GetKind(), TPhpManual::Kind::Chm) << d.first;
        // Whatever the damage, a read ends, and gives a whole page or none.
        const std::optional<QByteArray> page = manual.Read(manual.PageUrl(QStringLiteral("long")));
        // No page is an accepted outcome too; only shortened or altered bytes fail.
        if (page) {
            EXPECT_EQ(*page, manualLongPage()) << d.first;
        }
    }
}

// The order of the steps matters: the checks for pages at the top come before "res" is made,
// because its presence changes what PageUrl returns for this folder.
TEST(PhpManualFolder, ServesOnlyTheFolder)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("php-chunked-xhtml"));
    testsupport::writeFile(root + QStringLiteral("/function.str-replace.html"),
                           manualchm::page(QStringLiteral("str_replace")));
    testsupport::writeFile(root + QStringLiteral("/index.html"), manualchm::page("Index"));
    testsupport::writeFile(dir.filePath(QStringLiteral("secret.html")), "secret");
    // The target exists and the link's own name lies inside the folder, so an empty read of it
    // later cannot be put down to a missing file.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.html")),
                            root + QStringLiteral("/function.leak.html")));

    TPhpManual manual;
    manual.Configure(root, false);
    ASSERT_EQ(manual.GetKind(), TPhpManual::Kind::Folder);
    // The HTML download keeps its pages at the top, extended or not.
    const QString page = TPhpManual::FunctionPage(QStringLiteral("str_replace"));
    EXPECT_EQ(manual.PageUrl(page).path(), "/function.str-replace.html");
    EXPECT_TRUE(manual.Read(manual.PageUrl(page)).value_or("").contains("str_replace"));
    EXPECT_EQ(manual.PageFile(page), root + QStringLiteral("/function.str-replace.html"));
    EXPECT_TRUE(manual.PageFile(QStringLiteral("function.missing")).isEmpty());
    // A link to outside the folder, and climbing out, read nothing.
    EXPECT_FALSE(manual.Read(manual.PageUrl(QStringLiteral("function.leak"))));
    EXPECT_FALSE(manual.Read(manualAddress(QStringLiteral("/../secret.html"))));
    // The first ".." only cancels "res"; the second one leaves the folder.
    EXPECT_FALSE(manual.Read(manualAddress(QStringLiteral("/res/../../secret.html"))));

    // A folder unpacked from a CHM keeps its pages in "res", unless extended.
    testsupport::writeFile(root + QStringLiteral("/res/function.strlen.html"),
                           manualchm::page(QStringLiteral("strlen")));
    // The same arguments as the first time, yet the addresses now begin with "/res/", since that
    // folder has appeared in between.
    manual.Configure(root, false);
    EXPECT_EQ(manual.PageUrl(QStringLiteral("function.strlen")).path(),
              "/res/function.strlen.html");
    EXPECT_TRUE(manual.Read(manual.PageUrl(QStringLiteral("function.strlen"))));
    // With the switch on, the top level is used although "res" is there.
    manual.Configure(root, true);
    EXPECT_EQ(manual.PageUrl(QStringLiteral("index")).path(), "/index.html");
}
