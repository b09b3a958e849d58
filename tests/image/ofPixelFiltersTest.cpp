/*
 * Tests the pixel filters: blurs, point filters, convolution, dilation and erosion, and the
 * luminance histogram. Neighbourhood filters run on random noise and are compared with slow,
 * direct versions built on one clamped pixel reader, while point filters are checked against
 * values worked out by hand. Differences are measured as fractions of a type's full value, so
 * bytes, shorts and floats can share a tolerance. Refused input must leave one log entry per call,
 * and those entries are checked by position.
 */
#include "ofPixelFilters.h"

#include <gtest/gtest.h>

#include "ofTestLogChannel.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The value that stands for full brightness: 1 for float, 255 for bytes and 65535 for shorts.
template <typename T> float full() {
    return std::is_same<T, float>::value ? 1.f : static_cast<float>(std::numeric_limits<T>::max());
}

// Random values over the type's whole range.
template <typename T> ofPixels_<T> noise(int w, int h, int channels, unsigned seed) {
    ofPixels_<T> p;
    p.allocate(w, h, channels);
    // The fixed seed makes the picture the same on each run. Standard libraries may differ in how
    // they draw the floats, which does no harm because expected values are computed from the
    // picture itself.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const float v = unit(rng) * full<T>();
        // Rounding lets integers reach both ends of the range. Cutting off the fraction would turn
        // 254.7 into 254 and make 255 almost unreachable.
        p[i] = std::is_same<T, float>::value ? static_cast<T>(v) : static_cast<T>(std::lround(v));
    }
    return p;
}

template <typename T> float at(const ofPixels_<T>& p, int x, int y, int c) {
    // A position outside the picture reads the nearest edge pixel, so x = -3 gives column 0. The
    // channel is not clamped, and the picture must not be empty, since clamp needs its lower bound
    // to be no greater than the upper.
    x = std::clamp(x, 0, p.getWidth() - 1);
    y = std::clamp(y, 0, p.getHeight() - 1);
    return static_cast<float>(p[p.getPixelIndex(x, y) + c]);
}

// Largest difference, in fractions of full.
template <typename T> float maxDifference(const ofPixels_<T>& a, const std::vector<float>& expected) {
    // The expected values are in T's own units, such as 0 to 255 for bytes, laid out like a and at
    // least as many. An error of one byte level counts as 1 / 255, about 0.0039.
    float worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::fabs(static_cast<float>(a[i]) - expected[i]) / full<T>());
    }
    return worst;
}

template <typename T> std::vector<float> bruteBox(const ofPixels_<T>& p, int r) {
    std::vector<float> out(p.size());
    const int n = p.getNumChannels();
    for (int y = 0; y < p.getHeight(); ++y)
        for (int x = 0; x < p.getWidth(); ++x)
            for (int c = 0; c < n; ++c) {
                // Sums the square afresh for each value, in double, so no rounding error carries
                // over from pixel to pixel. Radius 1 averages 9 samples and radius 40 averages
                // 6561, with edge pixels counted repeatedly where the square leaves the picture.
                double s = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        s += at(p, x + dx, y + dy, c);
                out[p.getPixelIndex(x, y) + c] = static_cast<float>(s / ((2 * r + 1) * (2 * r + 1)));
            }
    return out;
}

template <typename T> void checkBoxBlurAgainstBruteForce() {
    for (int channels = 1; channels <= 4; ++channels) {
        // Radius 40 is larger than both sides of the 23 x 17 picture, so there each square reaches
        // past all four edges.
        for (int r : {1, 2, 5, 40}) {
            SCOPED_TRACE(::testing::Message()
                         << sizeof(T) << "-byte channels, " << channels << " channels, radius " << r);
            const ofPixels_<T> source = noise<T>(23, 17, channels, 7 + r);
            const ofPixels_<T> blurred = ofGetBoxBlurred(source, r);
            ASSERT_EQ(blurred.getWidth(), 23);
            // Integer results round to nearest: half a level, plus the float sums' error.
            const float tolerance = std::is_same<T, float>::value ? 1e-5f : 0.5f / full<T>() + 1e-5f;
            EXPECT_LE(maxDifference(blurred, bruteBox(source, r)), tolerance);
        }
    }
}

} // namespace

