/*
 * Checks reading and writing PNG and JPEG pictures, on disk and in memory, with 8-bit, 16-bit and
 * float pixels. Input comes either from the library's own saver or from test encoders, which can
 * also make palettes, interlacing, CMYK, Exif tags and damaged files. Expected PNG pixels come
 * from the sample formula that fed the encoder and are compared exactly, while JPEG results get a
 * tolerance. The failure test changes the global pixel limit around its cases, and the
 * asynchronous test has to wait for the queue before it reads a job.
 */
#include "ofImageFiles.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ofImageDecodeQueue.h"
#include "ofTestImages.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

// With OF_IMAGE_SEED_DIR set (scripts/fuzz-images), every file the tests make
// also seeds the fuzzer's corpus.
const std::vector<unsigned char>& seed(const std::string& name, const std::vector<unsigned char>& bytes) {
    // Hands back the very reference it was given, so a call can wrap an argument in place. When
    // the bytes are a temporary, that reference ends with the full expression, so callers copy it
    // into a vector or use it at once.
    if (const char* dir = std::getenv("OF_IMAGE_SEED_DIR")) {
        ofTestWriteFile(std::string(dir) + "/" + name, bytes);
    }
    return bytes;
}

template <typename T> ofPixels_<T> patternOf(int w, int h, int channels, unsigned limit) {
    // Uses the same formula and order as samplesOf, so a test can encode the one and compare the
    // decoded file with the other. Callers pair limit with T, 256 for bytes and 65536 for shorts,
    // to keep the cast from cutting samples short.
    ofPixels_<T> p;
    p.allocate(w, h, channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                p[p.getPixelIndex(x, y) + c] = static_cast<T>(ofTestSample(x, y, c, limit));
            }
        }
    }
    return p;
}

std::vector<unsigned> samplesOf(int w, int h, int channels, unsigned limit) {
    // Interleaved samples, row by row. They stay unsigned whatever the bit depth, so one list type
    // serves the 2-bit, 8-bit and 16-bit layouts.
    std::vector<unsigned> s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                s.push_back(ofTestSample(x, y, c, limit));
            }
        }
    }
    return s;
}

// A smooth picture, which JPEG keeps close.
ofPixels smooth(int w, int h, int channels) {
    ofPixels p;
    p.allocate(w, h, channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The largest picture made here, 48 x 32 with 3 channels, peaks at 40 + 94 + 31 +
                // 60 = 225. A bigger one could pass 255 and wrap round, and that hard edge would
                // spoil the closeness the JPEG tests count on.
                p[p.getPixelIndex(x, y) + c] = static_cast<unsigned char>(40 + x * 2 + y + c * 30);
            }
        }
    }
    return p;
}

double meanDifference(const ofPixels& a, const ofPixels& b) {
    // The result is in levels of 0 to 255. The loop runs over a's indices, so b must be at least
    // as large, and a must not be empty or the division is 0 by 0.
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    }
    return sum / static_cast<double>(a.size());
}

std::vector<unsigned char> toVector(const ofPixels& p) {
    return std::vector<unsigned char>(p.getData(), p.getData() + p.size());
}

std::vector<unsigned char> jpegOf(const ofPixels& p, int quality, bool progressive = false,
                                  int orientation = 0, bool bigEndian = false) {
    ofTestJpegLayout layout;
    layout.width = p.getWidth();
    layout.height = p.getHeight();
    layout.channels = p.getNumChannels();
    layout.samples = toVector(p);
    layout.quality = quality;
    layout.progressive = progressive;
    // The tag tells a reader how to turn the picture, while width and height above are those of
    // the stored pixels. For a sideways file the caller therefore passes pixels that are already
    // turned.
    layout.exifOrientation = orientation;
    layout.exifBigEndian = bigEndian;
    return ofTestJpegBytes(layout);
}

void putBigEndian32(std::vector<unsigned char>& bytes, std::size_t at, unsigned long v) {
    bytes[at] = static_cast<unsigned char>(v >> 24);
    bytes[at + 1] = static_cast<unsigned char>(v >> 16);
    bytes[at + 2] = static_cast<unsigned char>(v >> 8);
    bytes[at + 3] = static_cast<unsigned char>(v);
}

