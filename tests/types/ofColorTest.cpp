/*
 * Pins down the arithmetic of the colour template in its 8-bit, 16-bit and float instances, with a
 * few checks on other channel types. Compile-time assertions settle the memory layout, then the
 * tests run independently and share no state, only a printer and a comparing helper. Two ways of
 * reaching a whole number run through the expectations and must not be mixed up: constructors,
 * named colours and setHsb drop the fraction, while blending, arithmetic, normalising and hex
 * output round to nearest. Integer channels stop at zero and full scale, whereas float channels
 * may go beyond. Integer results are compared exactly, except in the hue, saturation and
 * brightness round trip, where a channel may be off by one.
 */
#include "ofColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>

// Trivially copyable means a colour may be copied byte by byte, for instance with memcpy. A
// hand-written copy constructor or a virtual function in the template would stop the build here.
static_assert(std::is_trivially_copyable<ofColor>::value, "colours are plain values");
// Four channels of 1, 2 and 4 bytes give 4, 8 and 16, so there is no room for padding, an extra
// field or a virtual table pointer.
static_assert(sizeof(ofColor) == 4 && sizeof(ofShortColor) == 8 && sizeof(ofFloatColor) == 16,
              "four channels and nothing else");

// Stays outside the unnamed namespace on purpose: GoogleTest finds PrintTo by argument-dependent
// lookup in the namespace of the printed type, and that lookup would not see an overload hidden in
// an unnamed namespace.
template <typename T> void PrintTo(const ofColor_<T>& c, std::ostream* os) {
    *os << "(" << c << ")";
}

namespace {

// Compares all four channels exactly and, on a mismatch, prints both whole colours instead of one
// differing number. Callers must spell out T: with plain integer literals the compiler would
// deduce int from the channels and another type from the colour, and reject the call.
template <typename T>::testing::AssertionResult channelsAre(const ofColor_<T>& c, T r, T g, T b, T a) {
    if (c.r == r && c.g == g && c.b == b && c.a == a) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << c << "), expected (" << ofColor_<T>(r, g, b, a) << ")";
}

// Rows the named-colour construction is known to get wrong when built naively: the 8-bit
// values one below CSS, the half-scale gray, the two fractions one unit high, the alias.
struct NamedRow {
    const char* name;
    ofColor c8;
    ofShortColor c16;
    ofFloatColor cf;
    // Full 8-bit result, alpha included, as it must come out after truncation.
    ofColor expected8;
    int expectedRed16; // -1: not checked
    // Red, green and blue only; alpha is expected to be 1 in every row and is checked separately
    // in the loop.
    float expectedF[3];
};

} // namespace