TEST(ofPixelFiltersTest, BoxBlurIsTheMeanOfTheClampedSquareForEveryTypeAndChannelCount) {
    checkBoxBlurAgainstBruteForce<unsigned char>();
    checkBoxBlurAgainstBruteForce<unsigned short>();
    checkBoxBlurAgainstBruteForce<float>();
    ofPixels flat;
    flat.allocate(5, 4, 3);
    flat.setColor(ofColor(10, 20, 30));
    // Averaging one colour gives that colour, also at the borders, because the edges repeat. Zeros
    // read from outside would darken them.
    EXPECT_EQ(ofGetBoxBlurred(flat, 3), flat);
    EXPECT_EQ(ofGetBoxBlurred(flat, 0), flat);
    // At this radius, 2 * radius + 1 does not fit in an int, and the flat picture must still come
    // back unchanged.
    EXPECT_EQ(ofGetGaussianBlurred(flat, std::numeric_limits<int>::max()), flat);
}

TEST(ofPixelFiltersTest, GaussianBlurApproximatesASampledGaussian) {
    // The box widths give the Gaussian's variance.
    for (double sigma : {0.7, 2.0, 6.67, 20.0, 100.0}) {
        int w[3];
        of::priv::gaussianBoxWidths(sigma, w);
        double variance = 0;
        for (int width : w) {
            // An odd box has a centre pixel, so it doesn't shift the picture by half a pixel.
            EXPECT_EQ(width % 2, 1);
            // A box of width w has variance (w * w - 1) / 12, and variances of successive blurs
            // add up. Three boxes of width 3 give 2, a deviation of about 1.41. Whole odd widths
            // can't hit each sigma exactly, hence the tolerance.
            variance += (width * width - 1) / 12.0;
        }
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.35) << sigma;
    }
    // A bright spot spreads as a Gaussian of deviation radius / 3 would.
    for (int channels : {1, 4}) {
        SCOPED_TRACE(channels);
        const int size = 81;
        ofFloatPixels spot;
        spot.allocate(size, size, channels);
        for (int c = 0; c < channels; ++c)
            spot[spot.getPixelIndex(40, 40) + c] = 1.f;
        const int radius = 15;
        ofGaussianBlur(spot, radius);
        const double sigma = radius / 3.0;
        double total = 0;
        double second = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double v = spot[spot.getPixelIndex(x, y)];
                total += v;
                // Second moment along x about column 40, where the spot was. Divided by the total,
                // it is the variance of the blurred spot.
                second += v * ((x - 40) * (x - 40));
            }
        // Blurring spreads the light without adding any. The spot lies 40 pixels from each edge,
        // too far for the repeated edges to change the sum at this radius.
        EXPECT_NEAR(total, 1.0, 1e-4);
        EXPECT_NEAR(std::sqrt(second / total), sigma, 0.3);
        // Symmetric about the spot.
        EXPECT_NEAR(spot[spot.getPixelIndex(35, 40)], spot[spot.getPixelIndex(45, 40)], 1e-6);
        // Compares 7 pixels up with 7 pixels left, so the blur must be equally wide in both
        // directions.
        EXPECT_NEAR(spot[spot.getPixelIndex(40, 33)], spot[spot.getPixelIndex(33, 40)], 1e-6);
    }
    // 8 and 16 bits take the same blur.
    const ofPixels bytes = noise<unsigned char>(40, 30, 3, 3);
    const ofFloatPixels asFloat(bytes);
    const ofPixels blurred = ofGetGaussianBlurred(bytes, 6);
    const ofFloatPixels blurredFloat = ofGetGaussianBlurred(asFloat, 6);
    std::vector<float> expected(blurredFloat.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = blurredFloat[i] * 255.f;
    EXPECT_LE(maxDifference(blurred, expected), 0.5f / 255 + 1e-5f);
}

