/*
 * Decodes byte strings with decodeUtf8 and compares the code points with a table of boundary
 * cases. decodeAll drives the decoder through a whole string, relying on it to move the index
 * forward on each call.
 */
#include "ofUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u32string decodeAll(const std::string& text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t before = i;
        out += of::priv::decodeUtf8(text, i);
        // Without this check, a decoder that leaves the index in place would loop for ever and
        // keep growing the output.
        if (i <= before) {
            ADD_FAILURE() << "no progress at byte " << before;
            break;
        }
    }
    return out;
}

constexpr char32_t bad = of::priv::replacementCharacter;

} // namespace

// Both ends of every length, the surrogate halves on either side, overlong forms just below
// each length and the first code points past the last: a refused byte is U+FFFD alone.
TEST(ofUtf8Test, DecodesTheBoundariesOfEveryLengthAndRefusesSurrogates) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string decoded;
    };
    // ED A0 80 would combine to D000 + 800 = D800, a surrogate, so its three bytes give three
    // replacements. The NUL case passes a length because a plain literal would end at once. The
    // split literals stop a hex escape from taking the following letter as another digit. In the
    // cut-short case that letter must survive as itself.
    const Case cases[] = {
        {"U+0000", std::string("\0", 1), std::u32string(1, U'\0')},
        {"U+007F", "\x7F", U"\U0000007F"},
        {"U+0080", "\xC2\x80", U"\U00000080"},
        {"U+07FF", "\xDF\xBF", U"\U000007FF"},
        {"overlong U+007F", "\xC1\xBF", {bad, bad}},
        {"U+0800", "\xE0\xA0\x80", U"\U00000800"},
        {"overlong U+07FF", "\xE0\x9F\xBF", {bad, bad, bad}},
        {"U+D7FF", "\xED\x9F\xBF", U"\U0000D7FF"},
        {"U+D800", "\xED\xA0\x80", {bad, bad, bad}},
        {"U+DBFF", "\xED\xAF\xBF", {bad, bad, bad}},
        {"U+DC00", "\xED\xB0\x80", {bad, bad, bad}},
        {"U+DFFF", "\xED\xBF\xBF", {bad, bad, bad}},
        {"U+E000", "\xEE\x80\x80", U"\U0000E000"},
        {"U+FFFF", "\xEF\xBF\xBF", U"\U0000FFFF"},
        {"U+10000", "\xF0\x90\x80\x80", U"\U00010000"},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", {bad, bad, bad, bad}},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"U+110000", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
        {"lead F8", "\xF8\x88\x80\x80\x80", {bad, bad, bad, bad, bad}},
        {"cut short",
         "\xE2\x82"
         "a",
         {bad, bad, U'a'}},
        {"cut short at the end", "\xF0\x9F\x98", {bad, bad, bad}},
        {"lone continuation",
         "a\x80"
         "b",
         {U'a', bad, U'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeAll(c.bytes), c.decoded);
    }
}
