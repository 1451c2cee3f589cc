// The menu bar walked with no document open: every enabled item does something the
// user sees or says why not; every disabled one is off for its key and buttons too.
#include "tests/app/menuwalk.h"

#include <gtest/gtest.h>

namespace {
class MenuStatesNoDocument : public MenuStates
{
};
} // namespace

TEST_F(MenuStatesNoDocument, WithoutADocument)
{
    enterState({}, -1, 0, 0, 0);
    const QStringList faults = walk([this] {
        if (form->Documents->count() != 0)
            enterState({}, -1, 0, 0, 0);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
