#pragma once

// UTF-8 as text reaches the runtime: decoding one code point at a time, and
// mending text that is not well formed.

#include <cstddef>
#include <string>

namespace of {
namespace priv {

constexpr char32_t replacementCharacter = 0xFFFD;

// Decodes one code point at text[i] (i < text.size()) and moves i past it; a byte that does
// not start a well-formed sequence (overlong, surrogate, beyond U+10FFFF, cut short) is
// U+FFFD alone, and i moves past that byte only.
char32_t decodeUtf8(const std::string& text, std::size_t& i);

// The text with every such byte replaced by U+FFFD; `replaced` counts them.
std::string sanitizeUtf8(const std::string& text, std::size_t& replaced);

} // namespace priv
} // namespace of