TEST(ofColorTest, NamedColoursMatchTellingRowsInEveryWidth) {
    // gray and grey are two different colours here: gray is the fraction 0.5, so 127.5 is cut to
    // 127, while grey is 0.501961, which gives just over 128. blueSteel must carry the same values
    // as steelBlue.
    const NamedRow rows[] = {
        {"white",
         ofColor::white,
         ofShortColor::white,
         ofFloatColor::white,
         {255, 255, 255, 255},
         65535,
         {1, 1, 1}},
        {"gray",
         ofColor::gray,
         ofShortColor::gray,
         ofFloatColor::gray,
         {127, 127, 127, 255},
         32767,
         {0.5f, 0.5f, 0.5f}},
        {"grey",
         ofColor::grey,
         ofShortColor::grey,
         ofFloatColor::grey,
         {128, 128, 128, 255},
         -1,
         {0.501961f, 0.501961f, 0.501961f}},
        {"aliceBlue",
         ofColor::aliceBlue,
         ofShortColor::aliceBlue,
         ofFloatColor::aliceBlue,
         {239, 248, 255, 255},
         61679,
         {0.941176f, 0.972549f, 1}},
        {"coral",
         ofColor::coral,
         ofShortColor::coral,
         ofFloatColor::coral,
         {255, 126, 80, 255},
         -1,
         {1, 0.498039f, 0.313726f}},
        {"darkorange",
         ofColor::darkorange,
         ofShortColor::darkorange,
         ofFloatColor::darkorange,
         {255, 140, 0, 255},
         -1,
         {1, 0.549020f, 0}},
        {"steelBlue",
         ofColor::steelBlue,
         ofShortColor::steelBlue,
         ofFloatColor::steelBlue,
         {70, 130, 179, 255},
         -1,
         {0.274510f, 0.509804f, 0.705882f}},
        {"blueSteel",
         ofColor::blueSteel,
         ofShortColor::blueSteel,
         ofFloatColor::blueSteel,
         {70, 130, 179, 255},
         -1,
         {0.274510f, 0.509804f, 0.705882f}},
        {"lightPink",
         ofColor::lightPink,
         ofShortColor::lightPink,
         ofFloatColor::lightPink,
         {255, 182, 193, 255},
         -1,
         {1, 0.713726f, 0.756863f}},
    };
    for (const NamedRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.c8, row.expected8);
        // Rows marked -1 skip this check. For aliceBlue the red is 0.941176 * 65535 = 61679.97,
        // cut to 61679.
        if (row.expectedRed16 >= 0) {
            EXPECT_EQ(row.c16.r, row.expectedRed16);
        }
        EXPECT_EQ(row.c16.a, 65535);
        // The six-decimal fractions are stored as they are in the float instance.
        EXPECT_EQ(row.cf.r, row.expectedF[0]);
        EXPECT_EQ(row.cf.g, row.expectedF[1]);
        EXPECT_EQ(row.cf.b, row.expectedF[2]);
        EXPECT_EQ(row.cf.a, 1.f);
    }
    // The loop looks only at red and alpha of the 16-bit instance, so these two lines cover green
    // and blue as well. Gray is 0.5 * 65535 = 32767.5, cut to 32767.
    EXPECT_TRUE(channelsAre<unsigned short>(ofShortColor::gray, 32767, 32767, 32767, 65535));
    EXPECT_TRUE(channelsAre<unsigned short>(ofShortColor::white, 65535, 65535, 65535, 65535));
}

