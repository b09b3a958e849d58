/*
 * Splits, joins, trims, searches and replaces text, changes its case, and converts bytes to hex or
 * binary digits and hex back to integers. Strings are plain byte sequences; where characters
 * matter (case, code point counts and substrings, splitting on an empty delimiter) the code steps
 * through them with decodeUtf8, which moves the index it is given past what it read. The hex
 * readers share one parser and differ in how they treat signs and range. Bad hex gives a logged
 * warning and a fallback value instead of an exception.
 */
#include "ofStringUtils.h"

#include "ofLog.h"
#include "ofUtf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <locale.h>

namespace {

const char* const moduleName = "ofStringUtils";

// Fixed ASCII set, whatever the locale. No byte of a multi-byte UTF-8 character matches, so
// trimming cannot cut one in half.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The lead byte carries the length and the top bits, each following byte six more. U+00E9 takes
// the second branch: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The C library's Unicode tables, whatever the process's own locale is; null when the system
// has no UTF-8 locale, and then only ASCII changes case.
locale_t utf8Locale() {
    // Initialised once and kept for the life of the process, so the warning appears at most once
    // however many strings are converted.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) {
            ofLogWarning(moduleName) << "ofToLower(): no C.UTF-8 locale, only ASCII letters change case";
        }
        return l;
    }();
    return locale;
}

// `upper` has to agree with `map`: ASCII letters are converted by hand according to the flag, and
// `map` is used just for the rest.
template <class Map> std::string mapCase(const std::string& text, Map map, bool upper) {
    const locale_t locale = utf8Locale();
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // ASCII skips both the decoder and the locale, which is why it still changes case when
        // there is no locale.
        if (byte < 0x80) {
            char c = static_cast<char>(byte);
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            out += c;
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t c = of::priv::decodeUtf8(text, i);
        // A replacement character really present in the text takes three bytes, so having advanced
        // by a single byte marks an undecodable one.
        if (c == of::priv::replacementCharacter && i == start + 1) {
            // Not UTF-8: the byte goes through untouched.
            out += text[start];
            continue;
        }
        // One code point maps to exactly one, so a letter whose upper case needs two cannot
        // expand. The byte length may still change, which makes the reserve above a hint.
        const char32_t mapped = locale ? static_cast<char32_t>(map(static_cast<wint_t>(c), locale)) : c;
        appendUtf8(out, mapped);
    }
    return out;
}

// Byte offset of code point `n`, or the text's size when it has fewer.
std::size_t offsetOfCodePoint(const std::string& text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k) {
        of::priv::decodeUtf8(text, i);
    }
    return i;
}

const char* const hexDigits = "0123456789ABCDEF";

} // namespace

// Every delimiter ends a piece, so "a,,b" on "," gives "a", "" and "b", and "a," gives "a" and "".
std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiter,
                                       bool ignoreEmpty, bool trim) {
    std::vector<std::string> pieces;
    auto add = [&](std::string piece) {
        // Trimming comes before the empty test, so with both flags "a, ,b" gives just "a" and "b".
        if (trim) piece = ofTrim(piece);
        if (!(ignoreEmpty && piece.empty())) pieces.push_back(std::move(piece));
    };
    if (text.empty()) {
        if (!ignoreEmpty) pieces.emplace_back();
        return pieces;
    }
    // An empty delimiter splits into code points. It must not reach the loop below, where find
    // would match at `start` forever without advancing.
    if (delimiter.empty()) {
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t start = i;
            of::priv::decodeUtf8(text, i);
            add(text.substr(start, i - start));
        }
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            add(text.substr(start));
            break;
        }
        add(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    return pieces;
}

// With the same delimiter this undoes an ofSplitString that neither trimmed nor dropped empty
// pieces.
std::string ofJoinString(const std::vector<std::string>& pieces, const std::string& delimiter) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += delimiter;
        out += pieces[i];
    }
    return out;
}

