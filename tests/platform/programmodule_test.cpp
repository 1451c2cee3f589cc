#include "platform/programmodule.h"

#include <gtest/gtest.h>

namespace {

// A module that is nowhere is told by its file, every time it is asked for, and the
// feature that wanted it gets nothing to call.
TEST(ProgramModule, AMissingModuleIsNamedEachTimeItIsAskedFor)
{
    EXPECT_TRUE(ProgramModule::Find(QStringLiteral("no-such-part")).isEmpty());
    const ProgramModule::TLoaded<int> loaded("no-such-part", "VelmoraNoSuchPart");
    for (int ask = 0; ask < 2; ++ask) {
        QString error;
        EXPECT_EQ(loaded.Get(&error), nullptr);
        EXPECT_EQ(error,
                  QStringLiteral("the program's module libvelmora-no-such-part.so is missing"));
    }
}

} // namespace