TEST(ofColorTest, EveryNamedColourFollowsTheSixDecimalFractionRule) {
    // One named colour in its three instances beside its CSS channel values, filled by a macro so
    // that the name is typed once and cannot differ between them. gray is left out because its 0.5
    // is not a rounded CSS fraction (128 / 255 would give 0.501961); the test above covers it.
    struct Css {
        const char* name;
        ofColor c8;
        ofShortColor c16;
        ofFloatColor cf;
        int rgb[3];
    };
// clang-format off
#define NAMED(name, r, g, b) {#name, ofColor::name, ofShortColor::name, ofFloatColor::name, {r, g, b}}
    // clang-format on
    const Css table[] = {
        NAMED(white, 255, 255, 255),
        NAMED(black, 0, 0, 0),
        NAMED(red, 255, 0, 0),
        NAMED(green, 0, 128, 0),
        NAMED(blue, 0, 0, 255),
        NAMED(cyan, 0, 255, 255),
        NAMED(magenta, 255, 0, 255),
        NAMED(yellow, 255, 255, 0),
        NAMED(aliceBlue, 240, 248, 255),
        NAMED(antiqueWhite, 250, 235, 215),
        NAMED(aqua, 0, 255, 255),
        NAMED(aquamarine, 127, 255, 212),
        NAMED(azure, 240, 255, 255),
        NAMED(beige, 245, 245, 220),
        NAMED(bisque, 255, 228, 196),
        NAMED(blanchedAlmond, 255, 235, 205),
        NAMED(blueViolet, 138, 43, 226),
        NAMED(brown, 165, 42, 42),
        NAMED(burlyWood, 222, 184, 135),
        NAMED(cadetBlue, 95, 158, 160),
        NAMED(chartreuse, 127, 255, 0),
        NAMED(chocolate, 210, 105, 30),
        NAMED(coral, 255, 127, 80),
        NAMED(cornflowerBlue, 100, 149, 237),
        NAMED(cornsilk, 255, 248, 220),
        NAMED(crimson, 220, 20, 60),
        NAMED(darkBlue, 0, 0, 139),
        NAMED(darkCyan, 0, 139, 139),
        NAMED(darkGoldenRod, 184, 134, 11),
        NAMED(darkGray, 169, 169, 169),
        NAMED(darkGrey, 169, 169, 169),
        NAMED(darkGreen, 0, 100, 0),
        NAMED(darkKhaki, 189, 183, 107),
        NAMED(darkMagenta, 139, 0, 139),
        NAMED(darkOliveGreen, 85, 107, 47),
        NAMED(darkorange, 255, 140, 0),
        NAMED(darkOrchid, 153, 50, 204),
        NAMED(darkRed, 139, 0, 0),
        NAMED(darkSalmon, 233, 150, 122),
        NAMED(darkSeaGreen, 143, 188, 143),
        NAMED(darkSlateBlue, 72, 61, 139),
        NAMED(darkSlateGray, 47, 79, 79),
        NAMED(darkSlateGrey, 47, 79, 79),
        NAMED(darkTurquoise, 0, 206, 209),
        NAMED(darkViolet, 148, 0, 211),
        NAMED(deepPink, 255, 20, 147),
        NAMED(deepSkyBlue, 0, 191, 255),
        NAMED(dimGray, 105, 105, 105),
        NAMED(dimGrey, 105, 105, 105),
        NAMED(dodgerBlue, 30, 144, 255),
        NAMED(fireBrick, 178, 34, 34),
        NAMED(floralWhite, 255, 250, 240),
        NAMED(forestGreen, 34, 139, 34),
        NAMED(fuchsia, 255, 0, 255),
        NAMED(gainsboro, 220, 220, 220),
        NAMED(ghostWhite, 248, 248, 255),
        NAMED(gold, 255, 215, 0),
        NAMED(goldenRod, 218, 165, 32),
        NAMED(grey, 128, 128, 128),
        NAMED(greenYellow, 173, 255, 47),
        NAMED(honeyDew, 240, 255, 240),
        NAMED(hotPink, 255, 105, 180),
        NAMED(indianRed, 205, 92, 92),
        NAMED(indigo, 75, 0, 130),
        NAMED(ivory, 255, 255, 240),
        NAMED(khaki, 240, 230, 140),
        NAMED(lavender, 230, 230, 250),
        NAMED(lavenderBlush, 255, 240, 245),
        NAMED(lawnGreen, 124, 252, 0),
        NAMED(lemonChiffon, 255, 250, 205),
        NAMED(lightBlue, 173, 216, 230),
        NAMED(lightCoral, 240, 128, 128),
        NAMED(lightCyan, 224, 255, 255),
        NAMED(lightGoldenRodYellow, 250, 250, 210),
        NAMED(lightGray, 211, 211, 211),
        NAMED(lightGrey, 211, 211, 211),
        NAMED(lightGreen, 144, 238, 144),
        NAMED(lightPink, 255, 182, 193),
        NAMED(lightSalmon, 255, 160, 122),
        NAMED(lightSeaGreen, 32, 178, 170),
        NAMED(lightSkyBlue, 135, 206, 250),
        NAMED(lightSlateGray, 119, 136, 153),
        NAMED(lightSlateGrey, 119, 136, 153),
        NAMED(lightSteelBlue, 176, 196, 222),
        NAMED(lightYellow, 255, 255, 224),
        NAMED(lime, 0, 255, 0),
        NAMED(limeGreen, 50, 205, 50),
        NAMED(linen, 250, 240, 230),
        NAMED(maroon, 128, 0, 0),
        NAMED(mediumAquaMarine, 102, 205, 170),
        NAMED(mediumBlue, 0, 0, 205),
        NAMED(mediumOrchid, 186, 85, 211),
        NAMED(mediumPurple, 147, 112, 219),
        NAMED(mediumSeaGreen, 60, 179, 113),
        NAMED(mediumSlateBlue, 123, 104, 238),
        NAMED(mediumSpringGreen, 0, 250, 154),
        NAMED(mediumTurquoise, 72, 209, 204),
        NAMED(mediumVioletRed, 199, 21, 133),
        NAMED(midnightBlue, 25, 25, 112),
        NAMED(mintCream, 245, 255, 250),
        NAMED(mistyRose, 255, 228, 225),
        NAMED(moccasin, 255, 228, 181),
        NAMED(navajoWhite, 255, 222, 173),
        NAMED(navy, 0, 0, 128),
        NAMED(oldLace, 253, 245, 230),
        NAMED(olive, 128, 128, 0),
        NAMED(oliveDrab, 107, 142, 35),
        NAMED(orange, 255, 165, 0),
        NAMED(orangeRed, 255, 69, 0),
        NAMED(orchid, 218, 112, 214),
        NAMED(paleGoldenRod, 238, 232, 170),
        NAMED(paleGreen, 152, 251, 152),
        NAMED(paleTurquoise, 175, 238, 238),
        NAMED(paleVioletRed, 219, 112, 147),
        NAMED(papayaWhip, 255, 239, 213),
        NAMED(peachPuff, 255, 218, 185),
        NAMED(peru, 205, 133, 63),
        NAMED(pink, 255, 192, 203),
        NAMED(plum, 221, 160, 221),
        NAMED(powderBlue, 176, 224, 230),
        NAMED(purple, 128, 0, 128),
        NAMED(rosyBrown, 188, 143, 143),
        NAMED(royalBlue, 65, 105, 225),
        NAMED(saddleBrown, 139, 69, 19),
        NAMED(salmon, 250, 128, 114),
        NAMED(sandyBrown, 244, 164, 96),
        NAMED(seaGreen, 46, 139, 87),
        NAMED(seaShell, 255, 245, 238),
        NAMED(sienna, 160, 82, 45),
        NAMED(silver, 192, 192, 192),
        NAMED(skyBlue, 135, 206, 235),
        NAMED(slateBlue, 106, 90, 205),
        NAMED(slateGray, 112, 128, 144),
        NAMED(slateGrey, 112, 128, 144),
        NAMED(snow, 255, 250, 250),
        NAMED(springGreen, 0, 255, 127),
        NAMED(steelBlue, 70, 130, 180),
        NAMED(blueSteel, 70, 130, 180),
        NAMED(tan, 210, 180, 140),
        NAMED(teal, 0, 128, 128),
        NAMED(thistle, 216, 191, 216),
        NAMED(tomato, 255, 99, 71),
        NAMED(turquoise, 64, 224, 208),
        NAMED(violet, 238, 130, 238),
        NAMED(wheat, 245, 222, 179),
        NAMED(whiteSmoke, 245, 245, 245),
        NAMED(yellowGreen, 154, 205, 50),
    };
#undef NAMED
    // The expected values are computed from the CSS numbers by the rule itself, so a mistyped
    // digit in any colour of the table shows up under its name in the trace.
    for (const Css& row : table) {
        SCOPED_TRACE(row.name);
        // Covers red, green and blue; alpha has no CSS entry and is checked after the loop.
        for (int i = 0; i < 3; ++i) {
            // The CSS value as a fraction rounded to six decimals, two of them one unit high; then the
            // single-precision product with full scale, truncated.
            double fraction = std::round(row.rgb[i] / 255.0 * 1e6) / 1e6;
            // A std::string makes the comparisons below compare text; with the bare const char*
            // they would compare addresses. The added unit matters: blue of coral is 80 / 255 =
            // 0.313725 when rounded, which truncates to 79, while 0.313726 gives 80. Green of
            // lightPink likewise reaches 182 instead of 181.
            const std::string name = row.name;
            if ((name == "coral" && i == 2) || (name == "lightPink" && i == 1)) fraction += 1e-6;
            // Narrowed before the multiplication so that the products below start from the same
            // single-precision value the float instance has to hold exactly.
            const float f = static_cast<float>(fraction);
            // The cast truncates. Blue of steelBlue is 180 in CSS, its fraction 0.705882 times 255
            // is 179.9999, and the channel is therefore 179.
            EXPECT_EQ(row.c8[i], static_cast<int>(f * 255.f)) << "channel " << i;
            EXPECT_EQ(row.c16[i], static_cast<int>(f * 65535.f)) << "channel " << i;
            EXPECT_EQ(row.cf[i], f) << "channel " << i;
            // Never above the CSS value, at most one below.
            EXPECT_LE(row.c8[i], row.rgb[i]);
            EXPECT_GE(row.c8[i], row.rgb[i] - 1);
        }
        // Named colours are opaque in each instance, so alpha is full scale: 255, 65535 and 1.
        EXPECT_EQ(row.c8.a, 255);
        EXPECT_EQ(row.c16.a, 65535);
        EXPECT_EQ(row.cf.a, 1.f);
    }
}

