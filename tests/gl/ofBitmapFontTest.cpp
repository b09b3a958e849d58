/*
 * Draws bitmap text through OpenGL and checks the frame pixel by pixel against the glyph table,
 * along with the GL state, draw calls and allocations the text costs. Tests list the glyphs they
 * expect as Placed cells, built with row and joined with +; expectGlyphs turns them into a mask of
 * lit pixels and compares the whole window with it. A glDrawArrays defined here counts the calls
 * on their way to the driver.
 */
#include <GL/glew.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ofAllocationCounter.h"
#include "ofBitmapFont.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"

namespace {

// Grows for the whole run and is never reset; tests compare its value before and after a draw.
long drawCalls = 0;

} // namespace

// Stands in for the driver's entry point in this program, so every draw call the runtime
// makes is counted, then passed on.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using DrawArrays = void (*)(GLenum, GLint, GLsizei);
    // RTLD_NEXT finds the following definition in the search order; an ordinary lookup could
    // return this function, which would then call itself without end. Looked up once.
    static const auto next = reinterpret_cast<DrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    ++drawCalls;
    next(mode, first, count);
}

namespace {

// One glyph of the expected text: its code point and the cell it occupies.
struct Placed {
    char32_t codePoint;
    int column;
    int line;
};

class ofBitmapFontTest : public ofGLTest {
protected:
    void SetUp() override {
        ofGLTest::SetUp();
        // A fatal failure in the base SetUp returns only from there, so this one must stop by
        // itself before it draws.
        if (HasFatalFailure()) {
            return;
        }
        ofBackground(0, 255);
        ofSetColor(255, 255, 255, 255);
    }

