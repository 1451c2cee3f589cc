#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/mainform.h"
#include "weblang/api/iwebhighlighters.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/registerweblangpart.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The entry point gives the real window's documents the web highlighters and
// the language services, and the window takes both away when it goes.
TEST(RegisterWebLangPart, DocumentsGetTheWebHighlightersWhileTheWindowLives)
{
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterWebLangPart(*form);
    ASSERT_NE(DocumentHighlighters::Web(), nullptr);
    EXPECT_NE(DocumentHighlighters::Web()->get("PHP"), nullptr);
    EXPECT_EQ(DocumentHighlighters::Web()->get("Perl"), nullptr);
    ASSERT_NE(Services().WebLanguage, nullptr);
    form.reset();
    EXPECT_EQ(DocumentHighlighters::Web(), nullptr);
    EXPECT_EQ(Services().WebLanguage, nullptr);
}