TEST(ofColorTest, LimitIsTheFullChannelOfEachType) {
    EXPECT_EQ(ofColor::limit(), 255.f);
    EXPECT_EQ(ofShortColor::limit(), 65535.f);
    EXPECT_EQ(ofFloatColor::limit(), 1.f);
    // Expects plain char to be signed, as it is on x86; where char is unsigned its maximum is 255
    // and this line and the gray one below would not hold.
    EXPECT_EQ(ofColor_<char>::limit(), 127.f);
    EXPECT_EQ(ofColor_<short>::limit(), 32767.f);
    // Half of 127 is 63.5 and loses its fraction, the same rule that makes the 8-bit gray 127.
    EXPECT_EQ(ofColor_<char>::gray.r, 63);
    EXPECT_EQ(ofColor_<short>::white.g, 32767);
}

TEST(ofColorTest, WideChannelTypesSaturateInsteadOfOverflowing) {
    // A single-precision full scale does not fit these types; they get their maximum.
    EXPECT_EQ(ofColor_<int>::white.r, 2147483647);
    // The default colour is white and opaque, so its alpha shows the full scale. Rounded to float,
    // 4294967295 becomes 4294967296, one more than the type can hold, and converting that back
    // would be undefined.
    EXPECT_EQ(ofColor_<unsigned int>().a, 4294967295u);
    EXPECT_EQ(ofColor_<long>::black.r, 0);
    // The literal is the largest 64-bit value, so this line counts on an unsigned long of 64 bits.
    EXPECT_EQ(ofColor_<unsigned long>::white.b, 18446744073709551615ul);
    EXPECT_EQ(ofColor_<double>::gray.r, 0.5);
    // Compared with a double literal, so the fraction must reach the double instance without
    // passing through float, which would change its later digits. The 0.5 above cannot show this
    // because it is exact in both types.
    EXPECT_EQ(ofColor_<double>::aliceBlue.r, 0.941176);
}

