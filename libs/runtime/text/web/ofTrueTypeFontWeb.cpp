// Outline fonts in the browser build: the font libraries (FreeType, HarfBuzz, FriBidi,
// Fontconfig) have no build for the browser here, so a font never loads. Loading logs an
// error once; an unloaded font measures as empty and draws nothing, as on the desktop.
#include <algorithm>

#include "ofLog.h"
#include "ofTrueTypeFont.h"

namespace of {
namespace priv {
// Empty because no font library backs it here. It is defined ahead of the defaulted special
// members below, so the type is complete at any point where they might have to destroy one.
class FontEngine {};
} // namespace priv
} // namespace of

namespace {

const char* const moduleName = "ofTrueTypeFont";

// The flag is shared by both load functions. After load("a.ttf") has logged, a later
// loadFromMemory() logs nothing, and both still return false. The result is constant so that
// callers can return it directly.
bool logNoFonts(const std::string& what) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        ofLogError(moduleName) << "load(): \"" << what
                               << "\": outline fonts are not available in the browser build, nothing loaded;"
                                  " ofDrawBitmapString draws text there";
    }
    return false;
}

// getFontPath() returns a reference, so the empty string needs static lifetime; a local would
// dangle.
const std::string noPath;

} // namespace

ofTrueTypeFont::ofTrueTypeFont() = default;
ofTrueTypeFont::~ofTrueTypeFont() = default;
ofTrueTypeFont::ofTrueTypeFont(ofTrueTypeFont&&) noexcept = default;
ofTrueTypeFont& ofTrueTypeFont::operator=(ofTrueTypeFont&&) noexcept = default;

// Size and antialiasing flag are ignored, and no state changes on failure.
bool ofTrueTypeFont::load(const std::string& fileOrFamily, int, bool) {
    return logNoFonts(fileOrFamily);
}

bool ofTrueTypeFont::loadFromMemory(const void*, std::size_t, int, bool) {
    // Raw data has no name to report, so this text takes its place in the message.
    return logNoFonts("(memory)");
}

bool ofTrueTypeFont::isLoaded() const {
    return false;
}

const std::string& ofTrueTypeFont::getFontPath() const {
    return noPath;
}

int ofTrueTypeFont::getSize() const {
    return 0;
}

bool ofTrueTypeFont::isAntiAliased() const {
    return false;
}

float ofTrueTypeFont::getAscenderHeight() const {
    return 0.f;
}

float ofTrueTypeFont::getDescenderHeight() const {
    return 0.f;
}

float ofTrueTypeFont::getLineHeight() const {
    return 0.f;
}

// The value is dropped: getLineHeight() still answers 0 afterwards.
void ofTrueTypeFont::setLineHeight(float) {}

// Stays 1 whatever setLetterSpacing() was given.
float ofTrueTypeFont::getLetterSpacing() const {
    return 1.f;
}

void ofTrueTypeFont::setLetterSpacing(float) {}

ofTextAlignment ofTrueTypeFont::getAlignment() const {
    return OF_TEXT_ALIGN_LEFT;
}

void ofTrueTypeFont::setAlignment(ofTextAlignment) {}

// Only the size is empty; the position is kept, so asking at (10, 20) gives the rectangle (10, 20,
// 0, 0).
ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string&, float x, float y) const {
    return ofRectangle(x, y, 0.f, 0.f);
}

float ofTrueTypeFont::stringWidth(const std::string&) const {
    return 0.f;
}

float ofTrueTypeFont::stringHeight(const std::string&) const {
    return 0.f;
}

float ofTrueTypeFont::getStringAdvance(const std::string&) const {
    return 0.f;
}

// Callers that loop over the result simply run zero times.
std::vector<ofTrueTypeFont::Glyph> ofTrueTypeFont::getStringGlyphs(const std::string&) const {
    return {};
}

bool ofTrueTypeFont::hasGlyph(char32_t) const {
    return false;
}

void ofTrueTypeFont::drawString(const std::string&, float, float) const {}
void ofTrueTypeFont::drawString(const ofBaseRenderer&, const std::string&, float, float) const {}

std::vector<ofTextOutline> ofTrueTypeFont::getStringOutlines(const std::string&) const {
    return {};
}

std::size_t ofTrueTypeFont::getAtlasPageCount() const {
    return 0;
}

void ofDrawTrueTypeString(const ofBaseRenderer&, const ofTrueTypeFont&, const std::string&, float, float) {}

// No font library was started, so there is nothing to release.
void of::priv::shutdownTrueType() {}
