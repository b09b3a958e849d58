// Font loading and shaping under the fuzzer. The first byte picks the mode and the size:
// an even byte shapes the rest as text in the default font; an odd one takes the next two
// bytes as the length of a text, then the text, then font file bytes to load and shape it in.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofLog.h"
#include "ofTrueTypeFont.h"

namespace {

// Outlines of a long text are slow under the sanitizers without being more telling: a few
// glyphs reach every outline path.
constexpr std::size_t kOutlineBytes = 48;

void exercise(const ofTrueTypeFont& font, const std::string& text) {
    font.getStringBoundingBox(text, 3, 7);
    font.getStringAdvance(text);
    for (const ofTextOutline& outline : font.getStringOutlines(text.substr(0, kOutlineBytes))) {
        outline.getContours(3);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_LOG_FATAL_ERROR), true);
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    const int pixels = 1 + data[0] % 64;
    if ((data[0] & 1) == 0) {
        static ofTrueTypeFont defaultFont;
        if (!defaultFont.isLoaded() && !defaultFont.load("DejaVu Sans", 16)) {
            return 0;
        }
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        defaultFont.setAlignment(static_cast<ofTextAlignment>(data[0] / 2 % 3));
        exercise(defaultFont, text);
        return 0;
    }
    if (size < 3) {
        return 0;
    }
    const std::size_t length = std::min<std::size_t>(size - 3, data[1] | (data[2] << 8));
    const std::string text(reinterpret_cast<const char*>(data + 3), length);
    ofTrueTypeFont font;
    if (font.loadFromMemory(data + 3 + length, size - 3 - length, pixels, (data[0] & 2) != 0)) {
        exercise(font, text);
    }
    return 0;
}
