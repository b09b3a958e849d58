/*
 * Checks pixel buffers of 8-bit, 16-bit and float values through colour access, channel and type
 * conversion, cropping, turning, resizing and allocation. Most cases start from a computed
 * pattern, apply one operation and compare single pixels or the whole buffer with a copy taken
 * earlier. Refused calls are judged in three ways: the return value, the unchanged picture and the
 * errors collected by a log capture, which has to exist before the failing call. The byte limit
 * for allocations is shared by the whole program, so the test that lowers it also resets it.
 */
#include "ofPixels.h"

#include <gtest/gtest.h>

#include "ofTestLogChannel.h"

namespace {

// Every value differs from its neighbours, so a shift, flip or swap shows.
ofPixels pattern(int w, int h, int channels) {
    ofPixels p;
    p.allocate(w, h, channels);
    // The index runs over single values, not pixels. The sum is cut to its low eight bits: i = 7
    // gives 259 + 1 = 260, stored as 4.
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<unsigned char>((i * 37 + i / 5) & 0xFF);
    }
    return p;
}

// Level, module and text must all match in the same entry. The text may be any part of the
// message, so callers pass only the piece that matters to them.
bool hasErrorMentioning(const ofTestLogCapture& log, const std::string& text) {
    for (const ofTestLogEntry& e : log.entries()) {
        if (e.level == OF_LOG_ERROR && e.module == "ofPixels" && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(ofPixelsTest, ColorAtCornersAndOutsideAfterResize) {
    ofPixels p = pattern(5, 4, 4);
    ASSERT_TRUE(p.resize(7, 3, OF_INTERPOLATE_NEAREST_NEIGHBOR));
    // Copied after the resize, because the count at the end compares pixels of the 7 x 3 picture.
    const ofPixels before = p;
    // The outside cases step just one past each edge, where an off-by-one check would show: x = 7
    // and y = 3 are the first invalid positions.
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 0, true},  {6, 0, true},  {0, 2, true},   {6, 2, true}, {-1, 0, false},
                          {7, 0, false}, {0, 3, false}, {0, -1, false}, {7, 3, false}};
    const ofColor c(10, 20, 30, 40);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        // A fresh capture for each case lets the counts below start from zero.
        ofTestLogCapture log;
        EXPECT_EQ(p.setColor(k.x, k.y, c), k.inside);
        const ofColor back = p.getColor(k.x, k.y);
        if (k.inside) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(back, c);
        } else {
            // One error comes from setColor and one from getColor, so a refused position costs
            // exactly two entries.
            EXPECT_EQ(log.size(), 2u);
            EXPECT_TRUE(hasErrorMentioning(log, "setColor(): (" + std::to_string(k.x)));
            EXPECT_TRUE(hasErrorMentioning(log, "outside the 7 x 3 pixels"));
            EXPECT_EQ(back, ofColor(0, 0, 0, 0));
        }
    }
    // Only the four corners changed.
    int changed = 0;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            changed += p.getColor(x, y) != before.getColor(x, y);
        }
    }
    // An upper bound rather than an exact count, because a corner that already held this colour
    // would not count as changed.
    EXPECT_LE(changed, 4);
    EXPECT_EQ(p.getColor(6, 2), c);
}

TEST(ofPixelsTest, ColorReadsEveryChannelCount) {
    const unsigned char values[] = {200, 100, 50, 25};
    const ofColor expected[] = {
        {200, 200, 200, 255}, {200, 200, 200, 100}, {200, 100, 50, 255}, {200, 100, 50, 25}};
    // The same four bytes are read with a growing channel count, so only the first ones matter:
    // two channels mean grey 200 with alpha 100, three mean a colour with full alpha.
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        ofPixels p;
        ASSERT_TRUE(p.setFromPixels(values, 1, 1, channels));
        EXPECT_EQ(p.getColor(0, 0), expected[channels - 1]);
    }
    // For floats full alpha is 1, not 255.
    ofFloatPixels f;
    f.allocate(1, 1, 1);
    f[0] = 0.5f;
    EXPECT_EQ(f.getColor(0, 0), ofFloatColor(0.5f, 0.5f, 0.5f, 1.f));
}

