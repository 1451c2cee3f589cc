// Two windows editing one accounts file: each write merges the file per account.
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpaccountssync.h"
#include "testsupport.h"

#include "base/passwordcipher.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// "name=host" of each account, in order.
QStringList accountsOf(const TXMLFtpType &accounts)
{
    QStringList out;
    for (int i = 0; i < accounts.GetCount(); ++i)
        out << accounts.Item(i).GetName() + QLatin1Char('=') + accounts.Item(i).GetHost();
    return out;
}

// Gives the first match, or -1 when no account has the name. The edit helpers below pass the
// result straight on as an index, so a case may name only accounts that its window's list holds at
// that moment.
int indexOf(TXMLFtpType &a, const char *name)
{
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.Item(i).GetName() == QLatin1String(name))
            return i;
    return -1;
}

// The defaults matter to the checks: "h1" is the host in the expected lists, and "secret" is the
// password that the test later looks for in each account whose password no case changed.
void add(TXMLFtpType &a, const char *name, const char *host = "h1")
{
    TXMLItemType &item = a.Add();
    item.SetName(QLatin1String(name));
    item.SetUsername(QStringLiteral("web"));
    item.SetHost(QLatin1String(host));
    item.SetPassword2(QStringLiteral("secret"));
    item.SetPort(21);
    item.SetPassive(true);
}

void host(TXMLFtpType &a, const char *name, const char *to)
{
    a.Item(indexOf(a, name)).SetHost(QLatin1String(to));
}

void remove(TXMLFtpType &a, const char *name)
{
    a.Delete(indexOf(a, name));
}

void rename(TXMLFtpType &a, const char *name, const char *to)
{
    a.Item(indexOf(a, name)).SetName(QLatin1String(to));
}

struct MergeCase
{
    // Becomes the test's name, and also picks the expected password: a text starting with "new
    // password" makes the test expect "changed" for account A.
    const char *what;
    // What this window and the other do to the accounts "A=h1" and "B=h1"; the other
    // writes first, and this window's change is the newer unless hereIsOlder.
    std::function<void(TXMLFtpType &)> here;
    std::function<void(TXMLFtpType &)> other;
    // Puts this window's change one hour before the other's instead of one hour after. The order
    // of the writes stays the same, so the two "both edit one" cases show that the time of the
    // change decides, not who writes last.
    bool hereIsOlder;
    // Compared after sorting, so the order of accounts in the file is not tested.
    QStringList expected;
};

// In "deleted there, edited here", A is deleted at now and edited at now plus 3600 seconds: the
// later edit wins and "A=here" is back in the file. In "deleted there, another edited here"
// nothing newer touches A, so this window's stale copy must not bring it back.
const MergeCase kCases[] = {
    {"each adds one",
     [](auto &a) { add(a, "Here"); },
     [](auto &a) { add(a, "There"); },
     false,
     {"A=h1", "B=h1", "Here=h1", "There=h1"}},
    {"each edits another",
     [](auto &a) { host(a, "A", "here"); },
     [](auto &a) { host(a, "B", "there"); },
     false,
     {"A=here", "B=there"}},
    {"both edit one, here later",
     [](auto &a) { host(a, "A", "here"); },
     [](auto &a) { host(a, "A", "there"); },
     false,
     {"A=here", "B=h1"}},
    {"both edit one, there later",
     [](auto &a) { host(a, "A", "here"); },
     [](auto &a) { host(a, "A", "there"); },
     true,
     {"A=there", "B=h1"}},
    {"deleted there, another edited here",
     [](auto &a) { host(a, "B", "here"); },
     [](auto &a) { remove(a, "A"); },
     false,
     {"B=here"}},
    {"deleted there, edited here",
     [](auto &a) { host(a, "A", "here"); },
     [](auto &a) { remove(a, "A"); },
     false,
     {"A=here", "B=h1"}},
    {"deleted here, another edited there",
     [](auto &a) { remove(a, "B"); },
     [](auto &a) { host(a, "A", "there"); },
     false,
     {"A=there"}},
    {"renamed here, another added there",
     [](auto &a) { rename(a, "A", "Renamed"); },
     [](auto &a) { add(a, "There", "h2"); },
     false,
     {"Renamed=h1", "B=h1", "There=h2"}},
    {"renamed there, another edited here",
     [](auto &a) { host(a, "B", "here"); },
     [](auto &a) { rename(a, "A", "Renamed"); },
     false,
     {"B=here", "Renamed=h1"}},
    {"new password there, another edited here",
     [](auto &a) { host(a, "B", "here"); },
     [](auto &a) { a.Item(indexOf(a, "A")).SetPassword2(QStringLiteral("changed")); },
     false,
     {"A=h1", "B=here"}},
};