// A PNG whose header claims another size, with its checksum made right again.
std::vector<unsigned char> pngClaiming(unsigned long width, unsigned long height) {
    ofTestPngLayout layout{8, 8, PNG_COLOR_TYPE_RGB, 8, false, samplesOf(8, 8, 3, 256), {}, {}};
    std::vector<unsigned char> bytes = ofTestPngBytes(layout);
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, which puts the width
    // at 16 and the height at 20. The image data still belongs to an 8 x 8 picture.
    putBigEndian32(bytes, 16, width);
    putBigEndian32(bytes, 20, height);
    // The CRC covers the chunk type and data: bytes 12 to 29.
    unsigned long crc = 0xFFFFFFFFul;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives all ones when the lowest bit is set and 0 otherwise, so the
            // polynomial is mixed in without a branch.
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
        }
    }
    // With the old checksum left in place the header would be bad for that reason alone, and the
    // claimed size would not be what the test exercises.
    putBigEndian32(bytes, 29, crc ^ 0xFFFFFFFFul);
    return bytes;
}

// A JPEG whose frame header claims another size.
std::vector<unsigned char> jpegClaiming(unsigned width, unsigned height) {
    std::vector<unsigned char> bytes = jpegOf(smooth(16, 16, 3), 90);
    // Looks past the two-byte start marker for FF C0, the baseline frame header. Two bytes of
    // length and one of precision follow it, so the height sits at offset 5 and the width at 7,
    // high byte first. The bound keeps the write at i + 8 inside the vector.
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return bytes;
}

} // namespace

TEST(ofImageFilesTest, PngRoundTripsAtEightAndSixteenBits) {
    ofTestFolder folder;
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        // Unequal, odd sides make swapped axes or a wrong row length show up. PNG is lossless,
        // hence the exact comparison.
        const ofPixels narrow = patternOf<unsigned char>(13, 7, channels, 256);
        const std::string path = folder / ("n" + std::to_string(channels) + ".png");
        ASSERT_TRUE(ofSaveImage(narrow, path));
        ofPixels back;
        ASSERT_TRUE(ofLoadImage(back, path));
        EXPECT_EQ(back, narrow);

        const ofShortPixels wide = patternOf<unsigned short>(13, 7, channels, 65536);
        const std::string widePath = folder / ("w" + std::to_string(channels) + ".png");
        ASSERT_TRUE(ofSaveImage(wide, widePath));
        ofShortPixels wideBack;
        ASSERT_TRUE(ofLoadImage(wideBack, widePath));
        EXPECT_EQ(wideBack, wide);
        // Read into 8 bits, the 16-bit file rounds to the nearest value.
        ofPixels reduced;
        ASSERT_TRUE(ofLoadImage(reduced, widePath));
        // The yardstick is the library's own conversion, so the loader has to round exactly as the
        // ofPixels constructor does.
        EXPECT_EQ(reduced, ofPixels(wide));
    }
    ofFloatPixels f;
    f.allocate(3, 1, 1);
    f[0] = 0.f;
    f[1] = 0.25f;
    f[2] = 1.f;
    ASSERT_TRUE(ofSaveImage(f, folder / "f.png"));
    ofFloatPixels fBack;
    ASSERT_TRUE(ofLoadImage(fBack, folder / "f.png"));
    for (int i = 0; i < 3; ++i) {
        // One 16-bit level is about 0.000015. An 8-bit file would store 0.25 as 64 / 255 = 0.25098
        // and miss by about 0.001, so this also shows that floats are saved with 16 bits.
        EXPECT_NEAR(fBack[i], f[i], 1.0 / 65535);
    }
}

