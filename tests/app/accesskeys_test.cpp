/*
 * Runs TAccessKeys::Assign over a table of caption lists and compares each whole returned list,
 * order included, then checks how TAccessKeys::KeyOf reads the key back from a marked caption.
 */
#include "app/accesskeys.h"

#include <gtest/gtest.h>

// The keys a menu's captions get: a given key stays unless an earlier caption or
// the caller holds it; the others take the first free start of a word, else any
// free letter or digit; "&&" stays a plain "&".
TEST(AccessKeys, EachCaptionGetsAKeyOfItsOwn)
{
    struct Case
    {
        const char *what;
        QStringList captions;
        // Keys in use outside these captions. They match in either case: a held p rules out the P
        // of Profiler and both in PHP, which leaves r and H.
        QList<QChar> taken;
        QStringList expected;
    };
    // Given keys are settled before others are chosen, so Reload keeps r though Replace comes
    // first, and Replace falls to e. With 1 gone to 100%, 150% takes its 5. Once a and b are held,
    // the second ab comes back unmarked.
    const Case cases[] = {
        {"given keys stay", {"&Open...", "Save &As..."}, {}, {"&Open...", "Save &As..."}},
        {"a later clash moves", {"Open &Recent", "&Revert"}, {}, {"Open &Recent", "R&evert"}},
        {"a given key wins over a chosen one",
         {"Replace...", "&Reload"},
         {},
         {"R&eplace...", "&Reload"}},
        {"word starts first", {"Find", "Find Next", "Next"}, {}, {"&Find", "Find &Next", "N&ext"}},
        {"case does not count", {"&edit", "Edit"}, {}, {"&edit", "E&dit"}},
        {"letters the caller holds", {"&Profiler", "PHP"}, {QChar(u'p')}, {"P&rofiler", "P&HP"}},
        {"digits too", {"100%", "150%", "200%"}, {}, {"&100%", "1&50%", "&200%"}},
        {"&& is no key",
         {"Todo && Bug", "Tools"},
         {},
         {"&Todo && Bug", "T&ools"}},
        {"a key before && is kept", {"&Save && Close"}, {}, {"&Save && Close"}},
        {"nothing left", {"ab", "ba", "ab"}, {}, {"&ab", "&ba", "ab"}},
        {"empty captions stay", {"", "Go"}, {}, {"", "&Go"}},
        {"symbols carry none", {"<?php ... ?>", "<? ... ?>"}, {}, {"<?&php ... ?>", "<? ... ?>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList keyed = TAccessKeys::Assign(c.captions, c.taken);
        EXPECT_EQ(keyed, c.expected) << keyed.join(u'|').toStdString();
    }
}

TEST(AccessKeys, KeyOfReadsTheUnderlinedCharacter)
{
    EXPECT_EQ(TAccessKeys::KeyOf(QStringLiteral("Save &As...")), QChar(u'a'));
    EXPECT_EQ(TAccessKeys::KeyOf(QStringLiteral("Todo && Bug")), QChar());
    // The && is passed over as a pair, so the search goes on to &B, whose key is given in lower
    // case.
    EXPECT_EQ(TAccessKeys::KeyOf(QStringLiteral("A && &B")), QChar(u'b'));
    EXPECT_EQ(TAccessKeys::KeyOf(QStringLiteral("Trailing &")), QChar());
    EXPECT_EQ(TAccessKeys::KeyOf(QStringLiteral("Plain")), QChar());
}
