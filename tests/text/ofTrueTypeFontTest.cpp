/*
 * Checks what ofTrueTypeFont does without a GL context: finding and loading fonts, shaping,
 * measuring, outlines, images in memory, error reports and reloading. Shaped glyphs are compared
 * with HarfBuzz and FreeType run directly on the same font file, and positions with byte offsets
 * worked out by hand. Failures are provoked with bad names, sizes and text, and with font files
 * damaged on purpose; a log capture has to exist before the call whose message it is to hold. The
 * tests expect the DejaVu fonts to be installed, along with fallback fonts for Devanagari and
 * Thai.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "ofFileWatcher.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"
#include "ofTrueTypeFont.h"

namespace {

using Glyphs = std::vector<ofTrueTypeFont::Glyph>;

ofTrueTypeFont loaded(const std::string& family, int size) {
    ofTrueTypeFont font;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failed load the caller gets an unloaded font.
    EXPECT_TRUE(font.load(family, size));
    return font;
}

// Glyph indices HarfBuzz gives for the text in the font file, in visual order.
std::vector<std::uint32_t> harfBuzzGlyphs(const std::string& path, int size, const std::string& text) {
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    FT_New_Face(lib, path.c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // The HarfBuzz font takes its own reference to the face, so the face lives until both
    // hb_font_destroy() and FT_Done_Face() have run.
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), static_cast<int>(text.size()), 0, -1);
    // Guesses one direction, script and language for the whole buffer, so this helper suits text
    // of a single script; mixed text would first have to be split into runs.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    std::vector<std::uint32_t> ids;
    for (unsigned int i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index and no longer a character. The array
        // belongs to the buffer, so the values are copied before it is destroyed.
        ids.push_back(info[i].codepoint);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ids;
}

// A cluster is the byte offset in the UTF-8 text a glyph came from. Listed in glyph order, the
// offsets show how the text was reordered: two-byte letters running right to left give 6, 4, 2, 0.
std::vector<std::size_t> clusters(const Glyphs& glyphs) {
    std::vector<std::size_t> out;
    for (const auto& g : glyphs) {
        out.push_back(g.cluster);
    }
    return out;
}

bool anyMissing(const Glyphs& glyphs) {
    return std::any_of(glyphs.begin(), glyphs.end(),
                       [](const ofTrueTypeFont::Glyph& g) { return g.glyphIndex == 0; });
}

// A TrueType file's bytes, and its tables' places.
struct FontBytes {
    std::vector<unsigned char> bytes;

    // Font files store numbers with the high byte first: the bytes 01 02 give 1 * 256 + 2 = 258. n
    // may be at most 4, the size of the result.
    static std::uint32_t be(const unsigned char* p, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v = v << 8 | p[i];
        }
        return v;
    }
    // Offset and length of the table `tag`; {0, 0} when the file has none.
    std::pair<std::size_t, std::size_t> table(const char* tag) const {
        // The table count is a two-byte number at byte 4. The directory follows at byte 12 with 16
        // bytes an entry, holding the tag first, the offset at 8 and the length at 12.
        const std::size_t count = be(&bytes[4], 2);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* entry = &bytes[12 + 16 * i];
            // Compares exactly four characters without looking for a terminator, so tag must have
            // at least four.
            if (std::equal(tag, tag + 4, entry)) {
                return {be(entry + 8, 4), be(entry + 12, 4)};
            }
        }
        return {0, 0};
    }
    // Where glyph `index`'s outline lies in the file, from 'loca'.
    std::pair<std::size_t, std::size_t> glyph(std::uint32_t index) const {
        // This field of 'head' tells whether 'loca' has four-byte offsets or two-byte ones.
        const bool longOffsets = be(&bytes[table("head").first + 50], 2) != 0;
        const std::size_t loca = table("loca").first;
        auto at = [&](std::uint32_t i) -> std::size_t {
            // Short entries hold half the offset, so a stored 150 means byte 300 of 'glyf'.
            return longOffsets ? be(&bytes[loca + 4 * i], 4) : 2 * be(&bytes[loca + 2 * i], 2);
        };
        // The length is the distance to the next entry. 'loca' has one entry more than there are
        // glyphs, so index + 1 works for the last one too; a glyph without an outline gets length
        // 0.
        return {table("glyf").first + at(index), at(index + 1) - at(index)};
    }
    // The stream closes when the function returns, so the file is complete before the caller opens
    // it. Removing the file is left to the caller.
    std::string save(const std::string& name) const {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

FontBytes readFont(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that does not open gives an empty vector, as
    // the iterator is at its end from the start.
    std::ifstream in(path, std::ios::binary);
    return FontBytes{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})};
}

} // namespace

// A font can be asked for by family, by generic name or by path, and a path that getFontPath()
// returned has to lead back to the same file.
TEST(ofTrueTypeFontTest, FamilyNamesAndTheDefaultResolveToInstalledFonts) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 24);
    EXPECT_NE(font.getFontPath().find("DejaVuSans.ttf"), std::string::npos) << font.getFontPath();
    EXPECT_EQ(font.getSize(), 24);
    EXPECT_GT(font.getAscenderHeight(), 15.f);
    // The descender is negative, being measured upwards from the baseline.
    EXPECT_LT(font.getDescenderHeight(), -3.f);
    // With an ascender of 22 and a descender of -6 the line height must be at least 28, less 1 for
    // rounding; otherwise lines would overlap.
    EXPECT_GE(font.getLineHeight(), font.getAscenderHeight() - font.getDescenderHeight() - 1.f);

    ofTrueTypeFont generic = loaded("serif", 24);
    // Which font "serif" means depends on the machine, so no name is expected.
    EXPECT_FALSE(generic.getFontPath().empty());
    ofTrueTypeFont byPath = loaded(font.getFontPath(), 24);
    EXPECT_EQ(byPath.getFontPath(), font.getFontPath());
}

// Measured one at a time the letters cannot kern, so their sum is the unkerned width. Together the
// pair has to be more than 1 px narrower, which rounding alone would not explain.
TEST(ofTrueTypeFontTest, KerningMakesAVNarrowerThanAPlusV) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 48);
    const float together = font.getStringAdvance("AV");
    const float apart = font.getStringAdvance("A") + font.getStringAdvance("V");
    EXPECT_LT(together, apart - 1.f);
    EXPECT_LT(font.stringWidth("AV"), font.stringWidth("A") + font.stringWidth("V"));
}

TEST(ofTrueTypeFontTest, ArabicIsShapedIntoJoiningFormsRightToLeft) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 32);
    const std::string word = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"; // salaam: seen, lam, alef, meem
    const Glyphs glyphs = font.getStringGlyphs(word);
    ASSERT_FALSE(glyphs.empty());
    ASSERT_FALSE(anyMissing(glyphs));
    // Glyph indices mean something only within one face, so comparing them with HarfBuzz's list
    // needs all glyphs to come from the same one.
    ASSERT_TRUE(
        std::all_of(glyphs.begin(), glyphs.end(), [&](const auto& g) { return g.face == glyphs[0].face; }));
    // Face 0 is the font itself and higher numbers are fallbacks, whose path is not asked for
    // here. A fallback therefore leaves the path empty and stops the test at the next line.
    const std::string facePath = glyphs[0].face == 0 ? font.getFontPath() : std::string();
    ASSERT_FALSE(facePath.empty()) << "the default font has Arabic";
    std::vector<std::uint32_t> ids;
    for (const auto& g : glyphs) {
        ids.push_back(g.glyphIndex);
    }
    EXPECT_EQ(ids, harfBuzzGlyphs(facePath, 32, word));
    // Not the isolated forms: the nominal glyph of each letter.
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, facePath.c_str(), 0, &face), 0);
    std::vector<std::uint32_t> isolated;
    for (char32_t c : {0x0645, 0x0627, 0x0644, 0x0633}) { // visual order: meem first
        // Looks characters up without shaping, which is what a renderer that mapped letters one by
        // one would draw.
        isolated.push_back(FT_Get_Char_Index(face, c));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    // Equal lists would mean the letters had been put in order but not joined.
    EXPECT_NE(ids, isolated);
    // Right to left: the first letter (byte 0) is drawn rightmost.
    EXPECT_EQ(glyphs.back().cluster, 0u);
}

TEST(ofTrueTypeFontTest, BidiOrdersHebrewRightToLeftAndKeepsNumbersLeftToRight) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 24);
    const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"; // 4 letters, 2 bytes each
    const Glyphs hebrew = font.getStringGlyphs(shalom);
    // The four letters start at bytes 0, 2, 4 and 6, and the last one is drawn leftmost.
    EXPECT_EQ(clusters(hebrew), (std::vector<std::size_t>{6, 4, 2, 0}));
    for (std::size_t i = 1; i < hebrew.size(); ++i) {
        // Rising x confirms that the list runs from left to right on the screen, which the cluster
        // orders in this test rely on.
        EXPECT_GT(hebrew[i].x, hebrew[i - 1].x);
    }

    // Hebrew, a number, Hebrew: the words swap places, the digits keep their order.
    const std::string mixed = shalom + " 123 " + shalom;
    const Glyphs line = font.getStringGlyphs(mixed);
    // Four letters, a space, three digits, a space and four letters make 13 glyphs.
    ASSERT_EQ(line.size(), 4 + 1 + 3 + 1 + 4u);
    // The first word takes bytes 0 to 7, the digits 9 to 11 and the second word 13 to 20, with
    // spaces at 8 and 12. From the left come the second word backwards (19 to 13), its space, the
    // digits forwards, the other space and the first word backwards.
    EXPECT_EQ(clusters(line), (std::vector<std::size_t>{19, 17, 15, 13, 12, 9, 10, 11, 8, 6, 4, 2, 0}));

    // In a Latin line, a number after a Hebrew word joins the right-to-left stretch as a
    // whole, its digits still left to right.
    const Glyphs latin = font.getStringGlyphs("ab " + shalom + " 42");
    // "ab " is bytes 0 to 2, the word 3 to 10, the space 11 and the digits 12 and 13. The Latin
    // part stays in front; the rest is mirrored, giving the digits, the space and then the word
    // from 9 down to 3.
    EXPECT_EQ(clusters(latin), (std::vector<std::size_t>{0, 1, 2, 12, 13, 11, 9, 7, 5, 3}));
}

TEST(ofTrueTypeFontTest, ComplexScriptsComeFromFallbackFontsShaped) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 32);
    struct Case {
        const char* name;
        std::string text;
        std::size_t codePoints;
    };
    const Case cases[] = {
        // ka + virama + ssa: one conjunct glyph, or fewer glyphs than characters.
        {"Devanagari conjunct", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", 3},
        // namaste: with a vowel sign before its consonant.
        {"Devanagari word", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", 6},
        // sawasdee
        {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Glyphs glyphs = font.getStringGlyphs(c.text);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_FALSE(anyMissing(glyphs));
        // Only a face other than 0 shows that a fallback was used; without one the text would come
        // out as missing glyphs.
        EXPECT_NE(glyphs[0].face, 0) << "DejaVu Sans lacks the script; a fallback draws it";
        EXPECT_GT(font.stringWidth(c.text), 10.f);
    }
    const Glyphs conjunct = font.getStringGlyphs(cases[0].text);
    // Three characters have to give fewer than three glyphs, so the virama was used up in joining
    // and not drawn as a separate mark.
    EXPECT_LT(conjunct.size(), 3u);
    // The vowel sign i (U+093F) is drawn before the consonant it follows.
    const Glyphs ki = font.getStringGlyphs("\xE0\xA4\x95\xE0\xA4\xBF");
    ASSERT_EQ(ki.size(), 2u);
    // The reordered pair forms one cluster, which takes the lowest offset in it. The first glyph
    // therefore reports 0, although the vowel sign's bytes begin at 3.
    EXPECT_EQ(ki[0].cluster, 0u);
    EXPECT_LT(ki[0].x + 1, ki[1].x + ki[1].advance);
}

TEST(ofTrueTypeFontTest, CombiningMarksAndLigaturesShape) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 32);
    // q + combining acute (no precomposed form): the mark sits over the q, not after it.
    const Glyphs marked = font.getStringGlyphs("q\xCC\x81");
    ASSERT_EQ(marked.size(), 2u);
    // The mark has to start more than 2 px before the place where a following letter would begin.
    EXPECT_LT(marked[1].x, marked[0].x + marked[0].advance - 2.f);
    // With an advance of 0 the mark does not push the next letter along.
    EXPECT_EQ(marked[1].advance, 0.f);
    // The accent adds between 3 and 12 px of height: less would mean that it vanished into the q,
    // more that it floats far off.
    EXPECT_LT(font.stringHeight("q\xCC\x81"), font.stringHeight("q") + 12.f);
    EXPECT_GT(font.stringHeight("q\xCC\x81"), font.stringHeight("q") + 3.f);
    // Serif's "fi" becomes one ligature glyph.
    ofTrueTypeFont serif = loaded("DejaVu Serif", 32);
    // Two characters in one glyph, so code that steps through glyphs must not expect one for each
    // character.
    EXPECT_EQ(serif.getStringGlyphs("fi").size(), 1u);
}

TEST(ofTrueTypeFontTest, ABoxOnlyWhenNoFontHasTheCharacter) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 32);
    EXPECT_TRUE(font.hasGlyph('A'));
    EXPECT_TRUE(font.hasGlyph(0x0915)); // from a fallback
    const char32_t nowhere = 0x10FFFD;  // private use, in no installed font
    // hasGlyph() asks the fallbacks as well, as U+0915 above shows, so false means that none of
    // them has the character either.
    EXPECT_FALSE(font.hasGlyph(nowhere));
    // These four bytes are U+10FFFD in UTF-8, the character asked for above.
    const Glyphs box = font.getStringGlyphs("\xF4\x8F\xBF\xBD");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].glyphIndex, 0u);
    // The box is taken from the font itself and not from a fallback that was tried, so it matches
    // the text around it.
    EXPECT_EQ(box[0].face, 0);
    // The box takes up room, so a missing character stays visible in the line.
    EXPECT_GT(font.stringWidth("\xF4\x8F\xBF\xBD"), 5.f);
}

TEST(ofTrueTypeFontTest, MeasuresFollowLinesAlignmentAndSpacing) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 20);
    // y grows downwards and 200 is the baseline, so the top of the box is a smaller number than
    // 200 and the bottom a larger one.
    const ofRectangle one = font.getStringBoundingBox("Hg", 100, 200);
    EXPECT_LT(one.y, 200 - 12.f);             // the H rises above the baseline
    EXPECT_GT(one.y + one.height, 200 + 2.f); // the g hangs below
    EXPECT_NEAR(one.x, 100, 3.f);

    const ofRectangle two = font.getStringBoundingBox("Hg\nHg", 100, 200);
    // Both lines hold the same letters, so the second makes the box taller by exactly one line
    // height.
    EXPECT_NEAR(two.height - one.height, font.getLineHeight(), 1.f);
    font.setLineHeight(50);
    // A single line's height does not depend on the line height, so the value measured before the
    // change still serves.
    EXPECT_NEAR(font.getStringBoundingBox("Hg\nHg", 100, 200).height - one.height, 50.f, 1.f);

    const float width = font.stringWidth("spacing");
    // The spacing is a factor with 1 as normal. The width need only pass 1.6 times the old one and
    // not 2, because the letters' own ink does not grow: 80 px has to become more than 128.
    font.setLetterSpacing(2.f);
    EXPECT_GT(font.stringWidth("spacing"), width * 1.6f);
    // Back to normal before the advance is measured below, or the alignment cases would use the
    // doubled spacing.
    font.setLetterSpacing(1.f);

    struct Case {
        ofTextAlignment alignment;
        float expectedLeft, expectedRight; // of the advance, against x
    };
    const float advance = font.getStringAdvance("Centred");
    for (const Case& c :
         {Case{OF_TEXT_ALIGN_LEFT, 0, advance}, Case{OF_TEXT_ALIGN_CENTER, -advance / 2, advance / 2},
          Case{OF_TEXT_ALIGN_RIGHT, -advance, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        font.setAlignment(c.alignment);
        const Glyphs glyphs = font.getStringGlyphs("Centred");
        // Glyph positions are relative to the x a string is drawn at. With an advance of 80,
        // centred text runs from -40 to 40 and right-aligned text from -80 to 0.
        EXPECT_NEAR(glyphs.front().x, c.expectedLeft, 0.01f);
        EXPECT_NEAR(glyphs.back().x + glyphs.back().advance, c.expectedRight, 0.01f);
        const ofRectangle box = font.getStringBoundingBox("Centred", 300, 100);
        // The box encloses ink and the expected edges are those of the advance, so they may differ
        // by the side bearings; 3 px covers that.
        EXPECT_NEAR(box.x, 300 + c.expectedLeft, 3.f);
        EXPECT_NEAR(box.x + box.width, 300 + c.expectedRight, 3.f);
    }
    // Each line of a block is aligned on its own.
    font.setAlignment(OF_TEXT_ALIGN_RIGHT);
    const Glyphs block = font.getStringGlyphs("a\nlonger");
    // The first glyph is the whole first line. Both lines end at 0 although their widths differ;
    // aligning the block as one would leave the short line's end elsewhere.
    EXPECT_NEAR(block[0].x + block[0].advance, 0.f, 0.01f);
    EXPECT_NEAR(block.back().x + block.back().advance, 0.f, 0.01f);
    // Text without ink still gives a box at the place asked for, with no size, so the position is
    // not lost.
    EXPECT_EQ(font.getStringBoundingBox("", 10, 20), ofRectangle(10, 20, 0, 0));
}

TEST(ofTrueTypeFontTest, OutlinesAreClosedContoursWhereTheGlyphsAre) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 100);
    const std::vector<ofTextOutline> outlines = font.getStringOutlines("Oi ");
    ASSERT_EQ(outlines.size(), 2u); // the space has no outline
    // Glyphs without an outline are left out, so an index into this list is not a glyph index;
    // cluster is what leads back to the text.
    EXPECT_EQ(outlines[0].cluster, 0u);
    EXPECT_EQ(outlines[0].getContours().size(), 2u); // the O's outer and inner rings
    EXPECT_EQ(outlines[1].getContours().size(), 2u); // the i's stem and dot
    EXPECT_EQ(outlines[0].commands.front().type, ofTextOutlineCommand::MOVE_TO);
    EXPECT_EQ(outlines[0].commands.back().type, ofTextOutlineCommand::CLOSE);
    for (const ofTextOutline& o : outlines) {
        for (const ofPolyline& contour : o.getContours()) {
            EXPECT_TRUE(contour.isClosed());
            ASSERT_GT(contour.size(), 2u);
            // The closed flag stands for the last edge. Repeating the first vertex as well would
            // add an edge of no length, which upsets normals and tessellation.
            EXPECT_NE(contour.getVertices().front(), contour.getVertices().back());
        }
    }
    // A contour left open stays open.
    ofTextOutline open;
    // One move and one line with no CLOSE after them; the move keeps its default target.
    open.commands.resize(2);
    open.commands[0].type = ofTextOutlineCommand::MOVE_TO;
    open.commands[1].type = ofTextOutlineCommand::LINE_TO;
    open.commands[1].to = ofVec2f(10, 0);
    ASSERT_EQ(open.getContours().size(), 1u);
    EXPECT_FALSE(open.getContours()[0].isClosed());
    // Inverted bounds, so the first vertex replaces all four.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const ofTextOutline& o : outlines) {
        for (const ofPolyline& contour : o.getContours(16)) {
            for (const ofVec3f& p : contour.getVertices()) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    }
    // Outlines and boxes share one coordinate system with y down, so the extremes of the vertices
    // must meet the box. The 2 px leave room for whole-pixel box edges and for curves turned into
    // straight pieces.
    const ofRectangle box = font.getStringBoundingBox("Oi ", 0, 0);
    EXPECT_NEAR(minX, box.x, 2.f);
    EXPECT_NEAR(maxX, box.x + box.width, 2.f);
    EXPECT_NEAR(minY, box.y, 2.f);
    EXPECT_NEAR(maxY, box.y + box.height, 2.f);
}

TEST(ofTrueTypeFontTest, PathsFollowTheOutlinesEitherWayUp) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 100);
    const std::vector<ofPath> down = font.getStringAsPoints("Oi");
    // The first flag turns y upwards and the second turns filling off; the call above shows that
    // the defaults are y down and filled.
    const std::vector<ofPath> up = font.getStringAsPoints("Oi", false, false);
    ASSERT_EQ(down.size(), 2u);
    ASSERT_EQ(up.size(), 2u);
    // Under the non-zero rule overlapping contours of a glyph stay solid, while a ring running the
    // other way, like the O's inner one, cuts a hole.
    EXPECT_EQ(down[0].getWindingMode(), OF_POLY_WINDING_NONZERO);
    EXPECT_TRUE(down[0].isFilled());
    EXPECT_FALSE(up[0].isFilled());
    ASSERT_EQ(down[0].getOutline().size(), 2u);
    ASSERT_EQ(up[0].getOutline().size(), 2u);
    EXPECT_FALSE(down[0].getTessellation().empty());
    const ofRectangle box = font.getStringBoundingBox("O", 0, 0);
    for (std::size_t c = 0; c < 2; ++c) {
        const auto& a = down[0].getOutline()[c].getVertices();
        const auto& b = up[0].getOutline()[c].getVertices();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].x, b[i].x);
            // Exact comparison is right here, as the two differ by a change of sign and no
            // rounding comes in.
            EXPECT_EQ(a[i].y, -b[i].y);
            EXPECT_GE(a[i].y, box.y - 2);
            EXPECT_LE(a[i].y, box.y + box.height + 2);
        }
    }
}

TEST(ofTrueTypeFontTest, BadFontsAndSizesAreReportedWithoutCrashing) {
    const std::string corrupt = ::testing::TempDir() + "ofTrueTypeFontTest-corrupt.ttf";
    {
        std::ofstream out(corrupt, std::ios::binary);
        out << "\x00\x01\x00\x00 this is not a font at all, only some bytes" << std::string(2000, 'x');
    }
    struct Case {
        const char* name;
        std::string font;
        int size;
        // Whether load() still succeeds: an unknown family falls back to the default font and a
        // huge size is cut down, so both give a warning and a usable font. The other cases give an
        // error and no font.
        bool loads;
        std::string logged;
    };
    const Case cases[] = {
        {"missing file", "no-such-font.ttf", 20, false,
         "[ error ] ofTrueTypeFont: load(): no font file \"no-such-font.ttf\""},
        {"unknown family", "No Such Family Anywhere", 20, true,
         "[warning] ofTrueTypeFont: load(): no installed font of the family \"No Such Family Anywhere\"; "
         "using the "
         "default font"},
        {"corrupt file", corrupt, 20, false, "is not a font FreeType can read"},
        {"size zero", "DejaVu Sans", 0, false, "[ error ] ofTrueTypeFont: load(): size 0 px is not a size"},
        {"negative size", "DejaVu Sans", -12, false, "load(): size -12 px is not a size"},
        {"huge size", "DejaVu Sans", 100000, true,
         "[warning] ofTrueTypeFont: load(): size 100000 px is larger than 512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the count of one line belongs to this load alone.
        ofTestLogCapture log(OF_LOG_WARNING);
        ofTrueTypeFont font;
        EXPECT_EQ(font.load(c.font, c.size), c.loads);
        EXPECT_EQ(font.isLoaded(), c.loads);
        // Counted before the measuring and drawing below, which may log more for a font that did
        // not load.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        // Measuring and drawing what did not load reports it and does nothing else.
        EXPECT_GE(font.stringWidth("text"), 0.f);
        font.drawString("text", 10, 10);
        if (c.loads) {
            EXPECT_GT(font.stringWidth("text"), 10.f);
            // Both cases that load end up with the default font's file, the unknown family through
            // its fallback.
            EXPECT_NE(font.getFontPath().find("DejaVuSans.ttf"), std::string::npos);
        }
    }
    std::remove(corrupt.c_str());
    ofTrueTypeFont memory;
    ofTestLogCapture log(OF_LOG_WARNING);
    EXPECT_FALSE(memory.loadFromMemory("abc", 3, 12));
    // Checked before the next load, whose size warning lands in the same capture.
    EXPECT_EQ(log.size(), 1u);
    ofTrueTypeFont huge = loaded("DejaVu Sans", 100000);
    // The size kept is the limit and not the one asked for, so layout code reading getSize() gets
    // the size really used.
    EXPECT_EQ(huge.getSize(), ofTrueTypeFont::maxSize);
}

// FreeType opens a font whose glyph table is damaged; the font must not then load silently
// and draw nothing.
TEST(ofTrueTypeFontTest, DamagedGlyphTablesAreReportedNeverSilent) {
    const std::string original = loaded("DejaVu Sans", 20).getFontPath();
    const FontBytes font = readFont(original);
    // Without a 'glyf' table there would be nothing to damage and the cases below would test an
    // intact font.
    ASSERT_GT(font.table("glyf").second, 0u);
    struct Case {
        const char* name;
        unsigned char fill;
        std::string logged;
    };
    // The two fills fail in different ways. Bytes of 0xFF make a glyph that FreeType refuses with
    // an error, while zeros read as a glyph with no contours, which loads without complaint and
    // has to be noticed by its missing outline.
    const Case cases[] = {
        {"garbage", 0xFF, "does not load (FreeType error"},
        {"zeroed", 0x00, "has no outline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy, so each case damages an intact font.
        FontBytes damaged = font;
        const auto glyf = damaged.table("glyf");
        // Only the glyph data is overwritten. The directory and the other tables stay intact, so
        // FreeType still opens the file and the damage shows first when a glyph is loaded.
        std::fill(damaged.bytes.begin() + glyf.first, damaged.bytes.begin() + glyf.first + glyf.second,
                  c.fill);
        const std::string path = damaged.save(std::string("damaged-") + c.name + ".ttf");
        ofTestLogCapture log(OF_LOG_WARNING);
        ofTrueTypeFont fromFile;
        EXPECT_FALSE(fromFile.load(path, 20));
        ofTrueTypeFont fromMemory;
        EXPECT_FALSE(fromMemory.loadFromMemory(damaged.bytes.data(), damaged.bytes.size(), 20));
        // One message for each of the two loads, in the order they were made; the checks below
        // rely on that order.
        ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log.lines());
        EXPECT_NE(log.lines()[0].find("load(): the glyph table of \"" + path + "\" is damaged: glyph "),
                  std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        EXPECT_NE(
            log.lines()[1].find("loadFromMemory(): the glyph table of the font data in memory is damaged"),
            std::string::npos)
            << log.lines()[1];
        std::remove(path.c_str());
    }

    // One glyph the check at load does not look at: left out when used, said once.
    const std::uint32_t w = harfBuzzGlyphs(original, 20, "W").at(0);
    FontBytes oneBad = font;
    const auto at = oneBad.glyph(w);
    // A length of 0 would leave the fill below without effect.
    ASSERT_GT(at.second, 0u);
    std::fill(oneBad.bytes.begin() + at.first, oneBad.bytes.begin() + at.first + at.second, 0xFF);
    const std::string path = oneBad.save("damaged-one.ttf");
    ofTestLogCapture log(OF_LOG_WARNING);
    ofTrueTypeFont partly;
    ASSERT_TRUE(partly.load(path, 20));
    // Loading stays silent because the check at load does not reach this glyph, so the error can
    // first appear when the glyph is used.
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    // Both W's are dropped and the o remains.
    EXPECT_EQ(partly.getStringOutlines("WoW").size(), 1u);
    // Uses the bad glyph again by another way; the count of one below shows that the message is
    // not repeated.
    partly.getStringBoundingBox("WW", 0, 0);
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log.lines());
    // Comparing the position with 0 ties the text to the start of the line, so the level and the
    // class name are checked too.
    EXPECT_EQ(log.lines()[0].find("[ error ] ofTrueTypeFont: glyph " + std::to_string(w) + " of \"" + path +
                                  "\" does not load (FreeType error "),
              0u)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("): its glyph table is damaged; such glyphs are left out"),
              std::string::npos);
    std::remove(path.c_str());
}

TEST(ofTrueTypeFontTest, EmptyNamesAndAbsurdLineHeightsAreRefused) {
    {
        ofTestLogCapture log(OF_LOG_WARNING);
        ofTrueTypeFont font;
        EXPECT_FALSE(font.load("", 20));
        EXPECT_FALSE(font.isLoaded());
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "[ error ] ofTrueTypeFont: load(): no font file or family given (an empty "
                                   "name; \"sans-serif\" names the default font); the font is not loaded"});
    }
    ofTrueTypeFont font = loaded("DejaVu Sans", 20);
    const float original = font.getLineHeight();
    // NaN is the awkward one: every ordered comparison with it is false, so a range check has to
    // be written to accept good values and not merely to reject bad ones.
    const float cases[] = {1e30f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -10.f, ofTrueTypeFont::maxLineHeight * 2};
    for (const float height : cases) {
        SCOPED_TRACE(height);
        ofTestLogCapture log(OF_LOG_WARNING);
        font.setLineHeight(height);
        // A refused value leaves the old height in force; it is not clamped to the nearest limit.
        EXPECT_EQ(font.getLineHeight(), original);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.lines()[0].find("setLineHeight(): "), std::string::npos);
        EXPECT_NE(log.lines()[0].find(" px is not a line height (0 to 65536 px); kept "), std::string::npos)
            << log.lines()[0];
    }
    // The largest one taken: many lines of it make an image too tall, said in pixels.
    font.setLineHeight(ofTrueTypeFont::maxLineHeight);
    EXPECT_EQ(font.getLineHeight(), ofTrueTypeFont::maxLineHeight);
    std::string lines;
    // 40000 lines of 65536 px come to 2621440000 px, more than a 32-bit int can hold, so the size
    // has to be checked before it is narrowed.
    for (int i = 0; i < 40000; ++i) {
        lines += "x\n";
    }
    ofTestLogCapture log(OF_LOG_WARNING);
    EXPECT_TRUE(font.getStringPixels(lines).getWidth() == 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("getStringPixels(): the text's image would be "), std::string::npos)
        << log.lines()[0];
    // That number is the lowest 64-bit integer, a usual result of converting a float that does not
    // fit. The message has to state the real size instead.
    EXPECT_EQ(log.lines()[0].find("-9223372036854775808"), std::string::npos) << log.lines()[0];
}

TEST(ofTrueTypeFontTest, InvalidUtf8ShowsReplacementCharactersAndLongTextsShape) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 16);
    ofTestLogCapture log(OF_LOG_WARNING);
    // 0xFF and 0xC0 can never occur in valid UTF-8. Each becomes a replacement character of its
    // own, so the string gives four glyphs: a, two replacements and z.
    const Glyphs bad = font.getStringGlyphs("a\xFF\xC0z");
    // Both bad bytes are counted in one message, so a long broken text does not flood the log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("2 byte(s) of the text are not valid UTF-8; shown as U+FFFD"),
              std::string::npos)
        << log.lines()[0];
    const Glyphs replacement = font.getStringGlyphs("\xEF\xBF\xBD");
    ASSERT_EQ(bad.size(), 4u);
    ASSERT_EQ(replacement.size(), 1u);
    EXPECT_EQ(bad[1].glyphIndex, replacement[0].glyphIndex);
    EXPECT_EQ(bad[2].glyphIndex, replacement[0].glyphIndex);
    EXPECT_EQ(log.size(), 1u) << "a well-formed U+FFFD is no error";

    // One megabyte over 1 000 lines.
    std::string big;
    // Each round adds 1024 bytes, so the loop stops at exactly 1048576 bytes: 1024 lines of 1023
    // letters.
    while (big.size() < (1u << 20)) {
        big += std::string(1023, 'w') + "\n";
    }
    const ofRectangle box = font.getStringBoundingBox(big, 0, 0);
    EXPECT_GT(box.width, 1000 * 10.f);
    EXPECT_GT(box.height, 1000 * font.getLineHeight() - 20.f);
    const std::size_t lines = big.size() / 1024;
    // Newlines give no glyph: 1048576 bytes less 1024 newlines leave 1047552.
    EXPECT_EQ(font.getStringGlyphs(big).size(), big.size() - lines);
}

TEST(ofTrueTypeFontTest, StringImagesReportWhatTheyCannotMake) {
    ofTrueTypeFont font = loaded("DejaVu Sans", 20);
    ofTrueTypeFont huge = loaded("DejaVu Sans", 512);
    ofTrueTypeFont none;
    // The limit is shared by the whole process, so it is kept here and put back after each call.
    const std::size_t byteLimit = ofGetMaxPixelBytes();
    struct Case {
        const char* name;
        const ofTrueTypeFont& font;
        std::string text;
        std::size_t maxBytes;
        std::string logged;
    };
    // Empty, blank, too wide and too large texts have to be told apart by their messages. Forty
    // W's pass 16384 px once each is wider than about 410 px, which they are at size 512; a limit
    // of 64 bytes holds just 16 pixels of 4 channels.
    const Case cases[] = {
        {"empty", font, "", byteLimit, "[warning] ofTrueTypeFont: getStringPixels(): the text is empty"},
        {"blank", font, "  \t\n ", byteLimit, "getStringPixels(): \"  \t\n \" lights no pixel"},
        {"no font", none, "text", byteLimit, "[ error ] ofTrueTypeFont: getStringPixels(): no font loaded"},
        {"too wide", huge, std::string(40, 'W'), byteLimit, "more than 16384 a side; no image made"},
        {"over the byte limit", font, "bytes", 64, "needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofSetMaxPixelBytes(c.maxBytes);
        ofTestLogCapture log(OF_LOG_WARNING);
        EXPECT_FALSE(c.font.getStringPixels(c.text).isAllocated());
        // Restored before the assertions, because a fatal one leaves the test and would keep the
        // small limit for those that follow.
        ofSetMaxPixelBytes(byteLimit);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    }
    // White over the text's box; a texture needs a GL context, which is reported.
    const ofPixels pixels = font.getStringPixels("Ag");
    const ofRectangle box = font.getStringBoundingBox("Ag", 0, 0);
    EXPECT_EQ(pixels.getWidth(), static_cast<int>(box.width));
    EXPECT_EQ(pixels.getHeight(), static_cast<int>(box.height));
    // Even the corner, which may have no coverage, is white; the letters are carried by alpha
    // alone.
    EXPECT_EQ(pixels.getColor(0, 0).r, 255);
    ofTestLogCapture log(OF_LOG_WARNING);
    EXPECT_FALSE(font.getStringTexture("Ag").isAllocated());
    ASSERT_FALSE(log.lines().empty());
    // The last line is taken because the failed texture may log messages of its own first.
    EXPECT_NE(log.lines().back().find("getStringTexture(): no texture could hold the"), std::string::npos)
        << log.lines().back();
}

// In live mode a font loaded from a file follows the file, keeping the spacing the sketch set; a
// file that no longer opens keeps the face it replaced.
TEST(ofTrueTypeFontTest, LiveModeReloadsAFontFileAndKeepsTheFaceWhenTheFileBreaks) {
    ofTrueTypeFont sans;
    ofTrueTypeFont mono;
    ASSERT_TRUE(sans.load("DejaVu Sans", 24));
    ASSERT_TRUE(mono.load("DejaVu Sans Mono", 24));
    // With one file for both names, the replacement below would change nothing that could be
    // measured.
    ASSERT_NE(sans.getFontPath(), mono.getFontPath());
    ofTestFolder folder;
    const std::string path = folder / "face.ttf";
    const auto replace = [&](const std::string& from) {
        // The copy is made beside the target and then renamed over it, so the path never holds a
        // half-written font.
        std::filesystem::copy_file(from, path + ".new");
        std::filesystem::rename(path + ".new", path);
    };
    replace(sans.getFontPath());
    // Switched on after the two source fonts were loaded and before the font under test, which is
    // the one meant to follow its file.
    of::priv::setReloadLoadedFiles(true);
    struct EndLive {
        // A destructor resets the process-wide switch even when a fatal assertion ends the test
        // early.
        ~EndLive() { of::priv::setReloadLoadedFiles(false); }
    } endLive;
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load(path, 24));
    // Set on the font and not stored in the file, so a reload has to carry it over; it is checked
    // after the poll.
    font.setLetterSpacing(1.5f);
    const float sansWidth = font.stringWidth("iiii");

    replace(mono.getFontPath());
    // Replacing the file must not alter a font in the middle of a frame; the change waits for the
    // poll.
    EXPECT_EQ(font.stringWidth("iiii"), sansWidth) << "reloaded before the frame loop's poll";
    // Stands in for the frame loop, which does not run here.
    of::priv::pollFileWatches();
    const float monoWidth = font.stringWidth("iiii");
    EXPECT_GT(monoWidth, sansWidth) << "a monospaced i is wider";
    EXPECT_EQ(font.getLetterSpacing(), 1.5f);
    EXPECT_EQ(font.getFontPath(), path);

    ofTestLogCapture log;
    // The temporary stream empties the file, writes and closes at the end of the statement, so the
    // poll finds the broken file complete.
    std::ofstream(path) << "not a font";
    of::priv::pollFileWatches();
    EXPECT_TRUE(font.isLoaded());
    // The width is still that of the monospaced face: the last one that loaded is kept, not the
    // first.
    EXPECT_EQ(font.stringWidth("iiii"), monoWidth);
    bool told = false;
    for (const std::string& line : log.lines()) {
        // Other lines may be logged as well, so the message is searched for among all of them and
        // not expected at a fixed place.
        told = told || line.find("no longer loads, the font stays") != std::string::npos;
    }
    EXPECT_TRUE(told) << ::testing::PrintToString(log.lines());
}
