/*
 * Checks the string helpers for splitting, joining, trimming, case, searching, number text and
 * UTF-8 counting, mostly against literal results. The tests share no state, and the accented,
 * Greek and emoji literals need this source to be compiled as UTF-8. Where bad input is reported
 * rather than returned, a log capture is set up before the calls.
 */
#include "ofStringUtils.h"

#include <gtest/gtest.h>

#include "ofTestLogChannel.h"

#include <cstdint>

TEST(ofStringUtilsTest, SplitStringHandlesDelimitersEmptyPiecesAndTrimming) {
    using List = std::vector<std::string>;
    struct Case {
        std::string text, delimiter;
        bool ignoreEmpty, trim;
        List expected;
    };
    // Trimming comes before the test for emptiness: in the third row the piece of two blanks
    // shrinks to nothing and is then dropped. A delimiter at the end leaves a last empty piece,
    // and an empty delimiter splits into code points, not bytes.
    const Case cases[] = {
        {"a,b,,c", ",", false, false, {"a", "b", "", "c"}},
        {"a,b,,c", ",", true, false, {"a", "b", "c"}},
        {" a , b ,  ,c ", ",", true, true, {"a", "b", "c"}},
        {" a , b ", ",", false, false, {" a ", " b "}},
        {"one--two--", "--", false, false, {"one", "two", ""}},
        {"", ",", false, false, {""}},
        {"", ",", true, false, {}},
        {"no delimiter", ";", false, false, {"no delimiter"}},
        {"aé€", "", false, false, {"a", "é", "€"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" by \"" + c.delimiter + "\"");
        EXPECT_EQ(ofSplitString(c.text, c.delimiter, c.ignoreEmpty, c.trim), c.expected);
    }
    // Empty pieces keep their delimiters, so joining undoes a split that dropped and trimmed
    // nothing.
    EXPECT_EQ(ofJoinString({"a", "", "c"}, ", "), "a, , c");
    EXPECT_EQ(ofJoinString({}, ","), "");
    EXPECT_EQ(ofJoinString(ofSplitString("x;y;z", ";"), ";"), "x;y;z");
}

TEST(ofStringUtilsTest, TrimRemovesAsciiBlanksOnlyAtTheChosenEnds) {
    EXPECT_EQ(ofTrim(" \t\r\n a b \n"), "a b");
    EXPECT_EQ(ofTrimFront("  a  "), "a  ");
    EXPECT_EQ(ofTrimBack("  a  "), "  a");
    EXPECT_EQ(ofTrim("   "), "");
    // A no-break space is text, not a blank.
    EXPECT_EQ(ofTrim("\xC2\xA0x "), "\xC2\xA0x");
}

TEST(ofStringUtilsTest, CaseChangesFollowUnicodeAndKeepBrokenBytes) {
    // Each character is mapped without regard to its place, so the last sigma becomes σ and not
    // the word-final ς.
    EXPECT_EQ(ofToLower("ÉCOLE Straße ΣΑΣ"), "école straße σασ");
    // ÿ leaves Latin-1 for its capital, while ß stays because its usual capital form is two
    // letters.
    EXPECT_EQ(ofToUpper("école ÿ ß"), "ÉCOLE Ÿ ß");
    EXPECT_EQ(ofToUpper("abc123"), "ABC123");
    // Bytes that are no UTF-8 pass through untouched.
    EXPECT_EQ(ofToUpper(std::string("a\xFF"
                                    "b")),
              std::string("A\xFF"
                          "B"));
}

TEST(ofStringUtilsTest, ReplaceAndSearchCountWholeOccurrences) {
    std::string text = "aaa";
    ofStringReplace(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa"); // the replacement is not scanned again
    text = "one two one";
    ofStringReplace(text, "one", "");
    EXPECT_EQ(text, " two ");
    ofStringReplace(text, "", "x");
    EXPECT_EQ(text, " two ");

    EXPECT_TRUE(ofIsStringInString("haystack", "st"));
    EXPECT_FALSE(ofIsStringInString("haystack", "needle"));
    // Matches do not overlap: they start at 0 and 2, where overlapping ones would make 3.
    EXPECT_EQ(ofStringTimesInString("aaaa", "aa"), 2u);
    EXPECT_EQ(ofStringTimesInString("abcabc", "c"), 2u);
    EXPECT_EQ(ofStringTimesInString("abc", ""), 0u);
}

TEST(ofStringUtilsTest, HexAndBinaryRoundTripAndReportBadText) {
    // The width follows the type: a 4-byte int gives 8 digits, padded with zeros, and a single
    // byte gives 2. Text is converted byte by byte.
    EXPECT_EQ(ofToHex(255), "000000FF");
    EXPECT_EQ(ofToHex(std::uint8_t(0xAB)), "AB");
    EXPECT_EQ(ofToHex(-1), "FFFFFFFF");
    EXPECT_EQ(ofToHex("AB"), "4142");
    EXPECT_EQ(ofToBinary(std::uint8_t(5)), "00000101");
    EXPECT_EQ(ofToBinary(std::int16_t(-1)), "1111111111111111");
    EXPECT_EQ(ofToBinary("A"), "01000001");

    EXPECT_EQ(ofHexToInt("ff"), 255);
    EXPECT_EQ(ofHexToInt("0x1A"), 26);
    // -12345 is written as FFFFCFC7, so eight digits with the top bit set must read back as a
    // negative int instead of saturating.
    EXPECT_EQ(ofHexToInt(ofToHex(-12345)), -12345);
    EXPECT_EQ(ofHexToInt("-0x10"), -16);
    EXPECT_EQ(ofHexToUInt("FFFFFFFF"), 0xFFFFFFFFu);

    ofTestLogCapture log;
    EXPECT_EQ(ofHexToInt("xyz"), 0);
    // One bad digit refuses the whole text; the valid start 12 is not returned as 18.
    EXPECT_EQ(ofHexToInt("12G"), 0);
    EXPECT_EQ(ofHexToInt("123456789ABCDEF0"), INT32_MAX);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message, "ofHexToInt(): \"xyz\" is not hexadecimal, giving 0");
    EXPECT_EQ(log.entries()[2].message, "ofHexToInt(): \"123456789ABCDEF0\" is out of range, saturating");
}

TEST(ofStringUtilsTest, Utf8LengthAndSubstringCountCodePoints) {
    // Five code points in 11 bytes (1, 2, 3, 4 and 1), so a count or an offset in bytes would show
    // up at once.
    const std::string text = "añ€😀b";
    EXPECT_EQ(ofUTF8Length(text), 5u);
    EXPECT_EQ(ofUTF8Substring(text, 1, 3), "ñ€😀");
    // A length past the end is cut to what is left, and a start past the end gives an empty
    // string.
    EXPECT_EQ(ofUTF8Substring(text, 4, 10), "b");
    EXPECT_EQ(ofUTF8Substring(text, 9, 1), "");
    // A stray continuation byte is one character.
    EXPECT_EQ(ofUTF8Length(std::string("a\x80"
                                       "b")),
              3u);
    EXPECT_EQ(ofUTF8Substring(std::string("a\x80"
                                          "b"),
                              1, 1),
              std::string("\x80"));
}
