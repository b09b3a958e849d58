/*
 * Checks the width, height and bounding box of bitmap text against cell counts multiplied by the
 * glyph size.
 */
#include <gtest/gtest.h>

#include "ofBitmapFont.h"
#include "ofBitmapFontMetrics.h"

TEST(ofBitmapFontMetricsTest, BoxCoversTheCellsAsDrawingLaysThemOut) {
    const float w = static_cast<float>(ofBitmapFont::glyphWidth());
    const float h = static_cast<float>(ofBitmapFont::glyphHeight());
    const float ascent = static_cast<float>(ofBitmapFont::ascent());
    struct Case {
        const char* name;
        std::string text;
        float columns, lines;
    };
    // A newline adds a line even with nothing after it. In "ab\tc" the tab ends at column 8, so c
    // makes 9; a tab already at 8 runs on to 16, giving 17.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"one line", "label", 5, 1},
        {"longest line counts", "ab\nlonger\nc", 6, 3},
        {"trailing newline", "ab\n", 2, 2},
        {"tab to the next 8 cells", "ab\tc", 9, 1},
        {"tab on a stop", "abcdefgh\tc", 17, 1},
        {"code points, not bytes", "\xC3\xA9t\xC3\xA9", 3, 1},
        {"each invalid byte is one cell", "a\xFF\xFE", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ofBitmapStringWidth(c.text), c.columns * w);
        EXPECT_EQ(ofBitmapStringHeight(c.text), c.lines * h);
        // The given y is the baseline, so the box starts one ascent above it.
        EXPECT_EQ(ofBitmapStringBoundingBox(c.text, 10, 50),
                  ofRectangle(10, 50 - ascent, c.columns * w, c.lines * h));
    }
}
