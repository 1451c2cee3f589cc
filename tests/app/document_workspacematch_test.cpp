#include "app/document/workspacematch.h"

#include <gtest/gtest.h>

// Which workspace items hold a document, by the kind of item and where the
// document lives.
TEST(WorkspaceMatch, ItemsHoldTheirFilesAndEverythingUnderTheirFolders)
{
    struct Case
    {
        const char *kind;
        const char *itemPath;
        const char *fileName;
        bool remote;
        bool held;
    };
    const Case cases[] = {
        {"TFSLocalFileItem", "/srv/site/index.php", "/srv/site/index.php", false, true},
        {"TFSLocalFileItem", "/srv/site/./index.php", "/srv/site/index.php", false, true},
        {"TFSLocalFileItem", "/srv/site/Index.php", "/srv/site/index.php", false, false},
        {"TFSLocalDirectoryItem", "/srv/site", "/srv/site/lib/a.php", false, true},
        {"TFSLocalDirectoryItem", "/srv/site/", "/srv/site/a.php", false, true},
        // A folder whose name merely begins the same does not hold the file.
        {"TFSLocalDirectoryItem", "/srv/site", "/srv/site2/a.php", false, false},
        {"TFSLocalDirectoryItem", "/srv/Site", "/srv/site/a.php", false, false},
        {"TFSFtpFileItem", "/www/index.php", "/www/index.php", true, true},
        {"TFSFtpDirectoryItem", "/www/", "/www/lib/a.php", true, true},
        {"TFSFtpDirectoryItem", "/WWW", "/www/a.php", true, true},
        {"TFSFtpDirectoryItem", "/www", "/www2/a.php", true, false},
        // Local items never hold remote documents and the other way round.
        {"TFSLocalDirectoryItem", "/www", "/www/a.php", true, false},
        {"TFSFtpDirectoryItem", "/www", "/www/a.php", false, false},
        {"TFSVirtualItem", "/www", "/www/a.php", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.itemPath + " " + c.fileName);
        const QList<TWorkspaceItemRef> items = {{"TFSVirtualItem", ""}, {c.kind, c.itemPath}};
        EXPECT_EQ(WorkspaceMatch::Holds(items, c.fileName, c.remote), c.held);
    }
    EXPECT_FALSE(WorkspaceMatch::Holds({}, "/srv/a.php", false));
}
