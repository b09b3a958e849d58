// The transforms example: the nested squares against the same transforms done on the CPU, and
// the sun, planet and moon checked for a hierarchy that turns with time.
#include <gtest/gtest.h>

#include <cmath>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor background(20, 20, 20);
const ofColor sun(255, 200, 40);
const ofColor planet(60, 140, 255);
const ofColor moon(220, 220, 220);

// Colour at the middle of pixel (x, y) of the nested squares: square i is turned by
// (i + 1) steps and scaled by the step scale to the power i + 1 about the nest's centre, a
// positive turn clockwise on screen. False for points within two pixels of an edge.
bool nestColor(int x, int y, ofColor& color) {
    color = background;
    const double px = x + 0.5 - ofApp::nestCentreX;
    const double py = y + 0.5 - ofApp::nestCentreY;
    for (int i = 0; i < ofApp::numSquares; ++i) {
        const double angle = ofApp::stepDegrees * (i + 1) * example::pi / 180;
        const double scale = std::pow(ofApp::stepScale, i + 1);
        // Back into the square's own space.
        const double lx = (std::cos(angle) * px + std::sin(angle) * py) / scale;
        const double ly = (-std::sin(angle) * px + std::cos(angle) * py) / scale;
        const double inside = (ofApp::squareSize / 2 - std::max(std::abs(lx), std::abs(ly))) * scale;
        if (std::abs(inside) < 2) return false;
        if (inside > 0) color = ofApp::squareColor(i);
    }
    return true;
}

struct Blob {
    int count = 0;
    double x = 0;
    double y = 0;
};

// Pixels of exactly one colour in the right half, and where their middle is.
Blob blobOf(const e2e::Image& img, const ofColor& c) {
    Blob b;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 320; x < img.width; ++x) {
            if (!example::sameColor(img, x, y, c)) continue;
            ++b.count;
            b.x += x + 0.5;
            b.y += y + 0.5;
        }
    }
    if (b.count) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}

double degreesOf(double dx, double dy) {
    const double d = std::atan2(dy, dx) * 180 / example::pi;
    return d < 0 ? d + 360 : d;
}

class TransformsExampleTest : public example::ExampleTest {};

TEST_P(TransformsExampleTest, NestedSquaresMatchTheCpuTransforms) {
    start(EXAMPLE_PATH, 630, 10);
    const e2e::Image img = grabWhen([](const e2e::Image& i) {
        return example::sameColor(i, int(ofApp::nestCentreX), int(ofApp::nestCentreY),
                                  ofApp::squareColor(ofApp::numSquares - 1));
    });
    ASSERT_EQ(img.width, 640);
    int compared = 0;
    int wrong = 0;
    int colorsSeen = 0;
    bool seen[ofApp::numSquares + 1] = {};
    for (int y = int(ofApp::labelStrip); y < 480; y += 2) {
        for (int x = 0; x < 320; x += 2) {
            ofColor expected;
            if (!nestColor(x, y, expected)) continue;
            ++compared;
            for (int i = 0; i < ofApp::numSquares; ++i) {
                if (expected == ofApp::squareColor(i) && !seen[i]) {
                    seen[i] = true;
                    ++colorsSeen;
                }
            }
            const auto result = example::colorAt(img, x, y, expected);
            if (!result && ++wrong <= 5) ADD_FAILURE() << result.message();
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << compared;
    EXPECT_EQ(colorsSeen, ofApp::numSquares) << "every square shows somewhere";
    endWithEscape();
}

TEST_P(TransformsExampleTest, MoonTurnsAboutThePlanetAsThePlanetTurnsAboutTheSun) {
    start(EXAMPLE_PATH, 630, 10);
    const e2e::Image first = grabWhen([](const e2e::Image& i) { return blobOf(i, moon).count > 0; });
    ASSERT_EQ(first.width, 640);
    EXPECT_TRUE(example::colorAt(first, int(ofApp::sunX), int(ofApp::sunY), sun));

    const double area = example::pi * ofApp::planetRadius * ofApp::planetRadius;
    const double moonArea = example::pi * ofApp::moonRadius * ofApp::moonRadius;
    const auto check = [&](const e2e::Image& img) {
        const Blob p = blobOf(img, planet);
        const Blob m = blobOf(img, moon);
        ASSERT_GT(p.count, 0.8 * area);
        ASSERT_LT(p.count, 1.2 * area);
        ASSERT_GT(m.count, 0.6 * moonArea);
        EXPECT_NEAR(std::hypot(p.x - ofApp::sunX, p.y - ofApp::sunY), ofApp::planetOrbit, 1.5);
        EXPECT_NEAR(std::hypot(m.x - p.x, m.y - p.y), ofApp::moonOrbit, 1.5);
        // Both turns come from the same time: the planet by 30 degrees a second about the sun,
        // the moon by 120 more about the planet, on top of the planet's own turn.
        const double planetAngle = degreesOf(p.x - ofApp::sunX, p.y - ofApp::sunY);
        const double moonAngle = degreesOf(m.x - p.x, m.y - p.y);
        EXPECT_LT(example::angleBetween(moonAngle, 5 * planetAngle), 6) << planetAngle << " " << moonAngle;
    };
    check(first);

    // Time moves the planet along its orbit.
    const Blob before = blobOf(first, planet);
    const e2e::Image later = grabWhen([&](const e2e::Image& i) {
        const Blob p = blobOf(i, planet);
        return std::hypot(p.x - before.x, p.y - before.y) > 5;
    });
    const Blob after = blobOf(later, planet);
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 5) << "the planet did not move";
    check(later);
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(TransformsExampleTest);
