#pragma once

// Splitting, joining, trimming, searching and converting text. Text is UTF-8: case changes,
// lengths and substrings count code points, and a byte that starts no well-formed sequence
// counts as one character of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Pieces of `text` between the delimiters. An empty delimiter splits into characters (code
// points). With trim, each piece loses its leading and trailing white space; with
// ignoreEmpty, empty pieces (after trimming) are dropped.
std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiter,
                                       bool ignoreEmpty = false, bool trim = false);
std::string ofJoinString(const std::vector<std::string>& pieces, const std::string& delimiter);

// White space is the ASCII blanks: space, tab, newline, vertical tab, form feed, carriage return.
std::string ofTrim(const std::string& text);
std::string ofTrimFront(const std::string& text);
std::string ofTrimBack(const std::string& text);

// Case by Unicode's simple mappings (a code point to one code point): "ÉCOLE" <-> "école".
std::string ofToLower(const std::string& text);
std::string ofToUpper(const std::string& text);

// Every occurrence of `search`, left to right, without rescanning what was put in; an empty
// `search` leaves the text as it is.
void ofStringReplace(std::string& text, const std::string& search, const std::string& replacement);
bool ofIsStringInString(const std::string& haystack, const std::string& needle);
// Occurrences that do not overlap; 0 for an empty needle.
std::size_t ofStringTimesInString(const std::string& haystack, const std::string& needle);

namespace of {
namespace priv {
std::string hexOfBytes(const unsigned char* bytes, std::size_t count);
std::string binaryOfBytes(const unsigned char* bytes, std::size_t count);
} // namespace priv
} // namespace of

// An integer in upper-case hexadecimal with all its digits (ofToHex(255) is "000000FF"); text
// as the hexadecimal of each byte ("AB" is "4142").
template <class T> std::string ofToHex(const T& value) {
    static_assert(std::is_integral<T>::value, "ofToHex takes integers or text");
    unsigned char bytes[sizeof(T)];
    using U = typename std::make_unsigned<T>::type;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<unsigned char>(
            (static_cast<std::uint64_t>(bits) >> (8 * (sizeof(T) - 1 - i))) & 0xFF);
    }
    return of::priv::hexOfBytes(bytes, sizeof(T));
}
std::string ofToHex(const std::string& text);
std::string ofToHex(const char* text);

// Hexadecimal digits, with or without "0x", either case; text that is not hexadecimal gives 0
// with a warning, a value beyond the range saturates with a warning.
int ofHexToInt(const std::string& hex);
unsigned int ofHexToUInt(const std::string& hex);

// Every bit, most significant first (ofToBinary(std::uint8_t(5)) is "00000101"); text as the
// bits of each byte.
template <class T> std::string ofToBinary(const T& value) {
    static_assert(std::is_integral<T>::value, "ofToBinary takes integers or text");
    unsigned char bytes[sizeof(T)];
    using U = typename std::make_unsigned<T>::type;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<unsigned char>(
            (static_cast<std::uint64_t>(bits) >> (8 * (sizeof(T) - 1 - i))) & 0xFF);
    }
    return of::priv::binaryOfBytes(bytes, sizeof(T));
}
std::string ofToBinary(const std::string& text);
std::string ofToBinary(const char* text);

// Code points in the text.
std::size_t ofUTF8Length(const std::string& text);
// `length` code points from code point `start`; what lies past the end is left out.
std::string ofUTF8Substring(const std::string& text, std::size_t start, std::size_t length);