TEST(ofColorTest, ConstructionTruncatesWithoutClamping) {
    EXPECT_TRUE(channelsAre<unsigned char>(ofColor(), 255, 255, 255, 255));
    // Rounding to nearest would give 13 for 12.9 and 255 for 254.99; the constructor must give 12
    // and 254.
    EXPECT_TRUE(channelsAre<unsigned char>(ofColor(12.9f, 0.5f, 254.99f, 255), 12, 0, 254, 255));
    ofColor c;
    c.set(1.99f, 2.5f, 3.1f, 4.9f);
    EXPECT_TRUE(channelsAre<unsigned char>(c, 1, 2, 3, 4));
    // Float channels keep values outside 0..1 as they are, so 2 and -1 survive construction.
    const ofFloatColor f(0.25f, 2.f, -1.f, 0.5f);
    EXPECT_EQ(f.g, 2.f);
    EXPECT_EQ(f.b, -1.f);
    // Out of range for the channel: saturates rather than wrapping.
    EXPECT_TRUE(channelsAre<unsigned char>(ofColor(300.f, -5.f, NAN, 1e20f), 255, 0, 0, 255));
}

TEST(ofColorTest, IndexingAndInequality) {
    ofColor c(1, 2, 3, 4);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 3);
    EXPECT_EQ(c[3], 4);
    // Index 7 lands on red. It is not taken modulo 4, which would pick alpha.
    EXPECT_EQ(c[7], 1);
    c[7] = 9;
    EXPECT_EQ(c.r, 9);
    const ofColor& cc = c;
    // Compares addresses: indexing a const colour has to return a reference to the channel itself,
    // not a copy.
    EXPECT_EQ(&cc[2], &c.b);

    // Raises one channel at a time by one, so an inequality operator that overlooked a channel,
    // alpha included, would fail on that index.
    for (int i = 0; i < 4; ++i) {
        ofColor d = c;
        EXPECT_FALSE(d != c);
        d[i] = static_cast<unsigned char>(d[i] + 1);
        EXPECT_TRUE(d != c) << "channel " << i;
    }
}