TEST(ofPixelFiltersTest, PointFiltersChangeColourChannelsAndKeepAlpha) {
    ofPixels p;
    p.allocate(2, 1, 4);
    p.setColor(0, 0, ofColor(200, 100, 50, 77));
    p.setColor(1, 0, ofColor(10, 20, 30, 200));

    EXPECT_EQ(ofGetInverted(p).getColor(0, 0), ofColor(55, 155, 205, 77));
    const ofPixels grey = ofGetGrayscale(p);
    const int lum = static_cast<int>(std::lround(0.299 * 200 + 0.587 * 100 + 0.114 * 50));
    EXPECT_EQ(grey.getColor(0, 0), ofColor(lum, lum, lum, 77));
    // The luminances are about 124 and 18, and 0.3 of 255 is 76.5, so the first pixel turns white
    // and the second black.
    const ofPixels cut = ofGetThresholded(p, 0.3f);
    EXPECT_EQ(cut.getColor(0, 0), ofColor(255, 255, 255, 77));
    EXPECT_EQ(cut.getColor(1, 0), ofColor(0, 0, 0, 200));
    EXPECT_EQ(ofGetBrightnessContrast(p, 0.f, 1.f), p);
    // Brightness is a fraction of full: 0.2 * 255 = 51 is added to each colour channel.
    EXPECT_EQ(ofGetBrightnessContrast(p, 0.2f, 1.f).getColor(0, 0), ofColor(251, 151, 101, 77));
    // Contrast scales the distance from the middle, 127.5. Green goes from 100 to 127.5 - 55 =
    // 72.5, stored as 73, while red would reach 272.5 and blue -27.5.
    EXPECT_EQ(ofGetBrightnessContrast(p, 0.f, 2.f).getColor(0, 0), ofColor(255, 73, 0, 77)); // clamped
    EXPECT_EQ(ofGetBrightnessContrast(p, 0.f, 0.f).getColor(1, 0), ofColor(128, 128, 128, 200));

    // Grey and alpha: the grey is the colour.
    ofFloatPixels ga;
    ga.allocate(1, 1, 2);
    ga[0] = 0.25f;
    ga[1] = 0.5f;
    ofInvert(ga);
    EXPECT_FLOAT_EQ(ga[0], 0.75f);
    EXPECT_FLOAT_EQ(ga[1], 0.5f);
    ofShortPixels s;
    s.allocate(1, 1, 3);
    s[0] = 65535;
    ofThreshold(s, 0.5f);
    EXPECT_EQ(s[0], 0); // luminance 0.299 is below half
    // The pixel is black by now, and a luminance equal to the threshold counts as white.
    ofThreshold(s, 0.f);
    EXPECT_EQ(s[1], 65535);
}

TEST(ofPixelFiltersTest, ConvolutionAppliesTheKernelWithClampedEdges) {
    const ofPixels source = noise<unsigned char>(9, 7, 4, 11);
    // Identity, and a kernel that takes each pixel's left neighbour (the first column repeats).
    EXPECT_EQ(ofGetConvolved(source, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 3), source);
    ofPixels shifted = source;
    // Weights run row by row, so index 3 is the middle row's left one. The kernel is applied
    // unflipped; a flipped one would fetch the right neighbour.
    ofConvolve3x3(shifted, {0, 0, 0, 1, 0, 0, 0, 0, 0});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            for (int c = 0; c < 4; ++c) {
                const float expected = c == 3 ? at(source, x, y, 3) : at(source, x - 1, y, c);
                ASSERT_EQ(at(shifted, x, y, c), expected) << x << "," << y << "," << c;
            }
    // A 5x5 mean is the box blur of radius 2 on the colour channels.
    const ofFloatPixels f = noise<float>(12, 10, 3, 5);
    const ofFloatPixels mean = ofGetConvolved(f, std::vector<float>(25, 1.f / 25), 5);
    EXPECT_LE(maxDifference(mean, bruteBox(f, 2)), 1e-5f);
    // Edge detection saturates: clamped to the range.
    ofPixels edge;
    edge.allocate(3, 1, 1);
    edge[1] = 255;
    // With dark neighbours the middle pixel gives 2 * 255 = 510, cut to 255, and the left one
    // gives -255, raised to 0.
    ofConvolve3x3(edge, {0, 0, 0, -1, 2, -1, 0, 0, 0});
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[1], 255);

    ofTestLogCapture log;
    ofPixels untouched = source;
    // Three refusals, for an even size, a count that isn't 9 and a weight that is not a number.
    // None may touch the pixels.
    ofConvolve(untouched, {1, 2, 3, 4}, 2);
    ofConvolve(untouched, {1, 1, 1}, 3);
    ofConvolve(untouched, {0, 0, 0, 0, NAN, 0, 0, 0, 0}, 3);
    EXPECT_EQ(untouched, source);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[1].message, "ofConvolve(): a kernel of 3 weights is no 3 x 3 kernel of odd size");
}