// The TEST_F below shares this fixture and has no parameter, so SetUp and TearDown must not call
// GetParam().
class FtpAccountsFileMerge : public ::testing::TestWithParam<MergeCase>
{
protected:
    void SetUp() override { InstallPasswordCallbacks(&cipher); }
    // Runs before the member cipher is destroyed, so no callback is left pointing at it.
    void TearDown() override { InstallPasswordCallbacks(nullptr); }
    TPasswordCipher cipher;
};

TEST_P(FtpAccountsFileMerge, KeepsEveryWindowsChange)
{
    const MergeCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = FtpAccountsFileName(dir.path());
    {
        IXMLFtpType start = NewFtpAccounts();
        add(*start, "A");
        add(*start, "B");
        start->Save(file);
    }
    // Both windows read the same file.
    IXMLFtpType here = LoadFtpAccounts(file);
    IXMLFtpType there = LoadFtpAccounts(file);
    TFtpAccountsFileSync hereSync;
    TFtpAccountsFileSync thereSync;
    // Must come after loading and before editing: the list as it is here is what NoteChanges later
    // finds the edit against.
    hereSync.Reset(*here);
    thereSync.Reset(*there);

    const QDateTime now = QDateTime::currentDateTime();
    c.here(*here);
    ASSERT_TRUE(
        hereSync.NoteChanges(*here, c.hereIsOlder ? now.addSecs(-3600) : now.addSecs(3600)));
    c.other(*there);
    ASSERT_TRUE(thereSync.NoteChanges(*there, now));
    const TFtpAccountsFileSync::TResult first = thereSync.Write(*there, file);
    ASSERT_TRUE(first.Written) << qPrintable(first.Error);
    // Here still holds the list as loaded plus its own edit, so this write has to take the other
    // window's change from the file.
    const TFtpAccountsFileSync::TResult second = hereSync.Write(*here, file);
    ASSERT_TRUE(second.Written) << qPrintable(second.Error);

    IXMLFtpType written = LoadFtpAccounts(file);
    QStringList got = accountsOf(*written);
    // Taken from the list in memory without loading again: Write must also bring the merged
    // accounts into the list it is given.
    QStringList shown = accountsOf(*here);
    QStringList expected = c.expected;
    got.sort();
    shown.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    // The window that wrote last holds what the file holds, passwords included.
    EXPECT_EQ(shown, expected);
    for (int i = 0; i < written->GetCount(); ++i) {
        // Looked up by name, since the two lists may differ in order. The assertion stops the test
        // before -1 could be used as an index.
        const int at = indexOf(*here, qPrintable(written->Item(i).GetName()));
        ASSERT_GE(at, 0);
        EXPECT_EQ(here->Item(at).GetPassword2(), written->Item(i).GetPassword2());
        EXPECT_EQ(written->Item(i).GetPassword2(),
                  written->Item(i).GetName() == "A" && QString(c.what).startsWith("new password")
                      ? "changed"
                      : "secret");
    }
    // Octal 600: read and write for the owner, nothing for group and others.
    EXPECT_EQ(testsupport::run("stat", {"-c", "%a", file}).out.trimmed(), "600");
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpAccountsFileMerge, ::testing::ValuesIn(kCases),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so "both
                             // edit one, here later" becomes "both_edit_one__here_later". Two
                             // texts that differ only in punctuation would collide.
                             std::string name = info.param.what;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A file that another hand left unreadable is kept aside before the list replaces it;
// written again, an unchanged list is the same file byte for byte.
TEST_F(FtpAccountsFileMerge, UnreadableFileIsKeptAndUnchangedListsAreNoChange)
{
    QTemporaryDir dir;
    const QString file = FtpAccountsFileName(dir.path());
    IXMLFtpType accounts = NewFtpAccounts();
    TFtpAccountsFileSync sync;
    // Starts from an empty list, so that adding A counts as a change.
    sync.Reset(*accounts);
    add(*accounts, "A");
    ASSERT_TRUE(sync.NoteChanges(*accounts, QDateTime::currentDateTime()));
    // Cut off inside an attribute, so it cannot be parsed as XML and there are no accounts to
    // merge.
    testsupport::writeFile(file, "<ftp><item name=\"cut");
    const TFtpAccountsFileSync::TResult result = sync.Write(*accounts, file);
    ASSERT_TRUE(result.Written) << qPrintable(result.Error);
    EXPECT_EQ(result.Kept, file + ".bak");
    EXPECT_EQ(testsupport::readFile(file + ".bak"), "<ftp><item name=\"cut");
    EXPECT_EQ(accountsOf(*LoadFtpAccounts(file)), QStringList({"A=h1"}));
    // The time passed in is later than before but the accounts are the same: a new time alone is
    // not a change.
    EXPECT_FALSE(sync.NoteChanges(*accounts, QDateTime::currentDateTime()));
}

} // namespace
