/*
 * Draws strings with ofTrueTypeFont on a GL back end, reads the pixels back and checks them
 * against something measured another way: FreeType's own bitmap, the font's bounding box, its
 * outlines filled as shapes, or its string image. The fixture starts a test with white text
 * blended on black, so the red byte of a pixel is the glyph's coverage there, and the pixel
 * helpers read that byte alone. Tests that draw several times clear the background in between,
 * because the comparisons take in the whole frame. Draw calls are counted by wrapping the
 * fixture's renderer in a collection that forwards to it.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "ofAllocationCounter.h"
#include "ofFbo.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofRendererCollection.h"
#include "ofRendererCore.h"
#include "ofTrueTypeFont.h"

namespace {

// Counts the runs it is handed and passes them on.
class CountingRenderer : public ofRendererCollection {
public:
    explicit CountingRenderer(std::shared_ptr<ofBaseRenderer> target) {
        // The inherited list is what ofRendererCollection::draw() forwards to, so the target still
        // gets the run and the text still reaches the screen.
        renderers.push_back(std::move(target));
    }
    void draw(const ofVertexRun& run) const override {
        ++runs;
        ofRendererCollection::draw(run);
    }
    // Mutable because draw() is const. It is never reset, so a test reads the sum of all draws
    // made through the object.
    mutable int runs = 0;
};

// Inclusive bounds of the lit pixels. They start inverted, so the first lit pixel sets all four
// through min and max; columns 10 to 14 give x0 = 10 and x1 = 14, a width of x1 + 1 - x0 = 5.
struct LitBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    // Columns are never negative, so x1 stays at -1 just when no pixel was lit.
    bool empty() const { return x1 < 0; }
};

class ofTrueTypeFontGLTest : public ofGLBackEndTest {
protected:
    void SetUp() override {
        ofGLBackEndTest::SetUp();
        // A fatal assertion in the base SetUp() leaves that function alone, so it has to be asked
        // for here before any drawing call is made.
        if (HasFatalFailure()) {
            return;
        }
        // Black ground and opaque white text make a blended pixel equal to its coverage, which
        // litBox() and compareWithFreeType() depend on.
        ofBackground(0, 255);
        ofSetColor(255);
        ofEnableAlphaBlending();
    }

    static LitBox litBox(const std::vector<unsigned char>& frame) {
        LitBox box;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Four bytes a pixel, red first, rows from the top. The casts widen before
                // multiplying; pixel (3, 2) is at (2 * width + 3) * 4.
                if (frame[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4] > 0) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x);
                    box.y1 = std::max(box.y1, y);
                }
            }
        }
        return box;
    }

    // The frame holds FreeType's own bitmap of the character, its origin at (x, y), and
    // nothing else; returns the largest difference of a pixel.
    int compareWithFreeType(const std::string& path, int size, char32_t c, int x, int y) {
        // A library and face of its own, so the expected bitmap owes nothing to what the font
        // under test has cached.
        FT_Library lib = nullptr;
        FT_Init_FreeType(&lib);
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
        // A width of 0 means the same as the height, so size is the pixel size in both directions.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
        // The bitmap belongs to the face's glyph slot, so the face may be freed only after the
        // comparison below.
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = x + face->glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline while the frame's rows count downwards,
        // hence the minus: a baseline at 300 and a bitmap_top of 29 put the first row at 271.
        const int top = y - face->glyph->bitmap_top;
        const std::vector<unsigned char> frame = readFrame();
        int worst = 0;
        long lit = 0;
        // The walk covers the whole frame and not just the bitmap, so a stray pixel elsewhere
        // counts as a difference from 0.
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                const int bx = px - left, by = py - top;
                int expected = 0;
                if (bx >= 0 && by >= 0 && bx < static_cast<int>(bitmap.width) &&
                    by < static_cast<int>(bitmap.rows)) {
                    // pitch is the distance between rows in bytes and may be more than the width,
                    // so it is what steps from row to row.
                    expected = bitmap.buffer[by * bitmap.pitch + bx];
                }
                const int got =
                    frame[(static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) * 4];
                lit += expected > 0;
                worst = std::max(worst, std::abs(got - expected));
            }
        }
        // Guards against a blank bitmap agreeing perfectly with a blank frame.
        EXPECT_GT(lit, 20);
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return worst;
    }
};

} // namespace

// The three characters are ASCII, so the cast to char makes a one-byte UTF-8 string. The 'g' also
// checks rows below the baseline. A difference of 2 levels in 255 is allowed for rounding in
// blending.
TEST_P(ofTrueTypeFontGLTest, GlyphLightsFreeTypesOwnBitmap) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 40));
    for (char32_t c : {U'g', U'A', U'@'}) {
        SCOPED_TRACE(static_cast<int>(c));
        ofBackground(0, 255);
        font.drawString(std::string(1, static_cast<char>(c)), 200, 300);
        EXPECT_LE(compareWithFreeType(font.getFontPath(), 40, c, 200, 300), 2);
    }
}

// The text mixes a kerned pair, two lines of different length and a two-byte character, so an
// error in any of these moves an edge. The edges must agree to the pixel; lit.x1 and lit.y1 are
// inclusive, which is why 1 is added before comparing them with the box's far edges.
TEST_P(ofTrueTypeFontGLTest, BoundingBoxHoldsExactlyTheLitPixelsWhereverAligned) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 28));
    const std::string text = "Typography, kerned AV\nand a second line \xC3\xA9g";
    for (ofTextAlignment alignment : {OF_TEXT_ALIGN_LEFT, OF_TEXT_ALIGN_CENTER, OF_TEXT_ALIGN_RIGHT}) {
        SCOPED_TRACE(static_cast<int>(alignment));
        font.setAlignment(alignment);
        ofBackground(0, 255);
        font.drawString(text, 512, 300);
        const LitBox lit = litBox(readFrame());
        // Fatal, since the inverted bounds of an empty box would make the comparisons below
        // meaningless.
        ASSERT_FALSE(lit.empty());
        const ofRectangle box = font.getStringBoundingBox(text, 512, 300);
        EXPECT_EQ(lit.x0, static_cast<int>(box.x));
        EXPECT_EQ(lit.y0, static_cast<int>(box.y));
        EXPECT_EQ(lit.x1 + 1, static_cast<int>(box.x + box.width));
        EXPECT_EQ(lit.y1 + 1, static_cast<int>(box.y + box.height));
        // Where the alignment says, within a glyph's side bearing.
        const float advance = font.getStringAdvance(text);
        // Text aligned left starts at 512, so its centre lies half an advance to the right;
        // aligned right it ends there, so the centre lies half an advance to the left. An advance
        // of 300 gives 662, 512 and 362.
        const float expectedCentre = alignment == OF_TEXT_ALIGN_LEFT     ? 512 + advance / 2
                                     : alignment == OF_TEXT_ALIGN_CENTER ? 512
                                                                         : 512 - advance / 2;
        // The midpoint uses the exclusive right edge, and dividing by 2.f keeps the half pixel
        // that integer division would drop.
        EXPECT_NEAR((lit.x0 + lit.x1 + 1) / 2.f, expectedCentre, 4.f);
    }
}

TEST_P(ofTrueTypeFontGLTest, DrawsInTheCurrentColourAndMatrixOneRunPerPage) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 40));
    ofSetColor(255, 0, 0);
    ofPushMatrix();
    ofTranslate(100, 50);
    font.drawString("I", 0, 100);
    ofPopMatrix();
    // Measuring is given the final place directly: (0, 100) moved by the translation (100, 50) is
    // (100, 150).
    const ofRectangle box = font.getStringBoundingBox("I", 100, 150);
    // The middle of the I's box lies inside its stem, where coverage is full, so the pixel must be
    // the pure colour without any blend.
    const ofTestPixel inside =
        readPixel(static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2));
    EXPECT_EQ(inside, (ofTestPixel{255, 0, 0, 255}));

    // Wraps the same renderer, so the counted draw lands in the same frame. All the glyphs of this
    // short string fit on one atlas page, hence one run.
    CountingRenderer counting(std::static_pointer_cast<ofBaseRenderer>(renderer));
    font.drawString(counting, "one page only", 100, 400);
    EXPECT_EQ(counting.runs, 1);

    // The renderer's own TrueType entry, directly and through a collection.
    ofSetColor(0, 255, 0);
    const ofBaseRenderer& base = *renderer;
    base.drawString(font, "I", 400, 150);
    counting.drawString(font, "I", 500, 150);
    for (float x : {400.f, 500.f}) {
        const ofRectangle at = font.getStringBoundingBox("I", x, 150);
        EXPECT_EQ(readPixel(static_cast<int>(at.x + at.width / 2), static_cast<int>(at.y + at.height / 2)),
                  (ofTestPixel{0, 255, 0, 255}))
            << "at " << x;
    }
}

TEST_P(ofTrueTypeFontGLTest, RedrawingALaidOutStringAllocatesNothingWhereverItGoes) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 20));
    CountingRenderer counting(std::static_pointer_cast<ofBaseRenderer>(renderer));
    // Built once outside the counted block, so making the string is not part of what is measured.
    const std::string label = "label 0042";
    // The first draw does the laying out and rasterising, which may allocate, and so stays outside
    // the counted block.
    font.drawString(counting, label, 10, 20);
    const long allocations = ofAllocationsOf([&] {
        for (int i = 0; i < 50; ++i) {
            // x cycles through 10, 11 and 12, so a layout that was kept only for one position
            // would have to be made again and would show as allocations.
            font.drawString(counting, label, 10.f + static_cast<float>(i % 3), 20);
        }
    });
    EXPECT_EQ(allocations, 0);
    // One draw before the counted block and 50 within it, with one run each.
    EXPECT_EQ(counting.runs, 51);
}

TEST_P(ofTrueTypeFontGLTest, AtlasGrowsPastItsFirstPageAndKeepsDrawingRight) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 160));
    std::string many;
    // The 94 printable ASCII characters after the space. The loop ends at 126, so incrementing c
    // cannot overflow a signed char.
    for (char c = '!'; c <= '~'; ++c) {
        many += c;
    }
    font.getStringBoundingBox(many, 0, 0); // rasterises every glyph
    // The premise of the test: with a single page the run count below would prove nothing about
    // growth.
    ASSERT_GT(font.getAtlasPageCount(), 1u);
    CountingRenderer counting(std::static_pointer_cast<ofBaseRenderer>(renderer));
    font.drawString(counting, many, 0, 500);
    // The string holds the glyphs that filled the atlas, so it touches all pages and needs one run
    // for each.
    EXPECT_EQ(static_cast<std::size_t>(counting.runs), font.getAtlasPageCount());
    // A glyph of the first page and one of the last still match FreeType's.
    for (char32_t c : {U'!', U'~'}) {
        SCOPED_TRACE(static_cast<int>(c));
        ofBackground(0, 255);
        font.drawString(std::string(1, static_cast<char>(c)), 300, 400);
        EXPECT_LE(compareWithFreeType(font.getFontPath(), 160, c, 300, 400), 2);
    }
}

TEST_P(ofTrueTypeFontGLTest, ShapesFillTheGlyphsAsTheAtlasDrawsThem) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 120));
    const std::string text = "Og";
    font.drawString(text, 300, 400);
    // Read before the background is cleared, because both ways of drawing use the same
    // framebuffer.
    const std::vector<unsigned char> atlas = readFrame();
    ofBackground(0, 255);
    font.drawStringAsShapes(text, 300, 400);
    const std::vector<unsigned char> shapes = readFrame();
    // Compared where either is solid: antialiased edges differ by design.
    long both = 0, either = 0;
    for (std::size_t i = 0; i < atlas.size(); i += 4) {
        const bool a = atlas[i] > 128, b = shapes[i] > 128;
        both += a && b;
        either += a || b;
    }
    // Also keeps the division below away from zero.
    EXPECT_GT(either, 3000);
    // Shared pixels over the union: 9100 shared of 10000 gives 0.91 and passes. A shifted,
    // unfilled or wrongly filled shape lowers the ratio.
    EXPECT_GT(static_cast<double>(both) / static_cast<double>(either), 0.9);
    // The O's counter stays empty under the non-zero rule.
    const ofRectangle o = font.getStringBoundingBox("O", 300, 400);
    // The frame now holds the shapes. The O comes first in the string, so its box measured alone
    // lies where it was drawn.
    EXPECT_EQ(readPixel(static_cast<int>(o.x + o.width / 2), static_cast<int>(o.y + o.height / 2))[0], 0);
}

// Glyph paths draw in the current colour until given their own fill or stroke colour.
TEST_P(ofTrueTypeFontGLTest, GlyphPathsTakeTheColoursTheyAreGiven) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 120));
    // Measured at the origin, so each drawing position is added by hand. box.y is negative, as the
    // letter stands above its baseline.
    const ofRectangle box = font.getStringBoundingBox("I", 0, 0);
    // The middle of the I's stem, drawn at (x, 400).
    auto stem = [&](float x) {
        return readPixel(static_cast<int>(x + box.x + box.width / 2),
                         static_cast<int>(400 + box.y + box.height / 2));
    };
    std::vector<ofPath> filled = font.getStringAsPoints("I");
    // The second argument keeps y pointing down as on the screen, the third leaves the path
    // unfilled.
    std::vector<ofPath> outlined = font.getStringAsPoints("I", true, false);
    ASSERT_EQ(filled.size(), 1u);
    ASSERT_EQ(outlined.size(), 1u);
    ofSetColor(0, 255, 0);
    filled[0].draw(100, 400);
    // The current colour is still green, so red at 300 shows that the path's own colour wins over
    // it.
    filled[0].setFillColor(ofColor(255, 0, 0));
    filled[0].draw(300, 400);
    outlined[0].setStrokeColor(ofColor(0, 0, 255));
    outlined[0].setStrokeWidth(4);
    outlined[0].draw(500, 400);
    EXPECT_EQ(stem(100), (ofTestPixel{0, 255, 0, 255}));
    EXPECT_EQ(stem(300), (ofTestPixel{255, 0, 0, 255}));
    // The outline's left edge: blue, its inside empty.
    const int edge = static_cast<int>(500 + box.x + 1);
    EXPECT_EQ(readPixel(edge, static_cast<int>(400 + box.y + box.height / 2)), (ofTestPixel{0, 0, 255, 255}));
    EXPECT_EQ(stem(500), (ofTestPixel{0, 0, 0, 255}));
}

// Each case is drawn directly into an ofFbo, then compared first with the alpha of
// getStringPixels() and then with getStringTexture() drawn at the same place. The cases cover what
// could make the two ways differ: fallback faces, overlapping glyphs, and glyphs on separate atlas
// pages.
TEST_P(ofTrueTypeFontGLTest, StringImageIsWhatDrawStringDraws) {
    struct Case {
        const char* name;
        int size;
        std::string text;
        ofTextAlignment alignment;
        float lineHeight; // 0: the font's own
        float letterSpacing;
    };
    const Case cases[] = {
        // The Devanagari comes from a fallback font.
        {"lines, centred, spaced, fallback", 28,
         "Cached AV label\nn\xC3\xA9 "
         "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 line",
         OF_TEXT_ALIGN_CENTER, 44.f, 1.2f},
        {"right, glyphs overlapping", 40, "Wavy fjord", OF_TEXT_ALIGN_RIGHT, 0.f, 0.55f},
        {"two atlas pages", 160, "!~", OF_TEXT_ALIGN_LEFT, 0.f, 1.f},
    };
    ofFbo canvas;
    // The same size as the fixture's frame, so width serves as the row length of the canvas's
    // pixels too.
    ASSERT_TRUE(canvas.allocate(width, height));
    // Red is full, so the red byte is still the coverage. Green and blue differ from it and from
    // each other, so a lost tint or swapped channels would show.
    const ofColor tint(255, 160, 40);
    auto drawn = [&](const std::function<void()>& draw) {
        canvas.begin();
        ofClear(0, 0, 0, 255);
        ofSetColor(tint);
        draw();
        canvas.end();
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(canvas.readToPixels(rgba));
        return rgba;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTrueTypeFont font;
        ASSERT_TRUE(font.load("DejaVu Sans", c.size));
        font.setAlignment(c.alignment);
        font.setLetterSpacing(c.letterSpacing);
        if (c.lineHeight > 0) {
            font.setLineHeight(c.lineHeight);
        }
        // Filling the atlas first puts '!' and '~' on different pages. Drawn alone, the two would
        // need too little room to start a second page.
        if (c.size == 160) {
            std::string all;
            for (char ch = '!'; ch <= '~'; ++ch) {
                all += ch;
            }
            font.getStringBoundingBox(all, 0, 0);
            ASSERT_GT(font.getAtlasPageCount(), 1u);
        }
        const float x = 512, y = 300;
        const std::vector<unsigned char> direct = drawn([&] { font.drawString(c.text, x, y); });
        const ofRectangle box = font.getStringBoundingBox(c.text, x, y);

        // The image is given no position: its pixel (0, 0) stands for the box's corner (box.x,
        // box.y).
        const ofPixels pixels = font.getStringPixels(c.text);
        ASSERT_EQ(pixels.getWidth(), static_cast<int>(box.width));
        ASSERT_EQ(pixels.getHeight(), static_cast<int>(box.height));
        ASSERT_EQ(pixels.getNumChannels(), 4);
        // Its alpha is the coverage that lit the red channel, which the tint keeps whole.
        int worst = 0;
        for (int py = 0; py < pixels.getHeight(); ++py) {
            for (int px = 0; px < pixels.getWidth(); ++px) {
                const std::size_t at = pixels.getPixelIndex(px, py);
                // Colour is white even where alpha is 0, so filtering or tinting the image never
                // mixes in a dark edge.
                EXPECT_EQ(pixels[at] + pixels[at + 1] + pixels[at + 2], 3 * 255);
                // Moves an image pixel to its place on the canvas: with the box at (400, 270),
                // image pixel (5, 3) is canvas pixel (405, 273). The text must lie wholly on the
                // canvas for this index to hold.
                const std::size_t screen = (static_cast<std::size_t>(py + static_cast<int>(box.y)) * width +
                                            static_cast<std::size_t>(px + static_cast<int>(box.x))) *
                                           4;
                worst = std::max(worst, std::abs(int(pixels[at + 3]) - int(direct[screen])));
            }
        }
        EXPECT_LE(worst, 2);

        const ofTexture texture = font.getStringTexture(c.text);
        ASSERT_TRUE(texture.isAllocated());
        // The image is white with coverage as alpha, so drawing it under the same tint has to give
        // the same colours in all three channels.
        const std::vector<unsigned char> cached = drawn([&] { texture.draw(box.x, box.y); });
        worst = 0;
        long lit = 0;
        for (std::size_t i = 0; i < direct.size(); i += 4) {
            lit += direct[i] > 128;
            for (std::size_t ch = 0; ch < 3; ++ch) {
                worst = std::max(worst, std::abs(int(direct[i + ch]) - int(cached[i + ch])));
            }
        }
        // Shows that there was text to compare, as two black canvases would differ by 0.
        EXPECT_GT(lit, 100);
        EXPECT_LE(worst, 2);
    }
}

// TEST_P only defines a pattern; this makes it run, once for each back end the macro supplies.
OF_INSTANTIATE_BACK_ENDS(ofTrueTypeFontGLTest);
