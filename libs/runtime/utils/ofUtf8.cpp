/*
 * Decodes UTF-8 strictly and repairs text that breaks its rules. decodeUtf8() takes the length
 * from the lead byte, adds six bits per continuation byte and then checks the value; a refusal
 * advances the index by one byte, so decoding resumes at the very next one. sanitizeUtf8() copies
 * accepted sequences unchanged and substitutes the refused bytes.
 */
#include "ofUtf8.h"

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

constexpr const char* replacementBytes = "\xEF\xBF\xBD";

} // namespace

char32_t of::priv::decodeUtf8(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return replacementCharacter;
    }
    // Tested before the loop, which would otherwise read past the end of the text.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return replacementCharacter;
    }
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(byte(i + static_cast<std::size_t>(k)))) {
            ++i;
            return replacementCharacter;
        }
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    // `minimum` catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++i;
        return replacementCharacter;
    }
    i += static_cast<std::size_t>(length);
    return codePoint;
}

std::string of::priv::sanitizeUtf8(const std::string& text, std::size_t& replaced) {
    replaced = 0;
    std::string result;
    // A starting size only, since each refused byte grows from one byte to three.
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t codePoint = decodeUtf8(text, i);
        // A well-formed U+FFFD takes three bytes; a refused byte takes one.
        if (codePoint == replacementCharacter && i - start == 1) {
            ++replaced;
            result += replacementBytes;
        } else {
            result.append(text, start, i - start);
        }
    }
    return result;
}