TEST(ofImageFilesTest, PngKindsDecode) {
    // Palette of four with transparency, 2-bit grey, interlaced RGB, 16-bit grey and alpha.
    ofTestPngLayout palette{5,
                            3,
                            PNG_COLOR_TYPE_PALETTE,
                            4,
                            false,
                            samplesOf(5, 3, 1, 4),
                            {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9},
                            {255, 128}};
    ofTestPngLayout grey{9, 4, PNG_COLOR_TYPE_GRAY, 2, false, samplesOf(9, 4, 1, 4), {}, {}};
    ofTestPngLayout interlaced{11, 9, PNG_COLOR_TYPE_RGB, 8, true, samplesOf(11, 9, 3, 256), {}, {}};
    ofTestPngLayout wideGrey{6, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, samplesOf(6, 5, 2, 65536), {}, {}};

    ofPixels p;
    // The bytes are built twice, for the pointer and for the length, which relies on
    // ofTestPngBytes giving equal output for equal layouts. The temporary behind data() lives
    // until the load has returned.
    ASSERT_TRUE(
        ofLoadImage(p, seed("palette.png", ofTestPngBytes(palette)).data(), ofTestPngBytes(palette).size()));
    ASSERT_EQ(p.getNumChannels(), 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The sample is a palette index. Index 1, for instance, gives (0, 255, 0) with alpha
            // 128, while 2 and 3 lie beyond the two alpha entries and must come out opaque.
            const unsigned i = ofTestSample(x, y, 0, 4);
            const ofColor expected(palette.palette[i * 3], palette.palette[i * 3 + 1],
                                   palette.palette[i * 3 + 2], i < 2 ? palette.paletteAlpha[i] : 255);
            EXPECT_EQ(p.getColor(x, y), expected) << x << ", " << y;
        }
    }
    const std::vector<unsigned char> greyBytes = seed("grey2.png", ofTestPngBytes(grey));
    // Reuses p, which still holds the four-channel palette picture, so the load also has to
    // replace the size and the channel count.
    ASSERT_TRUE(ofLoadImage(p, greyBytes.data(), greyBytes.size()));
    ASSERT_EQ(p.getNumChannels(), 1);
    EXPECT_EQ(p.getColor(3, 2).r, ofTestSample(3, 2, 0, 4) * 85); // 2 bits scale by 255 / 3

    const std::vector<unsigned char> interlacedBytes = seed("interlaced.png", ofTestPngBytes(interlaced));
    ASSERT_TRUE(ofLoadImage(p, interlacedBytes.data(), interlacedBytes.size()));
    // Interlacing changes the order in which pixels are stored, not their values, so the plain
    // pattern is what must come back.
    EXPECT_EQ(p, patternOf<unsigned char>(11, 9, 3, 256));

    const std::vector<unsigned char> wideBytes = seed("wide-grey-alpha.png", ofTestPngBytes(wideGrey));
    ofShortPixels s;
    ASSERT_TRUE(ofLoadImage(s, wideBytes.data(), wideBytes.size()));
    // PNG stores 16-bit samples high byte first. A loader that skipped the swap on a little-endian
    // machine would turn 0x0102 into 0x0201 and fail here.
    EXPECT_EQ(s, patternOf<unsigned short>(6, 5, 2, 65536));
}

TEST(ofImageFilesTest, JpegRoundTripsWithinAQualityTolerance) {
    ofTestFolder folder;
    struct Case {
        ofImageQualityType quality;
        double tolerance;
    };
    // Ordered from best to worst, because the loop checks that the difference does not shrink from
    // one case to the next. The start value of -1 lets the first case pass that check.
    const Case cases[] = {
        {OF_IMAGE_QUALITY_BEST, 1.0}, {OF_IMAGE_QUALITY_HIGH, 2.0}, {OF_IMAGE_QUALITY_LOW, 4.0}};
    for (int channels : {1, 3}) {
        const ofPixels original = smooth(48, 32, channels);
        double previous = -1;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << channels << " channels, quality " << c.quality);
            // The upper-case extension must still select JPEG, which the two bytes read back below
            // confirm: FF D8 opens a JPEG file.
            const std::string path = folder / "q.JPG";
            ASSERT_TRUE(ofSaveImage(original, path, c.quality));
            std::ifstream in(path, std::ios::binary);
            ASSERT_EQ(in.get(), 0xFF);
            ASSERT_EQ(in.get(), 0xD8);
            ofPixels back;
            ASSERT_TRUE(ofLoadImage(back, path));
            ASSERT_EQ(back.getNumChannels(), channels);
            const double difference = meanDifference(back, original);
            EXPECT_LE(difference, c.tolerance);
            EXPECT_GE(difference, previous); // a lower quality never comes out closer
            previous = difference;
        }
    }
    // Small flat pictures at the lowest quality: their whole scan fits in what the decoder reads ahead,
    // which is no cut-off file (found by fuzz/encoders).
    for (int channels : {1, 3}) {
        for (int size : {8, 20, 69}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, " << size << " x 69");
            ofPixels flat;
            ASSERT_TRUE(flat.allocate(size, 69, channels));
            std::vector<unsigned char> encoded;
            ASSERT_TRUE(ofSaveImage(flat, encoded, OF_IMAGE_FORMAT_JPEG, 1));
            ofPixels back;
            ASSERT_TRUE(ofLoadImage(back, encoded.data(), encoded.size()));
            // JPEG codes blocks of 8 x 8, so 20 and 69 are padded to 24 and 72 inside the file.
            // The loaded size must be the real one, without the padding.
            EXPECT_EQ(back.getWidth(), size);
            EXPECT_EQ(back.getHeight(), 69);
        }
    }
    // Alpha is dropped, not refused.
    ofPixels rgba = smooth(16, 16, 4);
    ASSERT_TRUE(ofSaveImage(rgba, folder / "a.jpg", 95));
    ofPixels back;
    ASSERT_TRUE(ofLoadImage(back, folder / "a.jpg"));
    EXPECT_EQ(back.getNumChannels(), 3);
}

