/*
 * Pins the numbers behind the style enums at compile time, then checks what a fresh ofStyle holds
 * and that a copy shares no state with its source. Renumbering one of the pinned enumerators stops
 * the build here, before a wrong number can be passed on.
 */
#include "ofGraphicsBaseTypes.h"

#include <gtest/gtest.h>

// The renderer hands these to GL and the tessellator as numbers.
static_assert(OF_MATRIX_MODELVIEW == 0 && OF_MATRIX_PROJECTION == 1 && OF_MATRIX_TEXTURE == 2, "GL offsets");
static_assert(OF_POLY_WINDING_ODD == 0 && OF_POLY_WINDING_ABS_GEQ_TWO == 4, "winding-rule numbers");
static_assert(OF_BLENDMODE_ALPHA == 1 && OF_BLENDMODE_SCREEN == 5, "blend modes");
static_assert(OF_BITMAPMODE_MODEL_BILLBOARD == 4 && OF_RECTMODE_CENTER == 1 && OF_FILLED == 1,
              "style values");
static_assert(OF_LEFT_HANDED == 0 && OF_RIGHT_HANDED == 1, "handedness");

TEST(ofStyleTest, DefaultsAreWhiteOnGreyFilledAlphaBlended) {
    // No setter runs first, so the checks read what construction alone leaves in the fields.
    const ofStyle style;
    EXPECT_EQ(style.color, ofColor(255, 255, 255, 255));
    EXPECT_EQ(style.backgroundColor, ofColor(200, 200, 200, 255));
    EXPECT_EQ(style.polyMode, OF_POLY_WINDING_ODD);
    EXPECT_EQ(style.rectMode, OF_RECTMODE_CORNER);
    EXPECT_TRUE(style.filled);
    EXPECT_EQ(style.bitmapTextMode, OF_BITMAPMODE_MODEL_BILLBOARD);
    EXPECT_EQ(style.blendMode, OF_BLENDMODE_ALPHA);
    EXPECT_FALSE(style.lineSmoothing);
    EXPECT_EQ(style.circleResolution, 20);
    EXPECT_EQ(style.sphereResolution, 20);
    EXPECT_EQ(style.curveResolution, 20);
    EXPECT_EQ(style.lineWidth, 1.f);
}

TEST(ofStyleTest, CopiesAreIndependent) {
    ofStyle a;
    a.color.set(255, 127, 0, 20);
    a.rectMode = OF_RECTMODE_CENTER;
    a.lineWidth = 3;
    ofStyle b = a;
    EXPECT_EQ(b.color, ofColor(255, 127, 0, 20));
    EXPECT_EQ(b.rectMode, OF_RECTMODE_CENTER);
    // Changes the copy and then reads the source: its red has to stay 255 and its blend mode has
    // to stay at the default.
    b.color.r = 1;
    b.blendMode = OF_BLENDMODE_ADD;
    EXPECT_EQ(a.color.r, 255);
    EXPECT_EQ(a.blendMode, OF_BLENDMODE_ALPHA);
}