    // Every pixel of the frame is lit exactly where one of the glyphs, taken from the font
    // table and scaled by `scale`, has a set bit. `place` maps a pixel of the text, relative
    // to the start of its baseline, to the window; by default it is moved to (x, y).
    using Place = std::function<std::pair<int, int>(int, int)>;
    void expectGlyphs(const std::vector<Placed>& glyphs, int x, int y, int scale = 1,
                      ofTestPixel lit = {255, 255, 255, 255}, Place place = nullptr) {
        // `x` and `y` matter only here: a caller's own `place` has to include the text's position
        // in the window itself.
        if (!place) {
            place = [&](int lx, int ly) { return std::make_pair(x + lx, y + ly); };
        }
        const int w = ofBitmapFont::glyphWidth();
        const int h = ofBitmapFont::glyphHeight();
        std::vector<bool> expected(static_cast<std::size_t>(width) * height, false);
        for (const Placed& g : glyphs) {
            const unsigned char* rows = ofBitmapFont::glyphRows(g.codePoint);
            for (int r = 0; r < h * scale; ++r) {
                for (int c = 0; c < w * scale; ++c) {
                    // The highest bit is the leftmost pixel. At scale 2, c = 5 gives 5 / 2 = 2 and
                    // tests 0x20, the third column.
                    if (rows[r / scale] & (0x80 >> (c / scale))) {
                        const auto [px, py] = place(g.column * w * scale + c,
                                                    (g.line * h - ofBitmapFont::ascent()) * scale + r);
                        expected[static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)] = true;
                    }
                }
            }
        }
        const std::vector<unsigned char> frame = readFrame();
        long wrong = 0;
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                const std::size_t i =
                    (static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) * 4;
                const ofTestPixel actual{frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
                const ofTestPixel wanted =
                    expected[static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)]
                        ? lit
                        : ofTestPixel{0, 0, 0, 255};
                // `wrong` counts every mismatch but only the first five are described, so
                // misplaced text does not flood the log.
                if (actual != wanted && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ") is "
                                  << testing::PrintToString(actual) << ", expected "
                                  << testing::PrintToString(wanted);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

// One code point fills one column, so a gap, as after a tab, is made by starting another row at a
// later `firstColumn`.
std::vector<Placed> row(const std::u32string& text, int line = 0, int firstColumn = 0) {
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        placed.push_back({text[i], firstColumn + static_cast<int>(i), line});
    }
    return placed;
}

std::vector<Placed> operator+(std::vector<Placed> a, const std::vector<Placed>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(ofBitmapFontTest, TableHoldsTheFontsGlyphs) {
    EXPECT_EQ(ofBitmapFont::glyphWidth(), 8);
    EXPECT_EQ(ofBitmapFont::glyphHeight(), 13);
    for (char32_t c : {U'A', U'z', U'0', U'é', U'Ж', U'€', U'\uFFFD'}) {
        EXPECT_TRUE(ofBitmapFont::hasGlyph(c)) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(ofBitmapFont::hasGlyph(U'\U0001F600'));
    // A glyph of the font is not blank, and different letters differ.
    const unsigned char* a = ofBitmapFont::glyphRows(U'A');
    const unsigned char* b = ofBitmapFont::glyphRows(U'B');
    EXPECT_NE(std::string(a, a + 13), std::string(13, '\0'));
    EXPECT_NE(std::string(a, a + 13), std::string(b, b + 13));
}

TEST_F(ofBitmapFontTest, TextLightsExactlyItsGlyphs) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Placed> glyphs;
    };
    // A tab goes on to the next multiple of 8 columns: from 1 to 8, from 8 to 16, from 7 to 8.
    // Each byte outside a well-formed UTF-8 sequence gives its own U+FFFD, so the cut-off E2 82
    // gives two and the encoded surrogate three. The literals are split because a hex escape would
    // take a following b or c as another digit.
    const Case cases[] = {
        {"ascii", "Hello, world!", row(U"Hello, world!")},
        {"utf-8", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xD0\x96", row(U"été € Ж")},
        {"new line", "ab\ncd\n\nx", row(U"ab") + row(U"cd", 1) + row(U"x", 3)},
        {"tab", "a\tb\n12345678\tc\n1234567\td",
         row(U"a") + row(U"b", 0, 8) + row(U"12345678", 1) + row(U"c", 1, 16) + row(U"1234567", 2) +
             row(U"d", 2, 8)},
        {"invalid bytes",
         "a\xFF"
         "b\xC0\xAF"
         "c\xE2\x82",
         row(U"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD")},
        {"surrogate", "\xED\xA0\x80!", row(U"\uFFFD\uFFFD\uFFFD!")},
        {"missing glyph", "x\xF0\x9F\x98\x80y", row(U"x\U0001F600y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->background(0, 0, 0, 255);
        ofDrawBitmapString(c.text, 100, 200);
        expectGlyphs(c.glyphs, 100, 200);
    }
}

TEST_F(ofBitmapFontTest, TextFollowsColourMatrixAndIgnoresOutlineMode) {
    ofSetColor(255, 127, 0, 255);
    renderer->setFillMode(OF_OUTLINE);
    renderer->pushMatrix();
    // The text's start ends up at (300 + 2 * 10, 400 + 2 * 20) = (320, 440), the position expected
    // below.
    renderer->translate(300, 400);
    renderer->scale(2, 2);
    ofDrawBitmapString("Hi\tyou", 10, 20);
    renderer->popMatrix();
    expectGlyphs(row(U"Hi") + row(U"you", 0, 8), 320, 440, 2, {255, 127, 0, 255});

    // Nothing the text set stays behind.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(ofBitmapFontTest, RotatedTextTurnsEveryGlyphPixel) {
    renderer->pushMatrix();
    renderer->translate(500, 300);
    // Pixel (3, -10) covers y from -10 to -9; turned, it covers x from 9 to 10, which is window
    // pixel (509, 303). Hence the -1 below.
    renderer->rotate(90);
    ofDrawBitmapString("Rot\n8", 0, 0);
    renderer->popMatrix();
    // A quarter turn with y down: the pixel at (lx, ly) lands at (-ly - 1, lx).
    expectGlyphs(row(U"Rot") + row(U"8", 1), 500, 300, 1, {255, 255, 255, 255},
                 [](int lx, int ly) { return std::make_pair(500 - ly - 1, 300 + lx); });
}

TEST_F(ofBitmapFontTest, TextWithoutBlendingTouchesOnlyGlyphPixels) {
    // Without blending, alpha 128 is written as it is, and the unlit parts of a glyph's cell
    // cannot be hidden by drawing them transparent: they must not be written at all.
    renderer->setBlendMode(OF_BLENDMODE_DISABLED);
    ofSetColor(0, 255, 0, 128);
    ofDrawBitmapString("#", 50, 50);
    expectGlyphs(row(U"#"), 50, 50, 1, {0, 255, 0, 128});
}

TEST_F(ofBitmapFontTest, LongStringIsOneDrawCallAndAllocatesNothingAfterTheFirstFrame) {
    std::string text;
    while (text.size() < 10000) {
        text += "The quick brown fox \xC3\xA9\t42\n";
    }
    // Each line is 26 bytes, so 10000 falls after "brown " in the 385th line and cuts no two-byte
    // character.
    text.resize(10000);
    ofDrawBitmapString(text, 0, 20);
    glFinish();

    const long callsBefore = drawCalls;
    const long allocations = ofAllocationsOf([&] { ofDrawBitmapString(text, 0, 20); });
    EXPECT_EQ(drawCalls - callsBefore, 1);
    EXPECT_EQ(allocations, 0);

    // A shorter string reuses the arrays too.
    const std::string shorter = text.substr(0, 500);
    EXPECT_EQ(ofAllocationsOf([&] { ofDrawBitmapString(shorter, 0, 20); }), 0);
}

TEST_F(ofBitmapFontTest, EmptyOrBlankTextDrawsNothing) {
    const long callsBefore = drawCalls;
    ofDrawBitmapString("", 10, 10);
    // Nothing here has a set bit, so not even an empty glDrawArrays call may be made.
    ofDrawBitmapString("  \t\n ", 10, 10);
    EXPECT_EQ(drawCalls, callsBefore);
}