TEST(ofImageFilesTest, ProgressiveAndCmykJpegsDecode) {
    const ofPixels original = smooth(40, 24, 3);
    ofPixels baseline;
    ofPixels progressive;
    const auto baselineBytes = seed("baseline.jpg", jpegOf(original, 95));
    const auto progressiveBytes = seed("progressive.jpg", jpegOf(original, 95, true));
    ASSERT_TRUE(ofLoadImage(baseline, baselineBytes.data(), baselineBytes.size()));
    ASSERT_TRUE(ofLoadImage(progressive, progressiveBytes.data(), progressiveBytes.size()));
    // Progressive coding sends the same coefficients in another order. Comparing the two decodes
    // with each other, not with the original, leaves out the loss they share.
    EXPECT_LE(meanDifference(progressive, baseline), 1.0);

    // Inverted CMYK with an Adobe marker: R = (255 - C)(255 - K) / 255 before inversion.
    ofTestJpegLayout cmyk;
    cmyk.width = 16;
    cmyk.height = 16;
    cmyk.channels = 4;
    cmyk.quality = 100;
    for (int i = 0; i < 16 * 16; ++i) {
        const unsigned char c = 0, m = 128, y = 255, k = 51; // true ink amounts
        for (unsigned char v : {c, m, y, k}) {
            cmyk.samples.push_back(static_cast<unsigned char>(255 - v));
        }
    }
    const auto cmykBytes = seed("cmyk.jpg", ofTestJpegBytes(cmyk));
    ofPixels p;
    ASSERT_TRUE(ofLoadImage(p, cmykBytes.data(), cmykBytes.size()));
    ASSERT_EQ(p.getNumChannels(), 3);
    const ofColor c = p.getColor(8, 8);
    // With C = 0, M = 128, Y = 255 and K = 51, red is 255 * 204 / 255 = 204, green 127 * 204 / 255
    // = 101.6 and blue 0.
    EXPECT_NEAR(c.r, 204, 3);
    EXPECT_NEAR(c.g, 102, 3);
    EXPECT_NEAR(c.b, 0, 3);
}