TEST(ofPixelsTest, ChannelConversions) {
    struct Case {
        int from;
        std::vector<unsigned char> in;
        int to;
        std::vector<unsigned char> out;
    };
    // Grey of (200, 100, 50) by Rec. 601 weights: 59.8 + 58.7 + 5.7 = 124.2.
    const Case cases[] = {
        {1, {90}, 3, {90, 90, 90}},
        {1, {90}, 4, {90, 90, 90, 255}},
        {2, {90, 7}, 4, {90, 90, 90, 7}},
        {3, {200, 100, 50}, 1, {124}},
        {4, {200, 100, 50, 9}, 2, {124, 9}},
        {4, {200, 100, 50, 9}, 3, {200, 100, 50}},
        {3, {200, 100, 50}, 4, {200, 100, 50, 255}},
        {2, {90, 7}, 1, {90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ofPixels p;
        ASSERT_TRUE(p.setFromPixels(c.in.data(), 1, 1, c.from));
        // Dropping or adding alpha must leave the colour values alone, and a missing alpha is
        // filled with 255.
        ASSERT_TRUE(p.setNumChannels(c.to));
        EXPECT_EQ(p.getNumChannels(), c.to);
        EXPECT_EQ(std::vector<unsigned char>(p.getData(), p.getData() + p.size()), c.out);
    }
    ofTestLogCapture log;
    ofPixels p = pattern(2, 2, 3);
    EXPECT_FALSE(p.setNumChannels(5));
    EXPECT_EQ(p.getNumChannels(), 3);
    EXPECT_TRUE(hasErrorMentioning(log, "setNumChannels(): 5 channels"));
}

TEST(ofPixelsTest, TypeConversionsKeepTheScale) {
    ofPixels p;
    // Bytes widen by a factor of 257, which maps 255 exactly to 65535. The value 128 becomes
    // 32896, and 32896 / 65535 equals 128 / 255, so the way back through either type restores the
    // same bytes.
    const unsigned char v[] = {0, 1, 128, 255};
    p.setFromPixels(v, 4, 1, 1);
    const ofShortPixels s(p);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 257);
    EXPECT_EQ(s[3], 65535);
    const ofFloatPixels f(s);
    EXPECT_FLOAT_EQ(f[3], 1.f);
    EXPECT_NEAR(f[2], 128.f / 255.f, 1e-6);
    EXPECT_EQ(ofPixels(f), p);
    EXPECT_EQ(ofPixels(s), p);
    ofFloatPixels out;
    out.allocate(3, 1, 1);
    out[0] = -2.f;
    out[1] = 7.f;
    // NaN has no place in the range and compares false with both limits, so it needs an outcome of
    // its own: 0.
    out[2] = std::numeric_limits<float>::quiet_NaN();
    const ofPixels clamped(out);
    EXPECT_EQ(clamped[0], 0);
    EXPECT_EQ(clamped[1], 255);
    EXPECT_EQ(clamped[2], 0);
}

TEST(ofPixelsTest, CropClipsToThePictureAndRefusesEmptyParts) {
    ofPixels p = pattern(6, 5, 3);
    ofPixels part;
    // Only columns 4 to 5 and rows 3 to 4 exist in a 6 x 5 picture, so the requested 10 x 10
    // shrinks to 2 x 2.
    ASSERT_TRUE(p.cropTo(part, 4, 3, 10, 10));
    EXPECT_EQ(part.getWidth(), 2);
    EXPECT_EQ(part.getHeight(), 2);
    EXPECT_EQ(part.getColor(1, 1), p.getColor(5, 4));
    // A negative start loses width as well: columns -2 to 1 leave 0 and 1, and the part begins at
    // column 0 instead of shifting the request to the right.
    ASSERT_TRUE(p.cropTo(part, -2, 1, 4, 2));
    EXPECT_EQ(part.getWidth(), 2);
    EXPECT_EQ(part.getColor(0, 0), p.getColor(0, 1));

    ofTestLogCapture log;
    const ofPixels before = p;
    // Column 6 is the first one past the right edge, so nothing overlaps. The next call overlaps
    // nothing because its width is zero.
    EXPECT_FALSE(p.crop(6, 0, 3, 3));
    EXPECT_FALSE(p.crop(0, 0, 0, 3));
    EXPECT_EQ(p, before);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(hasErrorMentioning(log, "crop(): the rectangle 6, 0, 3 x 3 has no part inside"));
}

TEST(ofPixelsTest, MirrorRotateAndSwap) {
    const ofPixels p = pattern(3, 2, 3);
    ofPixels m = p;
    // Both axes together act as a half turn: (x, y) takes its value from (2 - x, 1 - y).
    m.mirror(true, true);
    EXPECT_EQ(m.getColor(0, 0), p.getColor(2, 1));
    EXPECT_EQ(m.getColor(2, 0), p.getColor(0, 1));

    ofPixels r = p;
    r.rotate90(1);
    ASSERT_EQ(r.getWidth(), 2);
    ASSERT_EQ(r.getHeight(), 3);
    // Clockwise: the left column, read upwards, becomes the top row.
    EXPECT_EQ(r.getColor(0, 0), p.getColor(0, 1));
    EXPECT_EQ(r.getColor(1, 0), p.getColor(0, 0));
    EXPECT_EQ(r.getColor(1, 2), p.getColor(2, 0));
    ofPixels back = r;
    back.rotate90(-1);
    EXPECT_EQ(back, p);
    // One turn was already made, so three more complete the circle and must restore size and
    // content.
    r.rotate90(3);
    EXPECT_EQ(r, p);

    ofPixels s = p;
    s.swapRgb();
    EXPECT_EQ(s.getColor(1, 1).r, p.getColor(1, 1).b);
    EXPECT_EQ(s.getColor(1, 1).b, p.getColor(1, 1).r);
    EXPECT_EQ(s.getColor(1, 1).g, p.getColor(1, 1).g);
}

TEST(ofPixelsTest, ChannelsAreTakenOutAndPutBack) {
    ofPixels p = pattern(4, 3, 4);
    const ofPixels green = p.getChannel(1);
    ASSERT_EQ(green.getNumChannels(), 1);
    EXPECT_EQ(green.getColor(3, 2).r, p.getColor(3, 2).g);
    // Writing green into channel 3 makes alpha equal to green in each pixel.
    ASSERT_TRUE(p.setChannel(3, green));
    EXPECT_EQ(p.getColor(2, 1).a, p.getColor(2, 1).g);

    ofTestLogCapture log;
    // Three refusals with one error each: channel 4 is past the last index 3, a 3 x 3 plane does
    // not fit a 4 x 3 picture, and channel -1 returns an unallocated result.
    EXPECT_FALSE(p.setChannel(4, green));
    EXPECT_FALSE(p.setChannel(0, pattern(3, 3, 1)));
    EXPECT_FALSE(p.getChannel(-1).isAllocated());
    EXPECT_EQ(log.size(), 3u);
}

TEST(ofPixelsTest, ResizeMethods) {
    // Nearest neighbour doubles each pixel into a 2 x 2 block.
    const ofPixels small = pattern(3, 2, 3);
    ofPixels big;
    ASSERT_TRUE(small.resizeTo(big, 6, 4, OF_INTERPOLATE_NEAREST_NEIGHBOR));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(big.getColor(x, y), small.getColor(x / 2, y / 2));
        }
    }
    // A horizontal ramp stays a monotonic ramp between its ends with both filters.
    ofPixels ramp;
    ramp.allocate(8, 2, 1);
    for (int x = 0; x < 8; ++x) {
        ramp.setColor(x, 0, ofColor(x * 32));
        ramp.setColor(x, 1, ofColor(x * 32));
    }
    for (ofInterpolationMethod method : {OF_INTERPOLATE_BILINEAR, OF_INTERPOLATE_BICUBIC}) {
        SCOPED_TRACE(static_cast<int>(method));
        ofPixels wide;
        ASSERT_TRUE(ramp.resizeTo(wide, 32, 2, method));
        // The ramp runs from 0 to 224 in steps of 32. The bounds leave 8 at either end, as the
        // filters may place the outermost samples slightly inside the ramp.
        EXPECT_LE(wide.getColor(0, 0).r, 8);
        EXPECT_GE(wide.getColor(31, 0).r, 216);
        for (int x = 1; x < 32; ++x) {
            // The added 1 tolerates a rounding step downwards; the sum is an int, so 255 + 1 does
            // not wrap.
            EXPECT_GE(wide.getColor(x, 0).r + 1, wide.getColor(x - 1, 0).r);
        }
    }
    // A transparent pixel's colour does not bleed into its opaque neighbour.
    ofPixels edge;
    edge.allocate(2, 1, 4);
    // Averaging the channels separately would give a red of about 128 half way between these two,
    // so visible pixels would turn purple.
    edge.setColor(0, 0, ofColor(255, 0, 0, 0));
    edge.setColor(1, 0, ofColor(0, 0, 255, 255));
    ASSERT_TRUE(edge.resize(8, 1, OF_INTERPOLATE_BILINEAR));
    for (int x = 0; x < 8; ++x) {
        if (edge.getColor(x, 0).a > 0) {
            EXPECT_LE(edge.getColor(x, 0).r, 1) << x;
        }
    }
    // Float and 16-bit pixels resize too.
    ofFloatPixels f(ramp);
    ASSERT_TRUE(f.resize(4, 1, OF_INTERPOLATE_BICUBIC));
    EXPECT_EQ(f.getWidth(), 4);
    ofShortPixels s(ramp);
    ASSERT_TRUE(s.resize(16, 4, OF_INTERPOLATE_BILINEAR));
    EXPECT_EQ(s.getHeight(), 4);

    ofTestLogCapture log;
    EXPECT_FALSE(big.resize(0, 4));
    // A value outside the enumeration must be refused like a bad size, leaving the 6 x 4 picture
    // as it was.
    EXPECT_FALSE(big.resize(4, 4, static_cast<ofInterpolationMethod>(9)));
    EXPECT_EQ(big.getWidth(), 6);
    EXPECT_EQ(log.size(), 2u);
}

