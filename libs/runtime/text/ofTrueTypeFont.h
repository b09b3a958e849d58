#pragma once

// Outline fonts: loaded from a file or by family name, shaped (kerning, ligatures, marks,
// complex scripts), ordered by the bidirectional algorithm, rasterised into a glyph atlas
// that grows a page at a time, measured and drawn in the current colour and matrix.
// Glyphs the font lacks come from a fallback font of the system; a box is drawn only
// when no installed font has them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ofFileWatcher.h"
#include "ofPath.h"
#include "ofPixels.h"
#include "ofRectangle.h"
#include "ofTextOutline.h"
#include "ofTexture.h"

class ofBaseRenderer;

enum ofTextAlignment : int { OF_TEXT_ALIGN_LEFT = 0, OF_TEXT_ALIGN_CENTER = 1, OF_TEXT_ALIGN_RIGHT = 2 };

namespace of {
namespace priv {
class FontEngine;
}
} // namespace of

class ofTrueTypeFont {
public:
    // Sizes above this are drawn at this size (pixels of the em).
    static constexpr int maxSize = 512;
    // The largest line height setLineHeight takes, in pixels.
    static constexpr float maxLineHeight = 65536.f;

    // One shaped glyph of a laid-out string, in visual order along its line.
    struct Glyph {
        std::uint32_t glyphIndex = 0; // in its face
        int face = 0;                 // 0: the loaded font; others: fallbacks
        std::size_t cluster = 0;      // byte offset of its first character in the text
        float x = 0.f;                // pen position of its origin, from the text's origin
        float y = 0.f;                // baseline, y down
        float advance = 0.f;
        int line = 0;
    };

    ofTrueTypeFont();
    ~ofTrueTypeFont();
    ofTrueTypeFont(ofTrueTypeFont&&) noexcept;
    ofTrueTypeFont& operator=(ofTrueTypeFont&&) noexcept;
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // A font file (relative paths are taken in the data folder) or a family name such as
    // "DejaVu Sans" or "sans-serif"; `size` is the em in pixels. An unknown family loads
    // the default font with a warning; an empty name, a missing or corrupt file (a glyph
    // table that does not read included) or a size <= 0 is an error and leaves the font
    // unloaded. A glyph that fails later is left out with one error entry for the font.
    bool load(const std::string& fileOrFamily, int size, bool antialiased = true);
    bool loadFromMemory(const void* data, std::size_t bytes, int size, bool antialiased = true);
    bool isLoaded() const;
    // The file the font was loaded from, empty when loaded from memory.
    const std::string& getFontPath() const;
    int getSize() const;
    bool isAntiAliased() const;

    // Pixels, y down from the baseline: the ascender is positive, the descender negative.
    float getAscenderHeight() const;
    float getDescenderHeight() const;
    // Distance between baselines; defaults to the font's own. A value that is not
    // finite, negative or above maxLineHeight is an error entry and keeps the old one.
    float getLineHeight() const;
    void setLineHeight(float pixels);
    // Multiplies every glyph advance; 1 is the font's spacing.
    float getLetterSpacing() const;
    void setLetterSpacing(float factor);
    // How each line lies against the x given to drawString and getStringBoundingBox:
    // starting, centred or ending there.
    ofTextAlignment getAlignment() const;
    void setAlignment(ofTextAlignment alignment);

    // The box of the pixels that drawing the text at (x, y) lights, baseline at y.
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y) const;
    float stringWidth(const std::string& text) const;
    float stringHeight(const std::string& text) const;
    // The pen's travel along the longest line (advances, kerning, spacing).
    float getStringAdvance(const std::string& text) const;
    // The shaped glyphs of the text as drawn at the origin.
    std::vector<Glyph> getStringGlyphs(const std::string& text) const;
    bool hasGlyph(char32_t codePoint) const;

    // Baseline at y, "\n" starts a new line; current colour and matrix. One draw call per
    // atlas page the text's glyphs lie on.
    void drawString(const std::string& text, float x, float y) const;
    void drawString(const ofBaseRenderer& renderer, const std::string& text, float x, float y) const;

    // The text made into an image once, for labels that do not change, masks or saving:
    // white, the coverage drawString lays down as alpha, covering exactly
    // getStringBoundingBox(text, 0, 0). Drawn at that box's corner (plus x, y) in the current
    // colour with alpha blending, it looks as drawString(text, x, y) does. Empty, with an
    // entry in the log, for text that lights no pixel, no font, or an image beyond
    // maxStringImageSide a side or the pixel byte limit (ofGetMaxPixelBytes).
    static constexpr int maxStringImageSide = 16384;
    ofPixels getStringPixels(const std::string& text) const;
    // The same image in an RGBA texture; needs the GL context, and the image within its
    // texture size limit.
    ofTexture getStringTexture(const std::string& text) const;

    // Glyph outlines in pixels, y down, placed as drawString would place them at (0, 0).
    std::vector<ofTextOutline> getStringOutlines(const std::string& text) const;
    // The same as paths, one per glyph, filled with the non-zero rule; `vflip` false turns
    // them y up (the font's own sense), `filled` false gives outlines only. They draw in the
    // current colour until given their own: setFillColor, setStrokeColor or setColor on a
    // path turns its shape colours on.
    std::vector<ofPath> getStringAsPoints(const std::string& text, bool vflip = true,
                                          bool filled = true) const;
    // The glyphs' shapes through the path tessellator, in the current colour and matrix.
    void drawStringAsShapes(const std::string& text, float x, float y) const;

    // Atlas pages made so far (each one texture).
    std::size_t getAtlasPageCount() const;

private:
    void reloadFromFile(const std::string& file, int size, bool antialiased);

    std::unique_ptr<of::priv::FontEngine> engine;
    // In live mode, the font file of the last load() from the data folder, read again on change.
    of::priv::ofFileWatchHandle reloadWatch;
};

// Draws through the given renderer; the renderer's drawString(font, text, x, y) entry.
void ofDrawTrueTypeString(const ofBaseRenderer& renderer, const ofTrueTypeFont& font, const std::string& text,
                          float x, float y);

namespace of {
namespace priv {
// Lets go of the process's font library; fonts still alive keep it until they go.
void shutdownTrueType();
} // namespace priv
} // namespace of
