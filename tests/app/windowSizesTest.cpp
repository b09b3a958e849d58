// The sizes of X windows followed from the server's reports, on plain X
// windows of the test's own connection resized through it.
#include <gtest/gtest.h>

#include <memory>

#include "e2eSupport.h"
#include "ofAppGLFWWindowLinux.h"
#include "ofTestLogChannel.h"

namespace {

constexpr double waitSeconds = 10;

struct Size {
    int width;
    int height;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}

class WindowSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        x = std::make_unique<e2e::X>();
        ASSERT_TRUE(x->ok());
        ASSERT_TRUE(sizes.open(server.name()));
    }

    // The size of a followed window after taking in what the server reported.
    Size sizeNow(XWindowId w) {
        sizes.takeServerChanges();
        Size s{-1, -1};
        EXPECT_TRUE(sizes.size(w, s.width, s.height));
        return s;
    }

    bool becomes(XWindowId w, Size wanted) {
        return e2e::waitUntil([&] { return sizeNow(w) == wanted; }, waitSeconds);
    }

    e2e::VirtualDisplay server;
    std::unique_ptr<e2e::X> x;
    of::priv::WindowSizesLinux sizes;
};

// Each followed window's size is asked once, then taken from the server's
// reports however often it is read; a window is told apart from the others.
TEST_F(WindowSizesTest, FollowedWindowsTakeTheReportedSizesWithoutAskingAgain) {
    const XWindowId a = x->createWindow(0, 0, 64, 48);
    const XWindowId b = x->createWindow(100, 0, 80, 40);
    ASSERT_TRUE(sizes.follow(a));
    ASSERT_TRUE(sizes.follow(b));
    EXPECT_EQ(sizes.sizeQueries(), 2);
    EXPECT_EQ(sizeNow(a), (Size{64, 48}));
    EXPECT_EQ(sizeNow(b), (Size{80, 40}));

    const struct {
        XWindowId window;
        Size to;
    } resizes[] = {{a, {300, 200}}, {b, {32767, 32767}}, {b, {90, 50}}, {a, {1, 1}}};
    Size expectedA{64, 48};
    Size expectedB{80, 40};
    for (const auto& r : resizes) {
        SCOPED_TRACE(::testing::PrintToString(r.to));
        x->resize(r.window, r.to.width, r.to.height);
        (r.window == a ? expectedA : expectedB) = r.to;
        EXPECT_TRUE(becomes(r.window, r.to)) << ::testing::PrintToString(sizeNow(r.window));
        EXPECT_EQ(sizeNow(a), expectedA);
        EXPECT_EQ(sizeNow(b), expectedB);
    }
    for (int i = 0; i < 1000; ++i) {
        sizes.takeServerChanges();
    }
    EXPECT_EQ(sizes.sizeQueries(), 2);

    // Asked again, one window's size is right at once; the report of the
    // other's, which the server sent before the answer, is taken in with it.
    x->resize(a, 120, 90);
    x->resize(b, 85, 45);
    expectedB = {85, 45};
    sizes.askAgain(b);
    sizes.takeServerChanges();
    Size now{0, 0};
    ASSERT_TRUE(sizes.size(b, now.width, now.height));
    EXPECT_EQ(now, expectedB);
    ASSERT_TRUE(sizes.size(a, now.width, now.height));
    EXPECT_EQ(now, (Size{120, 90}));
    EXPECT_EQ(sizes.sizeQueries(), 3);

    // A forgotten window is no longer known; following it again asks anew.
    sizes.forget(a);
    int w = 0;
    int h = 0;
    EXPECT_FALSE(sizes.size(a, w, h));
    x->resize(a, 70, 60);
    ASSERT_TRUE(sizes.follow(a));
    EXPECT_EQ(sizeNow(a), (Size{70, 60}));
    EXPECT_EQ(sizeNow(b), expectedB);
}

TEST_F(WindowSizesTest, NothingIsFollowedWithoutAConnectionOrAWindow) {
    const XWindowId a = x->createWindow(0, 0, 64, 48);
    int w = 0;
    int h = 0;
    EXPECT_FALSE(sizes.follow(0));
    EXPECT_FALSE(sizes.size(a, w, h));

    ofTestLogCapture log;
    of::priv::WindowSizesLinux nowhere;
    EXPECT_FALSE(nowhere.open(":4095"));
    EXPECT_FALSE(nowhere.follow(a));
    nowhere.takeServerChanges();
    EXPECT_FALSE(nowhere.size(a, w, h));
    EXPECT_EQ(nowhere.sizeQueries(), 0);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
    EXPECT_EQ(entries[0].level, OF_LOG_WARNING);
    EXPECT_EQ(entries[0].module, "ofAppGLFWWindow");
}

} // namespace