TEST(ofImageFilesTest, ExifOrientationLoadsUpright) {
    // Upright: 32 x 16 in four solid quadrants, which JPEG keeps nearly exact.
    const ofColor quadrant[2][2] = {{ofColor(255, 0, 0), ofColor(0, 255, 0)},
                                    {ofColor(0, 0, 255), ofColor(255, 255, 0)}};
    const int W = 32, H = 16;
    // The integer division picks the quadrant: x from 0 to 15 gives column 0 and from 16 to 31
    // column 1, and y switches rows at 8. Four different colours make any wrong turn or mirroring
    // visible.
    auto upright = [&](int x, int y) { return quadrant[y * 2 / H][x * 2 / W]; };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // Exif data declares its own byte order, II for little-endian and MM for big-endian, and
        // the tag has to be read correctly in both.
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << (bigEndian ? " MM" : " II"));
            // Orientations 5 to 8 exchange the axes, so those files are stored 16 wide and 32
            // high, yet must load as 32 x 16.
            const bool turned = orientation >= 5;
            ofPixels stored;
            stored.allocate(turned ? H : W, turned ? W : H, 3);
            // Where the upright pixel (x, y) is stored, for each orientation.
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    int sx = x, sy = y;
                    // The upright corner (0, 0) under orientation 6, for example, is stored at (0,
                    // 31), the bottom left, and a quarter turn clockwise brings it back. Each case
                    // maps the upright pixels one to one, so the stored picture has no gaps.
                    switch (orientation) {
                    case 2:
                        sx = W - 1 - x;
                        break;
                    case 3:
                        sx = W - 1 - x;
                        sy = H - 1 - y;
                        break;
                    case 4:
                        sy = H - 1 - y;
                        break;
                    case 5:
                        sx = y;
                        sy = x;
                        break;
                    case 6:
                        sx = y;
                        sy = W - 1 - x;
                        break;
                    case 7:
                        sx = H - 1 - y;
                        sy = W - 1 - x;
                        break;
                    case 8:
                        sx = H - 1 - y;
                        sy = x;
                        break;
                    default:
                        break;
                    }
                    stored.setColor(sx, sy, upright(x, y));
                }
            }
            const auto bytes = seed("exif" + std::to_string(orientation) + (bigEndian ? "mm" : "ii") + ".jpg",
                                    jpegOf(stored, 100, false, orientation, bigEndian));
            ofPixels p;
            ASSERT_TRUE(ofLoadImage(p, bytes.data(), bytes.size()));
            ASSERT_EQ(p.getWidth(), W);
            ASSERT_EQ(p.getHeight(), H);
            // Visits x = 4 and 20 with y = 2 and 10, one point in each quadrant and clear of the
            // colour borders, where JPEG blurs.
            for (int y = 2; y < H; y += 8) {
                for (int x = 4; x < W; x += 16) {
                    const ofColor got = p.getColor(x, y);
                    const ofColor want = upright(x, y);
                    EXPECT_NEAR(got.r, want.r, 8) << x << ", " << y;
                    EXPECT_NEAR(got.g, want.g, 8) << x << ", " << y;
                    EXPECT_NEAR(got.b, want.b, 8) << x << ", " << y;
                }
            }
        }
    }
}

