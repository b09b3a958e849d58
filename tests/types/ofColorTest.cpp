#include "ofColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <type_traits>

static_assert(std::is_trivially_copyable<ofColor>::value, "colours are plain values");
static_assert(sizeof(ofColor) == 4 && sizeof(ofShortColor) == 8 && sizeof(ofFloatColor) == 16,
              "four channels and nothing else");

template <typename T> void PrintTo(const ofColor_<T>& c, std::ostream* os) {
    *os << "(" << c << ")";
}

namespace {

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
    ofColor expected8;
    int expectedRed16; // -1: not checked
    float expectedF[3];
};

} // namespace

TEST(ofColorTest, NamedColoursMatchTellingRowsInEveryWidth) {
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
    EXPECT_TRUE(channelsAre<unsigned short>(ofShortColor::gray, 32767, 32767, 32767, 65535));
    EXPECT_TRUE(channelsAre<unsigned short>(ofShortColor::white, 65535, 65535, 65535, 65535));
}

TEST(ofColorTest, EveryNamedColourIsItsCssValueOrOneBelow) {
    struct Css {
        const char* name;
        ofColor c8;
        ofFloatColor cf;
        int r, g, b;
    };
    const Css table[] = {
        {"white", ofColor::white, ofFloatColor::white, 255, 255, 255},
        {"black", ofColor::black, ofFloatColor::black, 0, 0, 0},
        {"red", ofColor::red, ofFloatColor::red, 255, 0, 0},
        {"green", ofColor::green, ofFloatColor::green, 0, 128, 0},
        {"blue", ofColor::blue, ofFloatColor::blue, 0, 0, 255},
        {"cyan", ofColor::cyan, ofFloatColor::cyan, 0, 255, 255},
        {"magenta", ofColor::magenta, ofFloatColor::magenta, 255, 0, 255},
        {"yellow", ofColor::yellow, ofFloatColor::yellow, 255, 255, 0},
        {"aliceBlue", ofColor::aliceBlue, ofFloatColor::aliceBlue, 240, 248, 255},
        {"antiqueWhite", ofColor::antiqueWhite, ofFloatColor::antiqueWhite, 250, 235, 215},
        {"aqua", ofColor::aqua, ofFloatColor::aqua, 0, 255, 255},
        {"aquamarine", ofColor::aquamarine, ofFloatColor::aquamarine, 127, 255, 212},
        {"azure", ofColor::azure, ofFloatColor::azure, 240, 255, 255},
        {"beige", ofColor::beige, ofFloatColor::beige, 245, 245, 220},
        {"bisque", ofColor::bisque, ofFloatColor::bisque, 255, 228, 196},
        {"blanchedAlmond", ofColor::blanchedAlmond, ofFloatColor::blanchedAlmond, 255, 235, 205},
        {"blueViolet", ofColor::blueViolet, ofFloatColor::blueViolet, 138, 43, 226},
        {"brown", ofColor::brown, ofFloatColor::brown, 165, 42, 42},
        {"burlyWood", ofColor::burlyWood, ofFloatColor::burlyWood, 222, 184, 135},
        {"cadetBlue", ofColor::cadetBlue, ofFloatColor::cadetBlue, 95, 158, 160},
        {"chartreuse", ofColor::chartreuse, ofFloatColor::chartreuse, 127, 255, 0},
        {"chocolate", ofColor::chocolate, ofFloatColor::chocolate, 210, 105, 30},
        {"coral", ofColor::coral, ofFloatColor::coral, 255, 127, 80},
        {"cornflowerBlue", ofColor::cornflowerBlue, ofFloatColor::cornflowerBlue, 100, 149, 237},
        {"cornsilk", ofColor::cornsilk, ofFloatColor::cornsilk, 255, 248, 220},
        {"crimson", ofColor::crimson, ofFloatColor::crimson, 220, 20, 60},
        {"darkBlue", ofColor::darkBlue, ofFloatColor::darkBlue, 0, 0, 139},
        {"darkCyan", ofColor::darkCyan, ofFloatColor::darkCyan, 0, 139, 139},
        {"darkGoldenRod", ofColor::darkGoldenRod, ofFloatColor::darkGoldenRod, 184, 134, 11},
        {"darkGray", ofColor::darkGray, ofFloatColor::darkGray, 169, 169, 169},
        {"darkGrey", ofColor::darkGrey, ofFloatColor::darkGrey, 169, 169, 169},
        {"darkGreen", ofColor::darkGreen, ofFloatColor::darkGreen, 0, 100, 0},
        {"darkKhaki", ofColor::darkKhaki, ofFloatColor::darkKhaki, 189, 183, 107},
        {"darkMagenta", ofColor::darkMagenta, ofFloatColor::darkMagenta, 139, 0, 139},
        {"darkOliveGreen", ofColor::darkOliveGreen, ofFloatColor::darkOliveGreen, 85, 107, 47},
        {"darkorange", ofColor::darkorange, ofFloatColor::darkorange, 255, 140, 0},
        {"darkOrchid", ofColor::darkOrchid, ofFloatColor::darkOrchid, 153, 50, 204},
        {"darkRed", ofColor::darkRed, ofFloatColor::darkRed, 139, 0, 0},
        {"darkSalmon", ofColor::darkSalmon, ofFloatColor::darkSalmon, 233, 150, 122},
        {"darkSeaGreen", ofColor::darkSeaGreen, ofFloatColor::darkSeaGreen, 143, 188, 143},
        {"darkSlateBlue", ofColor::darkSlateBlue, ofFloatColor::darkSlateBlue, 72, 61, 139},
        {"darkSlateGray", ofColor::darkSlateGray, ofFloatColor::darkSlateGray, 47, 79, 79},
        {"darkSlateGrey", ofColor::darkSlateGrey, ofFloatColor::darkSlateGrey, 47, 79, 79},
        {"darkTurquoise", ofColor::darkTurquoise, ofFloatColor::darkTurquoise, 0, 206, 209},
        {"darkViolet", ofColor::darkViolet, ofFloatColor::darkViolet, 148, 0, 211},
        {"deepPink", ofColor::deepPink, ofFloatColor::deepPink, 255, 20, 147},
        {"deepSkyBlue", ofColor::deepSkyBlue, ofFloatColor::deepSkyBlue, 0, 191, 255},
        {"dimGray", ofColor::dimGray, ofFloatColor::dimGray, 105, 105, 105},
        {"dimGrey", ofColor::dimGrey, ofFloatColor::dimGrey, 105, 105, 105},
        {"dodgerBlue", ofColor::dodgerBlue, ofFloatColor::dodgerBlue, 30, 144, 255},
        {"fireBrick", ofColor::fireBrick, ofFloatColor::fireBrick, 178, 34, 34},
        {"floralWhite", ofColor::floralWhite, ofFloatColor::floralWhite, 255, 250, 240},
        {"forestGreen", ofColor::forestGreen, ofFloatColor::forestGreen, 34, 139, 34},
        {"fuchsia", ofColor::fuchsia, ofFloatColor::fuchsia, 255, 0, 255},
        {"gainsboro", ofColor::gainsboro, ofFloatColor::gainsboro, 220, 220, 220},
        {"ghostWhite", ofColor::ghostWhite, ofFloatColor::ghostWhite, 248, 248, 255},
        {"gold", ofColor::gold, ofFloatColor::gold, 255, 215, 0},
        {"goldenRod", ofColor::goldenRod, ofFloatColor::goldenRod, 218, 165, 32},
        {"grey", ofColor::grey, ofFloatColor::grey, 128, 128, 128},
        {"greenYellow", ofColor::greenYellow, ofFloatColor::greenYellow, 173, 255, 47},
        {"honeyDew", ofColor::honeyDew, ofFloatColor::honeyDew, 240, 255, 240},
        {"hotPink", ofColor::hotPink, ofFloatColor::hotPink, 255, 105, 180},
        {"indianRed", ofColor::indianRed, ofFloatColor::indianRed, 205, 92, 92},
        {"indigo", ofColor::indigo, ofFloatColor::indigo, 75, 0, 130},
        {"ivory", ofColor::ivory, ofFloatColor::ivory, 255, 255, 240},
        {"khaki", ofColor::khaki, ofFloatColor::khaki, 240, 230, 140},
        {"lavender", ofColor::lavender, ofFloatColor::lavender, 230, 230, 250},
        {"lavenderBlush", ofColor::lavenderBlush, ofFloatColor::lavenderBlush, 255, 240, 245},
        {"lawnGreen", ofColor::lawnGreen, ofFloatColor::lawnGreen, 124, 252, 0},
        {"lemonChiffon", ofColor::lemonChiffon, ofFloatColor::lemonChiffon, 255, 250, 205},
        {"lightBlue", ofColor::lightBlue, ofFloatColor::lightBlue, 173, 216, 230},
        {"lightCoral", ofColor::lightCoral, ofFloatColor::lightCoral, 240, 128, 128},
        {"lightCyan", ofColor::lightCyan, ofFloatColor::lightCyan, 224, 255, 255},
        {"lightGoldenRodYellow", ofColor::lightGoldenRodYellow, ofFloatColor::lightGoldenRodYellow, 250, 250,
         210},
        {"lightGray", ofColor::lightGray, ofFloatColor::lightGray, 211, 211, 211},
        {"lightGrey", ofColor::lightGrey, ofFloatColor::lightGrey, 211, 211, 211},
        {"lightGreen", ofColor::lightGreen, ofFloatColor::lightGreen, 144, 238, 144},
        {"lightPink", ofColor::lightPink, ofFloatColor::lightPink, 255, 182, 193},
        {"lightSalmon", ofColor::lightSalmon, ofFloatColor::lightSalmon, 255, 160, 122},
        {"lightSeaGreen", ofColor::lightSeaGreen, ofFloatColor::lightSeaGreen, 32, 178, 170},
        {"lightSkyBlue", ofColor::lightSkyBlue, ofFloatColor::lightSkyBlue, 135, 206, 250},
        {"lightSlateGray", ofColor::lightSlateGray, ofFloatColor::lightSlateGray, 119, 136, 153},
        {"lightSlateGrey", ofColor::lightSlateGrey, ofFloatColor::lightSlateGrey, 119, 136, 153},
        {"lightSteelBlue", ofColor::lightSteelBlue, ofFloatColor::lightSteelBlue, 176, 196, 222},
        {"lightYellow", ofColor::lightYellow, ofFloatColor::lightYellow, 255, 255, 224},
        {"lime", ofColor::lime, ofFloatColor::lime, 0, 255, 0},
        {"limeGreen", ofColor::limeGreen, ofFloatColor::limeGreen, 50, 205, 50},
        {"linen", ofColor::linen, ofFloatColor::linen, 250, 240, 230},
        {"maroon", ofColor::maroon, ofFloatColor::maroon, 128, 0, 0},
        {"mediumAquaMarine", ofColor::mediumAquaMarine, ofFloatColor::mediumAquaMarine, 102, 205, 170},
        {"mediumBlue", ofColor::mediumBlue, ofFloatColor::mediumBlue, 0, 0, 205},
        {"mediumOrchid", ofColor::mediumOrchid, ofFloatColor::mediumOrchid, 186, 85, 211},
        {"mediumPurple", ofColor::mediumPurple, ofFloatColor::mediumPurple, 147, 112, 219},
        {"mediumSeaGreen", ofColor::mediumSeaGreen, ofFloatColor::mediumSeaGreen, 60, 179, 113},
        {"mediumSlateBlue", ofColor::mediumSlateBlue, ofFloatColor::mediumSlateBlue, 123, 104, 238},
        {"mediumSpringGreen", ofColor::mediumSpringGreen, ofFloatColor::mediumSpringGreen, 0, 250, 154},
        {"mediumTurquoise", ofColor::mediumTurquoise, ofFloatColor::mediumTurquoise, 72, 209, 204},
        {"mediumVioletRed", ofColor::mediumVioletRed, ofFloatColor::mediumVioletRed, 199, 21, 133},
        {"midnightBlue", ofColor::midnightBlue, ofFloatColor::midnightBlue, 25, 25, 112},
        {"mintCream", ofColor::mintCream, ofFloatColor::mintCream, 245, 255, 250},
        {"mistyRose", ofColor::mistyRose, ofFloatColor::mistyRose, 255, 228, 225},
        {"moccasin", ofColor::moccasin, ofFloatColor::moccasin, 255, 228, 181},
        {"navajoWhite", ofColor::navajoWhite, ofFloatColor::navajoWhite, 255, 222, 173},
        {"navy", ofColor::navy, ofFloatColor::navy, 0, 0, 128},
        {"oldLace", ofColor::oldLace, ofFloatColor::oldLace, 253, 245, 230},
        {"olive", ofColor::olive, ofFloatColor::olive, 128, 128, 0},
        {"oliveDrab", ofColor::oliveDrab, ofFloatColor::oliveDrab, 107, 142, 35},
        {"orange", ofColor::orange, ofFloatColor::orange, 255, 165, 0},
        {"orangeRed", ofColor::orangeRed, ofFloatColor::orangeRed, 255, 69, 0},
        {"orchid", ofColor::orchid, ofFloatColor::orchid, 218, 112, 214},
        {"paleGoldenRod", ofColor::paleGoldenRod, ofFloatColor::paleGoldenRod, 238, 232, 170},
        {"paleGreen", ofColor::paleGreen, ofFloatColor::paleGreen, 152, 251, 152},
        {"paleTurquoise", ofColor::paleTurquoise, ofFloatColor::paleTurquoise, 175, 238, 238},
        {"paleVioletRed", ofColor::paleVioletRed, ofFloatColor::paleVioletRed, 219, 112, 147},
        {"papayaWhip", ofColor::papayaWhip, ofFloatColor::papayaWhip, 255, 239, 213},
        {"peachPuff", ofColor::peachPuff, ofFloatColor::peachPuff, 255, 218, 185},
        {"peru", ofColor::peru, ofFloatColor::peru, 205, 133, 63},
        {"pink", ofColor::pink, ofFloatColor::pink, 255, 192, 203},
        {"plum", ofColor::plum, ofFloatColor::plum, 221, 160, 221},
        {"powderBlue", ofColor::powderBlue, ofFloatColor::powderBlue, 176, 224, 230},
        {"purple", ofColor::purple, ofFloatColor::purple, 128, 0, 128},
        {"rosyBrown", ofColor::rosyBrown, ofFloatColor::rosyBrown, 188, 143, 143},
        {"royalBlue", ofColor::royalBlue, ofFloatColor::royalBlue, 65, 105, 225},
        {"saddleBrown", ofColor::saddleBrown, ofFloatColor::saddleBrown, 139, 69, 19},
        {"salmon", ofColor::salmon, ofFloatColor::salmon, 250, 128, 114},
        {"sandyBrown", ofColor::sandyBrown, ofFloatColor::sandyBrown, 244, 164, 96},
        {"seaGreen", ofColor::seaGreen, ofFloatColor::seaGreen, 46, 139, 87},
        {"seaShell", ofColor::seaShell, ofFloatColor::seaShell, 255, 245, 238},
        {"sienna", ofColor::sienna, ofFloatColor::sienna, 160, 82, 45},
        {"silver", ofColor::silver, ofFloatColor::silver, 192, 192, 192},
        {"skyBlue", ofColor::skyBlue, ofFloatColor::skyBlue, 135, 206, 235},
        {"slateBlue", ofColor::slateBlue, ofFloatColor::slateBlue, 106, 90, 205},
        {"slateGray", ofColor::slateGray, ofFloatColor::slateGray, 112, 128, 144},
        {"slateGrey", ofColor::slateGrey, ofFloatColor::slateGrey, 112, 128, 144},
        {"snow", ofColor::snow, ofFloatColor::snow, 255, 250, 250},
        {"springGreen", ofColor::springGreen, ofFloatColor::springGreen, 0, 255, 127},
        {"steelBlue", ofColor::steelBlue, ofFloatColor::steelBlue, 70, 130, 180},
        {"blueSteel", ofColor::blueSteel, ofFloatColor::blueSteel, 70, 130, 180},
        {"tan", ofColor::tan, ofFloatColor::tan, 210, 180, 140},
        {"teal", ofColor::teal, ofFloatColor::teal, 0, 128, 128},
        {"thistle", ofColor::thistle, ofFloatColor::thistle, 216, 191, 216},
        {"tomato", ofColor::tomato, ofFloatColor::tomato, 255, 99, 71},
        {"turquoise", ofColor::turquoise, ofFloatColor::turquoise, 64, 224, 208},
        {"violet", ofColor::violet, ofFloatColor::violet, 238, 130, 238},
        {"wheat", ofColor::wheat, ofFloatColor::wheat, 245, 222, 179},
        {"whiteSmoke", ofColor::whiteSmoke, ofFloatColor::whiteSmoke, 245, 245, 245},
        {"yellowGreen", ofColor::yellowGreen, ofFloatColor::yellowGreen, 154, 205, 50},
    };
    for (const Css& row : table) {
        SCOPED_TRACE(row.name);
        const int css[3] = {row.r, row.g, row.b};
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(row.c8[i], css[i]);
            EXPECT_GE(row.c8[i], css[i] - 1);
            EXPECT_EQ(std::lround(row.cf[i] * 255.f), css[i]);
        }
        EXPECT_EQ(row.c8.a, 255);
        EXPECT_EQ(row.cf.a, 1.f);
    }
}