TEST(ofPixelsTest, AllocationRefusesBadSizesBeforeAllocating) {
    ofPixels p = pattern(2, 2, 3);
    const ofPixels before = p;
    // Low enough to reach the limit with a small request: 20 x 20 x 3 is 1200 bytes.
    ofSetMaxPixelBytes(1000);
    struct Case {
        int w, h, c;
        std::string message;
    };
    const Case cases[] = {
        {0, 5, 3, "zero or negative size 0 x 5"},
        {5, -1, 3, "zero or negative size 5 x -1"},
        {5, 5, 0, "0 channels, expected 1 to 4"},
        {20, 20, 3, "20 x 20 x 3 channels needs 1200 bytes, more than the limit of 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ofTestLogCapture log;
        EXPECT_FALSE(p.allocate(c.w, c.h, c.c));
        EXPECT_EQ(p, before);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(hasErrorMentioning(log, "allocate(): " + c.message));
    }
    // Zero brings back the default limit; the lowered one would otherwise stay in force for later
    // tests.
    ofSetMaxPixelBytes(0);
    // The default limit is far above any real picture but below what would overflow.
    EXPECT_GT(ofGetMaxPixelBytes(), std::size_t(64) << 20);
    ofTestLogCapture log;
    // The request is 2^62 bytes, and already the product of the two sides does not fit an int.
    EXPECT_FALSE(p.allocate(1 << 30, 1 << 30, 4));
    EXPECT_EQ(p, before);
}