std::string ofTrimFront(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::string ofTrimBack(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::string ofTrim(const std::string& text) {
    return ofTrimFront(ofTrimBack(text));
}

std::string ofToLower(const std::string& text) {
    return mapCase(
        text, [](wint_t c, locale_t l) { return towlower_l(c, l); }, false);
}

std::string ofToUpper(const std::string& text) {
    return mapCase(
        text, [](wint_t c, locale_t l) { return towupper_l(c, l); }, true);
}

// One pass over the original text: inserted replacements are not searched again, so replacing "a"
// with "aa" ends. `text` is assigned last, so the arguments may even refer to it.
void ofStringReplace(std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return;
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(search, start);
        if (found == std::string::npos) break;
        out.append(text, start, found - start);
        out += replacement;
        start = found + search.size();
    }
    // A match moves `start` past zero, since `search` is not empty; zero therefore means nothing
    // was found and `text` stays as it is.
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// An empty needle counts as found in any text, although ofStringTimesInString gives 0 for it.
bool ofIsStringInString(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Matches do not overlap: "aa" is found twice in "aaaa" and once in "aaa".
std::size_t ofStringTimesInString(const std::string& haystack, const std::string& needle) {
    // Without this the search would step forward by zero and never end.
    if (needle.empty()) return 0;
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// High nibble first, two digits per byte with leading zeros kept: 0x2F gives "2F" and 0x05 gives
// "05".
std::string of::priv::hexOfBytes(const unsigned char* bytes, std::size_t count) {
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += hexDigits[bytes[i] >> 4];
        out += hexDigits[bytes[i] & 0xF];
    }
    return out;
}

// Most significant bit first, eight digits per byte: 5 gives "00000101".
std::string of::priv::binaryOfBytes(const unsigned char* bytes, std::size_t count) {
    std::string out;
    out.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i) {
        for (int bit = 7; bit >= 0; --bit)
            out += (bytes[i] >> bit) & 1 ? '1' : '0';
    }
    return out;
}

// Goes by the string's size, so embedded zero bytes are converted too; the C string overload stops
// at the first one.
std::string ofToHex(const std::string& text) {
    return of::priv::hexOfBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string ofToHex(const char* text) {
    // The explicit std::string selects the other overload; passing the pointer on would call this
    // one again. Null is treated as empty text.
    return ofToHex(std::string(text ? text : ""));
}

std::string ofToBinary(const std::string& text) {
    return of::priv::binaryOfBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string ofToBinary(const char* text) {
    return ofToBinary(std::string(text ? text : ""));
}

namespace {
// Parses the digits after an optional sign and "0x"; false when there are none or a
// non-digit follows them.
bool parseHex(const std::string& hex, unsigned long long& value, bool& negative, bool& overflow) {
    const std::string text = ofTrim(hex);
    std::size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    // Catches blank text, a lone sign and a bare "0x". `value` and `overflow` are not set on this
    // path, so callers initialise them.
    if (i == text.size()) return false;
    value = 0;
    overflow = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Tested before the shift, which would push out the top four bits. Leading zeros never
        // trigger it, and the scan goes on so that a later non-digit still makes the text invalid.
        if (value > (ULLONG_MAX >> 4)) overflow = true;
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    return true;
}
} // namespace

int ofHexToInt(const std::string& hex) {
    unsigned long long value = 0;
    bool negative = false;
    bool overflow = false;
    if (!parseHex(hex, value, negative, overflow)) {
        ofLogWarning(moduleName) << "ofHexToInt(): \"" << hex << "\" is not hexadecimal, giving 0";
        return 0;
    }
    // Eight digits fill an int's bits: "FFFFFFFF" is -1, as ofToHex(-1) reads back.
    if (!negative && !overflow && value <= UINT_MAX) {
        return static_cast<int>(static_cast<unsigned int>(value));
    }
    // The negative range reaches one further than the positive: "-80000000" has the magnitude
    // INT_MAX + 1 and gives INT_MIN. Negating as long long avoids overflowing an int.
    if (negative && !overflow && value <= static_cast<unsigned long long>(INT_MAX) + 1) {
        return static_cast<int>(-static_cast<long long>(value));
    }
    ofLogWarning(moduleName) << "ofHexToInt(): \"" << hex << "\" is out of range, saturating";
    return negative ? INT_MIN : INT_MAX;
}

unsigned int ofHexToUInt(const std::string& hex) {
    unsigned long long value = 0;
    bool negative = false;
    bool overflow = false;
    // Any minus sign is refused, even in "-0", and gives 0 rather than wrapping round.
    if (!parseHex(hex, value, negative, overflow) || negative) {
        ofLogWarning(moduleName) << "ofHexToUInt(): \"" << hex << "\" is not unsigned hexadecimal, giving 0";
        return 0;
    }
    if (overflow || value > UINT_MAX) {
        ofLogWarning(moduleName) << "ofHexToUInt(): \"" << hex << "\" is out of range, saturating";
        return UINT_MAX;
    }
    return static_cast<unsigned int>(value);
}

std::size_t ofUTF8Length(const std::string& text) {
    std::size_t count = 0;
    // decodeUtf8 advances `i`, while the loop's own increment counts the code points.
    for (std::size_t i = 0; i < text.size(); ++count) {
        of::priv::decodeUtf8(text, i);
    }
    return count;
}

// `start` and `length` count code points: from "héllo", 1 and 2 select bytes 1 to 3, "él". A start
// past the end gives an empty string, and an overlong length stops at the end of the text.
std::string ofUTF8Substring(const std::string& text, std::size_t start, std::size_t length) {
    const std::size_t from = offsetOfCodePoint(text, start);
    std::size_t to = from;
    for (std::size_t k = 0; k < length && to < text.size(); ++k) {
        of::priv::decodeUtf8(text, to);
    }
    return text.substr(from, to - from);
}