TEST(ofColorTest, LimitIsTheFullChannelOfEachType) {
    EXPECT_EQ(ofColor::limit(), 255.f);
    EXPECT_EQ(ofShortColor::limit(), 65535.f);
    EXPECT_EQ(ofFloatColor::limit(), 1.f);
    EXPECT_EQ(ofColor_<char>::limit(), 127.f);
    EXPECT_EQ(ofColor_<short>::limit(), 32767.f);
    EXPECT_EQ(ofColor_<char>::gray.r, 63);
    EXPECT_EQ(ofColor_<short>::white.g, 32767);
}

TEST(ofColorTest, WideChannelTypesSaturateInsteadOfOverflowing) {
    // A single-precision full scale does not fit these types; they get their maximum.
    EXPECT_EQ(ofColor_<int>::white.r, 2147483647);
    EXPECT_EQ(ofColor_<unsigned int>().a, 4294967295u);
    EXPECT_EQ(ofColor_<long>::black.r, 0);
    EXPECT_EQ(ofColor_<unsigned long>::white.b, 18446744073709551615ul);
    EXPECT_EQ(ofColor_<double>::gray.r, 0.5);
    EXPECT_EQ(ofColor_<double>::aliceBlue.r, 0.941176);
}

TEST(ofColorTest, ConstructionTruncatesWithoutClamping) {
    EXPECT_TRUE(channelsAre<unsigned char>(ofColor(), 255, 255, 255, 255));
    EXPECT_TRUE(channelsAre<unsigned char>(ofColor(12.9f, 0.5f, 254.99f, 255), 12, 0, 254, 255));
    ofColor c;
    c.set(1.99f, 2.5f, 3.1f, 4.9f);
    EXPECT_TRUE(channelsAre<unsigned char>(c, 1, 2, 3, 4));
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
    EXPECT_EQ(c[7], 1);
    c[7] = 9;
    EXPECT_EQ(c.r, 9);
    const ofColor& cc = c;
    EXPECT_EQ(&cc[2], &c.b);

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
    half.setHsb(0, 127.5f, 200, 255);
    EXPECT_TRUE(channelsAre<unsigned char>(half, 200, 100, 100, 255));
}

TEST(ofColorTest, SetHsbEdgeCases) {
    ofColor c;
    c.setHsb(0, 255, 255, 128);
    EXPECT_TRUE(channelsAre<unsigned char>(c, 255, 0, 0, 128));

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