TEST(ofColorTest, SetHsbCoversEverySector) {
    struct Row {
        float hue;
        ofColor expected;
    };
    // f = 0.5 in each sector, so p = 0, q = t = 127 at full saturation and brightness.
    const Row rows[] = {
        {21.25f, {255, 127, 0, 255}},  {63.75f, {127, 255, 0, 255}},  {106.25f, {0, 255, 127, 255}},
        {148.75f, {0, 127, 255, 255}}, {191.25f, {127, 0, 255, 255}}, {233.75f, {255, 0, 127, 255}},
        {0.f, {255, 0, 0, 255}},       {255.f, {255, 0, 0, 255}}, // sector 6 wraps to 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hue);
        ofColor c;
        c.setHsb(row.hue, 255, 255, 255);
        EXPECT_EQ(c, row.expected);
    }
    ofColor half;
    // Half saturation leaves the weaker channels at half the brightness: 200 * (1 - 127.5 / 255) =
    // 100.
    half.setHsb(0, 127.5f, 200, 255);
    EXPECT_TRUE(channelsAre<unsigned char>(half, 200, 100, 100, 255));
}

TEST(ofColorTest, SetHsbEdgeCases) {
    ofColor c;
    c.setHsb(0, 255, 255, 128);
    EXPECT_TRUE(channelsAre<unsigned char>(c, 255, 0, 0, 128));

    // With no saturation the result is a gray of the given brightness, and with no brightness it
    // is black, whatever the hue. -40 and 1000 lie outside the sectors, so these cases must be
    // settled before the hue is looked at. Each call passes another alpha to show that it is
    // stored too.
    for (float hue : {0.f, 100.f, 254.f, -40.f, 1000.f}) {
        SCOPED_TRACE(hue);
        c.setHsb(hue, 0, 100, 255);
        EXPECT_TRUE(channelsAre<unsigned char>(c, 100, 100, 100, 255));
        c.setHsb(hue, 200, 0, 10);
        EXPECT_TRUE(channelsAre<unsigned char>(c, 0, 0, 0, 10));
    }

    // Saturation and brightness are clamped, hue is not.
    c.setHsb(0, 1000, 900, 255);
    EXPECT_TRUE(channelsAre<unsigned char>(c, 255, 0, 0, 255));
    c.setHsb(0, 255, -3, 7);
    EXPECT_TRUE(channelsAre<unsigned char>(c, 0, 0, 0, 7));

    // A hue outside the sectors leaves the colour and still sets alpha.
    for (float hue : {-10.f, 300.f, 1e30f, NAN}) {
        SCOPED_TRACE(hue);
        ofColor d(10, 20, 30, 40);
        d.setHsb(hue, 255, 255, 99);
        EXPECT_TRUE(channelsAre<unsigned char>(d, 10, 20, 30, 99));
    }
}

TEST(ofColorTest, LerpMixesEveryChannelAndClampsTheAmount) {
    const ofColor a(0, 100, 200, 255), b(255, 0, 100, 55);
    // Red is 127.5 and becomes 128, so blending rounds to nearest, unlike the constructor. Alpha
    // is mixed as well: halfway from 255 to 55 is 155.
    EXPECT_EQ(a.getLerped(b, 0.5f), ofColor(128, 50, 150, 155));
    // Amounts below 0 and above 1 return the exact end colours and do not extrapolate.
    EXPECT_EQ(a.getLerped(b, -1), a);
    EXPECT_EQ(a.getLerped(b, 7), b);
    ofFloatColor f(0, 0, 0, 1);
    f.lerp(ofFloatColor(1, 0.5f, 0, 0), 0.25f);
    EXPECT_EQ(f, ofFloatColor(0.25f, 0.125f, 0, 0.75f));
}

