// The sound example: the pointer's disc, the tone it plays heard through the sound server's
// monitor, and the sample's spectrum drawn as bars.
#include <gtest/gtest.h>

#include <cmath>

#include "exampleFixture.h"
#include "ofApp.h"
#include "ofSoundTestSupport.h"

namespace {

const ofColor background(20, 22, 30);
const ofColor idle(200, 200, 210);
const ofColor lit(255, 170, 60);

// The strength of one frequency in a stretch of samples (Goertzel).
double strengthAt(const std::vector<float>& samples, double frequency, int rate) {
    const double k = 2 * std::cos(2 * M_PI * frequency / rate);
    double a = 0, b = 0;
    for (const float s : samples) {
        const double c = s + k * a - b;
        b = a;
        a = c;
    }
    return std::sqrt(a * a + b * b - k * a * b) / static_cast<double>(samples.size());
}

// Height of the bar of `band` in a screenshot: how far up from the bottom of the bars its
// middle column is not background.
int barHeight(const e2e::Image& img, int band) {
    const int x = static_cast<int>(ofApp::barsX + ofApp::barsWidth / ofApp::drawnBands * (band + 0.5f));
    const int bottom = static_cast<int>(ofApp::barsY + ofApp::barsHeight) - 2;
    int height = 0;
    while (height < ofApp::barsHeight - 4 && !example::sameColor(img, x, bottom - height, background, 2)) {
        ++height;
    }
    return height;
}

class SoundExampleTest : public example::ExampleTest {};

TEST_P(SoundExampleTest, TheSamplesSpectrumRisesInItsBandsOnly) {
    OF_REQUIRE_SOUND_SERVER();
    start(EXAMPLE_PATH, 600, 450);
    // The plucks, 220 to 440 Hz with harmonics to 1.3 kHz, rise in bands of 86 Hz below 16;
    // nothing of theirs reaches the upper half of the drawn bands (2.8 to 5.5 kHz).
    const auto tallest = [](const e2e::Image& i) {
        int most = 0;
        for (int band = 0; band < 16; ++band) {
            most = std::max(most, barHeight(i, band));
        }
        return most;
    };
    // A frame the sketch drew: its background shows beside the bars.
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, 630, 470, background, 2) && tallest(i) > 40;
    });
    EXPECT_GT(tallest(img), 40);
    for (int band = ofApp::drawnBands / 2; band < ofApp::drawnBands; ++band) {
        EXPECT_LE(barHeight(img, band), 2) << "band " << band;
    }
    endWithEscape();
}

TEST_P(SoundExampleTest, HoldingTheButtonLightsThePointerAndPlaysItsPitch) {
    OF_REQUIRE_SOUND_SERVER();
    sound_test::Recorder recorder(30);
    ASSERT_TRUE(recorder.start());
    const int px = 320, py = 120;
    start(EXAMPLE_PATH, px, py);
    const e2e::Image before =
        grabWhen([&](const e2e::Image& i) { return example::sameColor(i, px, py, idle); });
    EXPECT_TRUE(example::colorAt(before, px, py, idle));
    ASSERT_TRUE(recorder.waitFrames(22050));
    const float pitch = ofApp::pitchAt(px, 640);
    const std::vector<float> quiet = sound_test::channelOf(recorder.samples(), 2, 0);
    const double without = strengthAt(std::vector<float>(quiet.end() - 22050, quiet.end()), pitch, 44100);

    x.button(1, true);
    const e2e::Image held = grabWhen([&](const e2e::Image& i) { return example::sameColor(i, px, py, lit); });
    EXPECT_TRUE(example::colorAt(held, px, py, lit));
    EXPECT_TRUE(example::colorAt(held, px + int(ofApp::pointerRadius) + 3, py, background));
    ASSERT_TRUE(recorder.waitFrames(44100));
    const std::vector<float> loud = sound_test::channelOf(recorder.samples(), 2, 0);
    const double with = strengthAt(std::vector<float>(loud.end() - 22050, loud.end()), pitch, 44100);
    // Amplitude at this height: 0.1 + 0.4 * 3/4; Goertzel's strength of a sine is half of it.
    EXPECT_NEAR(with, ofApp::amplitudeAt(py, 480) / 2, 0.05);
    EXPECT_GT(with, 10 * without);
    x.button(1, false);
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(SoundExampleTest);
