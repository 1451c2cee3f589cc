#include "app/document/dropinsertion.h"

#include <gtest/gtest.h>

// Which dropped files count as pictures, and how the dropped path is written
// relative to the document.
TEST(DropInsertion, PicturesAndReferences)
{
    for (const char *name : {"a.png", "b.JPG", "c.jpeg", "d.Gif", "/x/y.z.png"})
        EXPECT_TRUE(TDropInsertion::IsPicture(name)) << name;
    for (const char *name : {"a.svg", "png", "a.png.txt", "a.bmp", ""})
        EXPECT_FALSE(TDropInsertion::IsPicture(name)) << name;

    struct Case
    {
        const char *file;
        const char *folder;
        const char *expected;
    };
    const Case cases[] = {
        {"/w/site/logo.png", "/w/site", "logo.png"},
        {"/w/site/img/logo.png", "/w/site", "img/logo.png"},
        {"/w/other/logo.png", "/w/site/pages", "../../other/logo.png"},
        {"/w/site/./img/../logo.png", "", "/w/site/logo.png"}, // never saved: full path
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDropInsertion::Reference(c.file, c.folder), c.expected) << c.file;
}

// The inserted text per context; quotes, "<", "&" and backslashes in a name
// stay inside the attribute or the CSS string.
TEST(DropInsertion, TextIsEscapedForItsPlace)
{
    struct Case
    {
        const char *reference;
        bool css;
        bool xhtml;
        int width;
        int height;
        const char *expected;
    };
    const Case cases[] = {
        {"logo.png", false, false, 7, 3, "<img src=\"logo.png\" width=\"7\" height=\"3\">"},
        {"logo.png", false, true, 7, 3, "<img src=\"logo.png\" width=\"7\" height=\"3\" />"},
        {"logo.png", false, false, -1, -1, "<img src=\"logo.png\">"},
        {"logo.png", true, true, 7, 3, "url(\"logo.png\")"},
        {"a\"b<c>&d'e.png", false, false, -1, -1,
         "<img src=\"a&quot;b&lt;c&gt;&amp;d&#39;e.png\">"},
        {"a\"b\\c.png", true, false, -1, -1, "url(\"a\\\"b\\\\c.png\")"},
        {"a\nb.png", true, false, -1, -1, "url(\"a\\a b.png\")"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDropInsertion::Text(c.reference, c.css, c.xhtml, c.width, c.height), c.expected)
            << c.reference;
}

// A link shows the file name; both stay inside their places.
TEST(DropInsertion, LinksShowTheFileName)
{
    EXPECT_EQ(TDropInsertion::Link("lib/other.php", "other.php"),
              "<a href=\"lib/other.php\">other.php</a>");
    EXPECT_EQ(TDropInsertion::Link("a\"b&c<d.txt", "a\"b&c<d.txt"),
              "<a href=\"a&quot;b&amp;c&lt;d.txt\">a&quot;b&amp;c&lt;d.txt</a>");
}