TEST(ofPixelFiltersTest, DilateAndErodeTakeTheExtremesOfTheSquare) {
    for (int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        const ofShortPixels source = noise<unsigned short>(11, 8, channels, 21 + channels);
        for (int r : {1, 3}) {
            const ofShortPixels dilated = ofGetDilated(source, r);
            const ofShortPixels eroded = ofGetEroded(source, r);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 11; ++x)
                    for (int c = 0; c < channels; ++c) {
                        // Both start at the opposite end of the 16-bit range, so the first sample
                        // read replaces them or equals them.
                        float hi = 0;
                        float lo = 65535;
                        for (int dy = -r; dy <= r; ++dy)
                            for (int dx = -r; dx <= r; ++dx) {
                                hi = std::max(hi, at(source, x + dx, y + dy, c));
                                lo = std::min(lo, at(source, x + dx, y + dy, c));
                            }
                        // With 2 or 4 channels the last is alpha, which both filters must pass
                        // through unchanged.
                        const bool alpha = (channels == 2 || channels == 4) && c == channels - 1;
                        ASSERT_EQ(at(dilated, x, y, c), alpha ? at(source, x, y, c) : hi);
                        ASSERT_EQ(at(eroded, x, y, c), alpha ? at(source, x, y, c) : lo);
                    }
        }
    }
}

TEST(ofPixelFiltersTest, LuminanceHistogramCountsEveryPixelOnce) {
    ofPixels p;
    p.allocate(4, 1, 3);
    p.setColor(0, 0, ofColor(0, 0, 0));
    p.setColor(1, 0, ofColor(255, 255, 255));
    p.setColor(2, 0, ofColor(255, 0, 0)); // luminance 76
    p.setColor(3, 0, ofColor(128, 128, 128));
    const auto h = ofGetLuminanceHistogram(p);
    ASSERT_EQ(h.size(), 256u);
    EXPECT_EQ(h[0], 1u);
    EXPECT_EQ(h[255], 1u);
    EXPECT_EQ(h[76], 1u);
    EXPECT_EQ(h[128], 1u);
    // Black and red (76) fall in the lower half. Grey 128 is 0.502 of full, just enough for the
    // upper bin beside white.
    const auto two = ofGetLuminanceHistogram(ofFloatPixels(p), 2);
    EXPECT_EQ(two, (std::vector<std::size_t>{2, 2}));

    ofTestLogCapture log;
    EXPECT_TRUE(ofGetLuminanceHistogram(p, 0).empty());
    EXPECT_TRUE(ofGetLuminanceHistogram(ofPixels()).empty());
    ofPixels empty;
    ofGaussianBlur(empty, 3);
    // These pixels are valid, so the negative radius alone causes the refusal.
    ofBoxBlur(p, -1);
    const auto entries = log.entries();
    // The entries follow the order of the four calls; the one at index 1 comes from the histogram
    // of empty pixels.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].message, "ofGetLuminanceHistogram(): 0 bins, expected 1 to 16777216");
    EXPECT_EQ(entries[2].message, "ofGaussianBlur(): the pixels are empty");
    EXPECT_EQ(entries[3].message, "ofBoxBlur(): radius -1 is negative");
}