TEST(ofColorTest, HsbReadsBackWhatSetHsbWroteInTheTypesOwnRange) {
    // A colour with the readings expected from it, all on the 0..255 scale. Lightness is the mean
    // of red, green and blue: 85 for pure red, 400 / 3 = 133.33 for the last row.
    struct Case {
        ofColor color;
        float hue, saturation, brightness, lightness;
    };
    const Case cases[] = {
        {ofColor(255, 0, 0), 0, 255, 255, 85},
        {ofColor(0, 255, 0), 85, 255, 255, 85},
        {ofColor(0, 0, 255), 170, 255, 255, 85},
        {ofColor(255, 0, 255), 212.5f, 255, 255, 170},
        {ofColor(255, 127.5f, 0), 21.25f, 255, 255, 127.33f}, // channel 127
        {ofColor(128, 128, 128), 0, 0, 128, 128},
        {ofColor(0, 0, 0), 0, 0, 0, 0},
        {ofColor(200, 100, 100), 0, 127.5f, 200, 133.33f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.color));
        float h, s, b;
        c.color.getHsb(h, s, b);
        // The half-unit tolerance absorbs the 8-bit channels: orange stores 127 where 127.5 was
        // asked for, so its hue reads about 21.17, not 21.25.
        EXPECT_NEAR(h, c.hue, 0.5f);
        EXPECT_NEAR(s, c.saturation, 0.5f);
        EXPECT_FLOAT_EQ(b, c.brightness);
        // The single getters must agree with the combined call.
        EXPECT_FLOAT_EQ(c.color.getHue(), h);
        EXPECT_FLOAT_EQ(c.color.getSaturation(), s);
        EXPECT_FLOAT_EQ(c.color.getBrightness(), b);
        EXPECT_NEAR(c.color.getLightness(), c.lightness, 0.01f);
        // setHsb of what getHsb gave is the colour again (within the rounding of 8 bits).
        const ofColor back = ofColor::fromHsb(h, s, b);
        EXPECT_NEAR(back.r, c.color.r, 1);
        EXPECT_NEAR(back.g, c.color.g, 1);
        EXPECT_NEAR(back.b, c.color.b, 1);
    }
    // Float colours use 0..1 for all three.
    float h, s, b;
    ofFloatColor(0.f, 0.f, 1.f).getHsb(h, s, b);
    // Blue sits at two thirds of the hue circle. On the 0..255 scale the same hue is 170.
    EXPECT_FLOAT_EQ(h, 2.f / 3.f);
    EXPECT_FLOAT_EQ(s, 1.f);
    EXPECT_FLOAT_EQ(b, 1.f);
    EXPECT_FLOAT_EQ(ofShortColor(0, 65535, 0).getHue(), 65535.f / 3.f);

    ofColor c(255, 0, 0, 40);
    // These setters build on each other: each changes one property, takes the other two from the
    // current colour and leaves alpha at 40. Hue 85 is a third of 255, so red turns green.
    c.setHue(85);
    EXPECT_EQ(c, ofColor(0, 255, 0, 40));
    c.setBrightness(128);
    EXPECT_EQ(c, ofColor(0, 128, 0, 40));
    // Without saturation all channels take the brightness, which the previous step set to 128.
    c.setSaturation(0);
    EXPECT_EQ(c, ofColor(128, 128, 128, 40));
}