TEST(ofImageFilesTest, BadInputGivesOneErrorAndEmptyPixels) {
    ofTestFolder folder;
    const ofPixels picture = patternOf<unsigned char>(64, 48, 3, 256);
    std::vector<unsigned char> png;
    std::vector<unsigned char> jpeg;
    ASSERT_TRUE(ofSaveImage(picture, png, OF_IMAGE_FORMAT_PNG));
    ASSERT_TRUE(ofSaveImage(picture, jpeg, OF_IMAGE_FORMAT_JPEG, 90));
    std::vector<unsigned char> corruptPng = png;
    corruptPng[png.size() / 2] ^= 0x5A;
    std::vector<unsigned char> corruptJpeg = jpeg;
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 40; ++i) {
        corruptJpeg[i] = 0xFF; // markers where entropy-coded data should be
    }
    // Completes an end-of-image marker after the run of FF bytes, so the scan stops halfway. The
    // index stays inside the vector only for a JPEG of more than 80 bytes.
    corruptJpeg[jpeg.size() / 2 + 40] = 0xD9;
    // Arithmetic coding reads zeros past an early end marker without a warning.
    ofTestJpegLayout arithmetic;
    arithmetic.width = 64;
    arithmetic.height = 256;
    arithmetic.samples = toVector(patternOf<unsigned char>(64, 256, 3, 256));
    arithmetic.arithmetic = true;
    std::vector<unsigned char> cutArithmetic = seed("arithmetic.jpg", ofTestJpegBytes(arithmetic));
    {
        // The uncut file has to load first. Otherwise the failure expected below could come from a
        // decoder without arithmetic coding and prove nothing about the cut.
        ofPixels whole;
        ASSERT_TRUE(ofLoadImage(whole, cutArithmetic.data(), cutArithmetic.size()));
    }
    // Keeps a third of the file and closes it with a proper end marker, so the missing data cannot
    // be noticed from the ending alone.
    cutArithmetic.resize(cutArithmetic.size() / 3);
    cutArithmetic.push_back(0xFF);
    cutArithmetic.push_back(0xD9);
    // Must come before the loads, since the two huge cases expect a message about the limit. It
    // allows 67108864 bytes, whereas 100000 x 100000 RGB pixels would take 30000000000.
    ofSetMaxPixelBytes(64u << 20);

    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG file"},
        {"empty.png", {}, "the file is empty"},
        {"truncated.png", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2), "truncated"},
        {"truncated.jpg", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
         "Premature end"},
        {"corrupt.png", corruptPng, ""},
        {"corrupt.jpg", corruptJpeg, ""},
        {"truncated-arithmetic.jpg", cutArithmetic, "(the file is truncated)"},
        {"zero.png", pngClaiming(0, 8), "IHDR"},
        {"huge.png", pngClaiming(100000, 100000), "more than the limit"},
        {"huge.jpg", jpegClaiming(65000, 65000), "more than the limit"},
        {"zero.jpg", jpegClaiming(0, 16), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ofTestWriteFile(path, seed("bad-" + c.name, c.bytes));
        // A fresh capture for each case, so the count of one entry covers this load and no earlier
        // one.
        ofTestLogCapture log;
        // Starts out holding a picture, so the check after the load shows that a failure clears
        // old pixels and doesn't merely leave an empty object empty.
        ofPixels p = picture;
        EXPECT_FALSE(ofLoadImage(p, path));
        EXPECT_FALSE(p.isAllocated());
        ASSERT_EQ(log.size(), 1u);
        const ofTestLogEntry entry = log.entries()[0];
        EXPECT_EQ(entry.level, OF_LOG_ERROR);
        EXPECT_EQ(entry.module, "ofImage");
        EXPECT_NE(entry.message.find("load(): couldn't load \"" + path + "\": "), std::string::npos)
            << entry.message;
        EXPECT_NE(entry.message.find(c.reason), std::string::npos) << entry.message;
    }
    ofSetMaxPixelBytes(0);

    ofTestLogCapture log;
    ofPixels p = picture;
    EXPECT_FALSE(ofLoadImage(p, folder / "missing.png"));
    EXPECT_FALSE(ofLoadImage(p, folder.path()));
    EXPECT_FALSE(ofSaveImage(picture, folder / "picture.tiff"));
    EXPECT_FALSE(ofSaveImage(picture, folder / "no/such/folder/p.png"));
    EXPECT_FALSE(ofSaveImage(ofPixels(), folder / "empty.png"));
    EXPECT_FALSE(p.isAllocated());
    const std::vector<std::string> lines = log.lines();
    // One line per failed call, in the order of the calls above. Inserting a call between them
    // shifts the indices below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("missing.png\": No such file or directory"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("it is a folder"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("names no known format; use .png, .jpg or .jpeg"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("No such file or directory"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("the pixels are empty"), std::string::npos) << lines[4];
}

TEST(ofImageFilesTest, AsyncDecodeMatchesAPlainLoad) {
    ofTestFolder folder;
    const ofPixels picture = patternOf<unsigned char>(300, 200, 4, 256);
    ASSERT_TRUE(ofSaveImage(picture, folder / "p.png"));
    std::vector<std::shared_ptr<of::priv::AsyncDecode<unsigned char>>> jobs;
    for (int i = 0; i < 6; ++i) {
        jobs.push_back(of::priv::decodeAsync<unsigned char>(folder / "p.png"));
    }
    // Asks for float pixels, a different template instance from the jobs above, so it goes through
    // the same queue but can't join their vector.
    auto missing = of::priv::decodeAsync<float>(folder / "missing.png");
    // A job let go of before it ran is skipped, not a crash.
    of::priv::decodeAsync<unsigned short>(folder / "p.png").reset();
    // The results may be read only after this wait, as the checks below look at done once and do
    // not poll it.
    of::priv::waitForAsyncDecodes();
    for (const auto& job : jobs) {
        ASSERT_TRUE(job->done.load());
        EXPECT_TRUE(job->ok) << job->error;
        EXPECT_EQ(job->pixels, picture);
    }
    // A failed decode is finished too: done says that the job is over, and ok says how it went.
    ASSERT_TRUE(missing->done.load());
    EXPECT_FALSE(missing->ok);
    // The job carries the bare reason. The plain load logs it behind a prefix that names the path.
    EXPECT_EQ(missing->error, "No such file or directory");
}
