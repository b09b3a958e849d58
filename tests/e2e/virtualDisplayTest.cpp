// The X server of a test's own: DISPLAY names it while it lives and never after, since its
// number is then free for another server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2eSupport.h"

namespace {

std::string displayVariable() {
    const char* value = std::getenv("DISPLAY");
    return value ? value : "(unset)";
}

} // namespace

TEST(VirtualDisplayTest, DisplayNamesTheServerWhileItLivesAndItsEarlierValueAfter) {
    for (const char* before : {"(unset)", ":4242"}) {
        SCOPED_TRACE(before);
        if (std::string(before) == "(unset)") {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", before, 1);
        }
        {
            e2e::VirtualDisplay outer;
            ASSERT_TRUE(outer.ok());
            EXPECT_EQ(displayVariable(), outer.name());
            {
                e2e::VirtualDisplay inner;
                ASSERT_TRUE(inner.ok());
                EXPECT_NE(inner.name(), outer.name());
                EXPECT_EQ(displayVariable(), inner.name());
            }
            EXPECT_EQ(displayVariable(), outer.name());
            e2e::X x;
            EXPECT_TRUE(x.ok()) << "the outer server is no longer reachable";
        }
        EXPECT_EQ(displayVariable(), before);
    }
}