TEST(ofColorTest, ArithmeticClampsEightBitChannelsAndKeepsAlpha) {
    const ofColor a(200, 100, 10, 50);
    const ofColor b(100, 200, 20, 255);
    // 200 + 100 stops at 255 instead of wrapping to 44. Alpha comes from the left operand and
    // takes no part in the sum.
    EXPECT_EQ(a + b, ofColor(255, 255, 30, 50));
    EXPECT_EQ(a - b, ofColor(100, 0, 0, 50));
    EXPECT_EQ(a * ofColor::white, ofColor(200, 100, 10, 50));
    // Colours multiply as fractions of full scale: 200 * 128 / 255 = 100.39, rounded to 100. White
    // therefore changes nothing.
    EXPECT_EQ(a * ofColor(128, 0, 255), ofColor(100, 0, 10, 50));
    // Division is the reverse: 100 / 200 of full scale is 127.5, rounded to 128. Zero divided by
    // zero gives full scale, not NaN or 0.
    EXPECT_EQ(ofColor(100, 0, 50) / ofColor(200, 0, 100), ofColor(128, 255, 128));
    EXPECT_EQ(a * 2.f, ofColor(255, 200, 20, 50));
    EXPECT_EQ(0.5f * a, ofColor(100, 50, 5, 50));
    // 200 / 3 = 66.67 becomes 67, so scalar results are rounded as well.
    EXPECT_EQ(a / 3.f, ofColor(67, 33, 3, 50));
    EXPECT_EQ(a / 0.f, ofColor(255, 255, 255, 50));
    EXPECT_EQ(a + 100.f, ofColor(255, 200, 110, 50));
    EXPECT_EQ(a - 300.f, ofColor(0, 0, 0, 50));
    // NaN ends as 0 in an integer channel, the same choice the constructor makes.
    EXPECT_EQ(a * std::numeric_limits<float>::quiet_NaN(), ofColor(0, 0, 0, 50));
    ofColor c = a;
    // Each step clamps before the next one. Red goes 300 to 255, then 200, then 100; clamping only
    // at the end would give (300 - 55) / 2 = 122.5. Dividing by white leaves the colour as it is.
    c += b;
    c -= 55.f;
    c *= 0.5f;
    c /= ofColor(255, 255, 255);
    EXPECT_EQ(c, ofColor(100, 100, 0, 50)); // 255-55=200, 0 below zero

    // Float colours are not clamped: light brighter than white is allowed.
    const ofFloatColor f = ofFloatColor(0.8f, 0.5f, 0.1f) * 2.f;
    EXPECT_FLOAT_EQ(f.r, 1.6f);
    EXPECT_FLOAT_EQ(f.getClamped().r, 1.f);
    EXPECT_FLOAT_EQ((ofFloatColor(0.2f, 0.2f, 0.2f) - 0.5f).g, -0.3f);
    // The 16-bit sum of 120000 clamps to 65535, so the limit follows the channel type and only
    // float is exempt.
    EXPECT_EQ(ofShortColor(60000, 0, 0) + ofShortColor(60000, 0, 0), ofShortColor(65535, 0, 0));
}

TEST(ofColorTest, InvertNormalizeAndHex) {
    EXPECT_EQ(ofColor(0, 100, 255, 7).getInverted(), ofColor(255, 155, 0, 7));
    ofColor c(10, 20, 30, 40);
    // invert has to return the colour itself: if it returned a copy, the second call would act on
    // that copy and c would stay inverted once.
    c.invert().invert();
    EXPECT_EQ(c, ofColor(10, 20, 30, 40));
    // Scales so that the largest channel reaches full scale: the factor is 255 / 100, which gives
    // 127.5 and 63.75, rounded to 128 and 64. Alpha is neither scaled nor considered.
    EXPECT_EQ(ofColor(50, 100, 25, 9).getNormalized(), ofColor(128, 255, 64, 9));
    // Black has no largest channel to divide by and must come back unchanged.
    EXPECT_EQ(ofColor(0, 0, 0).getNormalized(), ofColor(0, 0, 0));
    EXPECT_FLOAT_EQ(ofFloatColor(0.25f, 0.5f, 0.f).getNormalized().r, 0.5f);

    EXPECT_EQ(ofColor::fromHex(0xFF8000), ofColor(255, 128, 0, 255));
    EXPECT_EQ(ofColor::fromHex(0x123456, 128), ofColor(0x12, 0x34, 0x56, 128));
    EXPECT_EQ(ofColor::fromHex(0x7F123456), ofColor(0x12, 0x34, 0x56)); // high bits ignored
    EXPECT_EQ(ofColor(0x12, 0x34, 0x56).getHex(), 0x123456);
    // Each hex byte is stretched to the full channel range. For 16 bits that is a factor of 257,
    // so 0xFF becomes 65535 and 0x01 becomes 257.
    EXPECT_EQ(ofShortColor::fromHex(0xFF0001), ofShortColor(65535, 0, 257));
    EXPECT_FLOAT_EQ(ofFloatColor::fromHex(0x00FF00).g, 1.f);
    // Hex output goes through 8 bits: 0.5 * 255 = 127.5 rounds to 0x80, and 2.0 is clamped to
    // 0xFF.
    EXPECT_EQ(ofFloatColor(0.f, 0.5f, 2.f).getHex(), 0x0080FF);
}
