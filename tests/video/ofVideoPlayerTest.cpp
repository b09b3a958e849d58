/*
 * Plays generated movies and checks which frame is shown by reading the number in its pixels.
 * Playback follows a fixed clock: advanceFixedTimeStep() moves it by one period, update() takes
 * what is due, and a worker thread decodes meanwhile, so the helpers poll with limits in real
 * time. SetUp() and TearDown() switch that clock on and off around each test. Beyond plain
 * playback, the tests cover seeking, looping, damaged and oversized files, closing in mid-play and
 * sound that keeps up with the picture.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <cstring>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "ofMovieDecoder.h"
#include "ofSoundMixerVoices.h"
#include "ofTestLogChannel.h"
#include "ofTestMovies.h"
#include "ofUtils.h"
#include "ofVideoPlayer.h"

namespace {

constexpr int kFps = 25;

// Drives the runtime clock by whole frames, as a recording does, so what is due is exact.
class ofVideoPlayerTest : public ::testing::Test {
protected:
    // Both movies are encoded once and shared, so tests must leave them unchanged; those that need
    // a damaged file write one of their own. The long movie has frames 0 to 29, the short one 0 to
    // 5.
    static void SetUpTestSuite() {
        folder = ofTestMovies::scratchFolder("player");
        // A long group of pictures with B-frames: seeking must decode forward from a keyframe.
        ofTestMovies::makeMovie(movie(), 30, kFps,
                                "-c:v libx264 -preset ultrafast -crf 12 -g 12 -bf 3 -pix_fmt yuv420p");
        ofTestMovies::makeMovie(shortMovie(), 6, kFps,
                                "-c:v libx264 -preset ultrafast -crf 12 -g 4 -pix_fmt yuv420p");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // The period is in nanoseconds: 1000000000 / 25 = 40000000, a whole number, so one advance is
    // exactly one frame.
    void SetUp() override { of::priv::setFixedTimeStep(1000000000ULL / kFps); }
    void TearDown() override { of::priv::setFixedTimeStep(0); }

    static std::string movie() { return folder + "/numbered.mp4"; }
    static std::string shortMovie() { return folder + "/short.mp4"; }

    // Updates until a new frame is taken (the worker may still be decoding it).
    static bool updateUntilNew(ofVideoPlayer& player) {
        // The limit is in real time because the fixed clock stands still during this loop and
        // would never reach it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            player.update();
            if (player.isFrameNew()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // One frame period on, and the frame then shown (by its pixels). The newest frame due is
    // taken, which may be an earlier one while the worker is still decoding: the step waits
    // until no newer one comes.
    static int step(ofVideoPlayer& player) {
        // The clock moves once per call. All the updates that follow only collect what is due at
        // that one moment.
        of::priv::advanceFixedTimeStep();
        // The result is not needed: if no frame came, the old picture stays and its number gives
        // the failure away.
        updateUntilNew(player);
        auto quietSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(100)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            player.update();
            if (player.isFrameNew()) {
                // Each new frame starts the 100 ms of quiet again, so the number read below is
                // that of the last one to arrive.
                quietSince = std::chrono::steady_clock::now();
            }
        }
        return ofTestMovies::frameNumberOf(player.getPixels());
    }

    static std::string folder;
};

std::string ofVideoPlayerTest::folder;

TEST_F(ofVideoPlayerTest, PlaysEveryFrameInOrderInEachFormat) {
    struct Format {
        const char* file;
        const char* codec;
        int fps;
    };
    const Format formats[] = {
        {"h264.mp4", "-c:v libx264 -preset ultrafast -crf 12 -g 8 -bf 2 -pix_fmt yuv420p", kFps},
        // A rate whose frame period is no whole number of microseconds or nanoseconds.
        {"h264-30.mp4", "-c:v libx264 -preset ultrafast -crf 12 -g 8 -bf 2 -pix_fmt yuv420p", 30},
        {"h264.mov", "-c:v libx264 -preset ultrafast -crf 12 -g 8 -pix_fmt yuv420p", kFps},
        {"h265.mp4",
         "-c:v libx265 -preset ultrafast -x265-params log-level=error:keyint=8 -crf 12 -pix_fmt yuv420p",
         kFps},
        {"vp8.webm", "-c:v libvpx -b:v 2M -g 8", kFps},
        {"vp9.webm", "-c:v libvpx-vp9 -b:v 2M -g 8 -deadline realtime", kFps},
        {"mpeg4.mkv", "-c:v mpeg4 -q:v 2 -g 8", kFps},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.file);
        // Replaces the step from SetUp() with this format's own. For 30 frames a second it is
        // 33333333 ns, a third of a nanosecond short, so after 11 steps the clock is almost 4 ns
        // behind 11 true periods and frame 11 must still count as due.
        of::priv::setFixedTimeStep(1000000000ULL / format.fps);
        const std::string path = folder + "/" + format.file;
        ASSERT_TRUE(ofTestMovies::makeMovie(path, 12, format.fps, format.codec));
        ofTestLogCapture log;
        ofVideoPlayer player;
        ASSERT_TRUE(player.load(path));
        EXPECT_EQ(player.getWidth(), ofTestMovies::width);
        EXPECT_EQ(player.getHeight(), ofTestMovies::height);
        EXPECT_EQ(player.getTotalNumFrames(), 12);
        EXPECT_NEAR(player.getDuration(), 12.0 / format.fps, 0.05);
        // Without looping, playback has an end, which the checks of getIsMovieDone() below depend
        // on.
        player.setLoopState(OF_LOOP_NONE);
        ASSERT_TRUE(updateUntilNew(player));
        EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 0);
        // The colour survives the conversion.
        const ofColor colour = player.getPixels().getColor(10, ofTestMovies::height * 3 / 4);
        // Sampled at row 48 of 64, in the half with the fixed colour. The tolerance of 12 allows
        // for lossy coding and the way through YUV.
        EXPECT_NEAR(colour.r, ofTestMovies::red, 12);
        EXPECT_NEAR(colour.g, ofTestMovies::green, 12);
        EXPECT_NEAR(colour.b, ofTestMovies::blue, 12);
        player.play();
        EXPECT_TRUE(player.isPlaying());
        for (int n = 1; n < 12; ++n) {
            EXPECT_EQ(step(player), n);
            EXPECT_EQ(player.getCurrentFrame(), n);
            // The movie counts as done as soon as its last frame is shown, not one period later.
            EXPECT_EQ(player.getIsMovieDone(), n == 11) << n;
        }
        // Stops on the last frame.
        for (int extra = 0; extra < 3; ++extra) {
            // Moves the clock three periods past the end. The player must neither start over nor
            // lose the last picture.
            of::priv::advanceFixedTimeStep();
            player.update();
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!player.getIsMovieDone() && std::chrono::steady_clock::now() < until) {
            player.update();
        }
        EXPECT_TRUE(player.getIsMovieDone());
        EXPECT_EQ(player.getCurrentFrame(), 11);
        EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 11);
        EXPECT_TRUE(log.empty()) << log.lines().front();
    }
}

TEST_F(ofVideoPlayerTest, SetFrameShowsExactlyThatFrame) {
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    // Forwards and backwards across keyframes, onto them, next to them and the ends.
    for (int n : {17, 3, 29, 0, 12, 11, 13, 25, 24, 1, 28}) {
        SCOPED_TRACE(n);
        player.setFrame(n);
        // No polling is needed here: when setFrame() returns, the pixels already hold the frame
        // asked for, even if it had to be decoded forward from a keyframe.
        EXPECT_EQ(player.getCurrentFrame(), n);
        EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), n);
        EXPECT_TRUE(player.isFrameNew());
    }
    // Out of range is clamped.
    player.setFrame(1000);
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 29);
    player.setFrame(-5);
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 0);

    // Halfway lands on frame 15. The position read back is the frame divided by the last frame's
    // number, 15 / 29 or about 0.517, and so not the 0.5 passed in.
    player.setPosition(0.5f);
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 15);
    EXPECT_NEAR(player.getPosition(), 15.f / 29.f, 1e-6);
    player.nextFrame();
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 16);
    player.previousFrame();
    player.previousFrame();
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 14);
    player.firstFrame();
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 0);
}

TEST_F(ofVideoPlayerTest, PlaysOnFromTheFrameSet) {
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    player.play();
    // Set while playing, so the playing time has to move along with the picture: one period later
    // 21 is due and not a frame counted from the start.
    player.setFrame(20);
    EXPECT_EQ(step(player), 21);
    EXPECT_EQ(step(player), 22);
    // Paused, the clock moves and the frame does not.
    player.setPaused(true);
    EXPECT_TRUE(player.isPaused());
    for (int i = 0; i < 3; ++i) {
        of::priv::advanceFixedTimeStep();
        player.update();
        EXPECT_FALSE(player.isFrameNew());
    }
    player.setPaused(false);
    // Three periods went by during the pause, yet 23 follows 22: paused time is not caught up.
    EXPECT_EQ(step(player), 23);
    // Twice the speed: every other frame.
    player.setSpeed(2.f);
    EXPECT_EQ(step(player), 25);
    EXPECT_EQ(step(player), 27);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    of::priv::advanceFixedTimeStep();
    player.update();
    // stop() leaves the last picture in place although the clock has moved on.
    EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), 27);
}

TEST_F(ofVideoPlayerTest, LoopTypesAndDirections) {
    struct Case {
        const char* name;
        ofLoopType loop;
        float speed;
        int first;
        std::vector<int> expected;
    };
    // The expected lists hold one frame for each period after the first. A normal loop goes from 5
    // to 0 in a single step. A palindrome turns round without showing the end frame twice: 4, 5,
    // 4. With speed -1 the same rules run the other way, so a normal loop goes from 0 to 5.
    const Case cases[] = {
        {"normal", OF_LOOP_NORMAL, 1.f, 0, {1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1}},
        {"palindrome", OF_LOOP_PALINDROME, 1.f, 0, {1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2, 3}},
        {"none", OF_LOOP_NONE, 1.f, 0, {1, 2, 3, 4, 5}},
        {"backwards none", OF_LOOP_NONE, -1.f, 5, {4, 3, 2, 1, 0}},
        {"backwards normal", OF_LOOP_NORMAL, -1.f, 2, {1, 0, 5, 4, 3, 2, 1, 0, 5}},
        {"backwards palindrome", OF_LOOP_PALINDROME, -1.f, 3, {2, 1, 0, 1, 2, 3, 4, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofVideoPlayer player;
        ASSERT_TRUE(player.load(shortMovie()));
        player.setLoopState(c.loop);
        EXPECT_EQ(player.getLoopState(), c.loop);
        player.setSpeed(c.speed);
        // Shows the first frame before play() starts, which is why the expected lists begin with
        // the one after it.
        player.setFrame(c.first);
        player.play();
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            shown.push_back(step(player));
        }
        EXPECT_EQ(shown, c.expected);
        if (c.loop == OF_LOOP_NONE) {
            // One period beyond the last expected frame: the player has to report the end and keep
            // that frame.
            of::priv::advanceFixedTimeStep();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!player.getIsMovieDone() && std::chrono::steady_clock::now() < until) {
                player.update();
            }
            EXPECT_TRUE(player.getIsMovieDone());
            EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), c.expected.back());
            // Playing a finished movie starts it again.
            player.play();
            // The restart begins at the end from which the direction sets out: frame 5 when
            // playing backwards, otherwise 0.
            EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), c.speed < 0 ? 5 : 0);
            EXPECT_FALSE(player.getIsMovieDone());
        } else {
            EXPECT_FALSE(player.getIsMovieDone());
        }
    }
}

TEST_F(ofVideoPlayerTest, OneCopyOfEachFrameBetweenDecoderAndPixels) {
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    ASSERT_TRUE(updateUntilNew(player));
    const unsigned char* buffer = player.getPixels().getData();
    // A running count that includes earlier work, so only the difference from here on is compared.
    const std::uint64_t before = of::priv::videoFrameCopies();
    player.play();
    int shown = 0;
    for (int n = 0; n < 20; ++n) {
        of::priv::advanceFixedTimeStep();
        shown += updateUntilNew(player) ? 1 : 0;
        // updateUntilNew() may have taken an earlier due frame while the worker was still decoding
        // the newest. This further update can take another, and it has to be counted too.
        player.update();
        shown += player.isFrameNew() ? 1 : 0;
    }
    EXPECT_GE(shown, 20);
    // Twenty periods stay within the 30 frames, so the end is not reached. The number of copies
    // must equal the number of frames taken: one more would mean a detour through a second buffer.
    EXPECT_EQ(of::priv::videoFrameCopies() - before, static_cast<std::uint64_t>(shown));
    // Converted into the same buffer every time: no copy made elsewhere and handed over.
    EXPECT_EQ(player.getPixels().getData(), buffer);
}

TEST_F(ofVideoPlayerTest, BadFilesGiveOneErrorAndNoMovie) {
    const std::string random = folder + "/random.mp4";
    {
        // The fixed seed gives the same bytes in every run, so a failure can be repeated.
        std::mt19937 generator(7);
        std::ofstream out(random, std::ios::binary);
        for (int i = 0; i < 50000; ++i) {
            out.put(static_cast<char>(generator()));
        }
    }
    const std::string empty = folder + "/empty.mp4";
    std::ofstream(empty).close();
    // A codec no decoder exists for: the sample entry's four letters renamed.
    const std::string unknown = folder + "/unknown.mp4";
    {
        std::ifstream in(movie(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The search starts at the sample description, "stsd", because "avc1" may also stand
        // earlier in the file, among the brands in its header. Four letters replace four, so all
        // sizes and offsets in the file stay valid.
        const std::size_t at = bytes.find("avc1", bytes.find("stsd"));
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 4, "qqzz");
        std::ofstream(unknown, std::ios::binary) << bytes;
    }
    // Audio only.
    const std::string audioOnly = folder + "/tone.m4a";
    // Writes 0.2 seconds of a sine tone, a file that can be opened but has no picture stream.
    // ASSERT stops the test if ffmpeg fails, as the case below would then fail for another reason.
    ASSERT_EQ(system((std::string(OF_TEST_FFMPEG) + " -nostdin -y -loglevel error -f lavfi -i sine=d=0.2 '" +
                      audioOnly + "'")
                         .c_str()),
              0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // The cases fail at different stages: the file is missing, cannot be recognised, has an
    // unknown codec or has no video. The last one passes a folder where a file is expected.
    const Case cases[] = {
        {folder + "/missing.mp4", "no such file"},
        {random, "not a movie that can be read"},
        {empty, "not a movie that can be read"},
        {unknown, "no decoder for its video codec (qqzz)"},
        {audioOnly, "no video stream"},
        {folder, "not a movie that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ofTestLogCapture log;
        ofVideoPlayer player;
        EXPECT_FALSE(player.load(c.path));
        EXPECT_FALSE(player.isLoaded());
        // One error for each load, whichever stage it fails at. Opening the log anew in each round
        // keeps the cases apart.
        ASSERT_EQ(log.size(), 1u);
        const ofTestLogEntry entry = log.entries()[0];
        EXPECT_EQ(entry.level, OF_LOG_ERROR);
        EXPECT_EQ(entry.module, "ofVideoPlayer");
        EXPECT_NE(entry.message.find("load(): \"" + c.path + "\": "), std::string::npos) << entry.message;
        EXPECT_NE(entry.message.find(c.reason), std::string::npos) << entry.message;
        // Calls on a player without a movie are harmless.
        player.update();
        player.play();
        EXPECT_FALSE(player.isFrameNew());
        EXPECT_EQ(player.getTotalNumFrames(), 0);
    }
}

TEST_F(ofVideoPlayerTest, TruncatedFilePlaysUpToTheCut) {
    // With +faststart the mp4's index is written at the front and survives the cut. By default it
    // stands at the end, and the shortened file could not be opened at all.
    const struct {
        const char* file;
        const char* codec;
    } formats[] = {
        {"cut.mp4", "-c:v libx264 -preset ultrafast -crf 12 -g 6 -pix_fmt yuv420p -movflags +faststart"},
        {"cut.mkv", "-c:v libx264 -preset ultrafast -crf 12 -g 6 -pix_fmt yuv420p"},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.file);
        const std::string whole = folder + "/whole-" + format.file;
        const std::string cut = folder + "/" + format.file;
        ASSERT_TRUE(ofTestMovies::makeMovie(whole, 30, kFps, format.codec));
        std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
        // Keeps the first six tenths: 10000 bytes become 6000. The multiplication comes first, as
        // 6 / 10 alone would be 0 in integers.
        std::filesystem::resize_file(cut, std::filesystem::file_size(whole) * 6 / 10);

        ofTestLogCapture log;
        ofVideoPlayer player;
        ASSERT_TRUE(player.load(cut));
        player.setLoopState(OF_LOOP_NONE);
        ASSERT_TRUE(updateUntilNew(player));
        player.play();
        int last = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!player.getIsMovieDone() && std::chrono::steady_clock::now() < until) {
            // The clock runs on without waiting for the worker, so frames may be passed over. For
            // that reason only their order is checked and not each number.
            of::priv::advanceFixedTimeStep();
            player.update();
            if (player.isFrameNew()) {
                const int n = ofTestMovies::frameNumberOf(player.getPixels());
                EXPECT_GE(n, last);
                last = n;
            }
        }
        EXPECT_TRUE(player.getIsMovieDone());
        EXPECT_GT(last, 0);
        // Below 29 proves that the cut took effect, and above 0 that something was played before
        // it.
        EXPECT_LT(last, 29);
        EXPECT_EQ(player.getCurrentFrame(), last);
        // Once the cut is reached its frame count is what it has.
        EXPECT_EQ(player.getTotalNumFrames(), last + 1);
        // Frames past the cut: the last one there is.
        player.setFrame(28);
        EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), last);
    }
}

TEST_F(ofVideoPlayerTest, HugePictureIsRefusedBeforeAnythingIsAllocated) {
    // As RGB the picture would need 10000 * 10000 * 3 = 300000000 bytes, far above this limit of
    // 67108864.
    ofSetMaxPixelBytes(std::size_t(64) << 20);
    // Anything of the claimed size (an 180 MB frame) would fail in libav's allocator instead.
    av_max_alloc(std::size_t(32) << 20);
    const std::string path = folder + "/huge.y4m";
    {
        std::ofstream out(path, std::ios::binary);
        // The header claims the size while only 4096 bytes of picture data follow, so the refusal
        // has to come from the claim itself.
        out << "YUV4MPEG2 W10000 H10000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" << std::string(4096, '\x80');
    }
    ofTestLogCapture log;
    ofVideoPlayer player;
    EXPECT_FALSE(player.load(path));
    EXPECT_FALSE(player.isLoaded());
    ASSERT_EQ(log.size(), 1u);
    const std::string message = log.entries()[0].message;
    EXPECT_NE(message.find("the picture of 10000 x 10000 is refused"), std::string::npos) << message;
    // Both limits hold for the whole process. Left in place, they would make later tests fail to
    // allocate.
    av_max_alloc(INT_MAX);
    ofSetMaxPixelBytes(0);
}

// Found by fuzzing: a stream's colour fields reach the frame unchecked.
TEST_F(ofVideoPlayerTest, FrameWithColourFieldsOutsideTheirRangeConverts) {
    AVFrame* frame = av_frame_alloc();
    frame->format = 0; // yuv420p
    frame->width = 16;
    frame->height = 8;
    // Format, width and height must be set before this call, since it works out the planes and
    // their row lengths from them.
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    for (int plane = 0; plane < 3; ++plane) {
        // Luma 200 with both chroma planes at their neutral 128 makes a plain grey.
        std::memset(frame->data[plane], plane == 0 ? 200 : 128,
                    static_cast<std::size_t>(frame->linesize[plane]) * 8);
    }
    const int outside = 255;
    // Copies the raw integer into the enum fields. 255 is none of their named values, and C++ does
    // not convert an int to an enum without a cast.
    std::memcpy(&frame->colorspace, &outside, sizeof outside);
    std::memcpy(&frame->color_range, &outside, sizeof outside);
    of::priv::FrameConverter converter;
    ofPixels pixels;
    std::string error;
    EXPECT_TRUE(converter.convert(frame, pixels, error)) << error;
    EXPECT_EQ(pixels.getWidth(), 16);
    // Limited-range grey 200 is light grey in RGB.
    EXPECT_NEAR(pixels[0], 215, 4);
    av_frame_free(&frame);
}

TEST_F(ofVideoPlayerTest, ClosingWhilePlayingEndsTheWorker) {
    for (int i = 0; i < 5; ++i) {
        ofVideoPlayer player;
        ASSERT_TRUE(player.load(movie()));
        // Playing backwards makes the worker decode from a keyframe up to an earlier frame again
        // and again, so it is likely to be busy when the player goes. The frame set differs in
        // each round, from 15 to 19, to vary the moment.
        player.setSpeed(-1.f);
        player.play();
        player.setFrame(15 + i);
        of::priv::advanceFixedTimeStep();
        player.update();
        // The destructor joins the worker in the middle of whatever it decodes.
    }
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    player.close();
    EXPECT_FALSE(player.isLoaded());
    // close() leaves the player usable: another movie can be loaded into it, and the count must
    // then be the new one's.
    EXPECT_TRUE(player.load(shortMovie()));
    EXPECT_EQ(player.getTotalNumFrames(), 6);
}

} // namespace

namespace {

// A click in the sound at frame 15's time is heard with frame 15, give or take one frame.
TEST_F(ofVideoPlayerTest, AudioComesWithThePictureWithinOneFrame) {
    const std::string path = folder + "/click.mp4";
    const int rate = 48000;
    const std::string clickRaw = folder + "/click.f32";
    {
        // Two seconds of silence, 96000 samples, into which the burst is written.
        std::vector<float> samples(static_cast<std::size_t>(rate) * 2, 0.f);
        // 15 frames at 25 a second: 0.6 s; a 20 ms burst of 1 kHz there.
        for (int i = 0; i < 960; ++i) {
            // The burst starts around sample 48000 * 0.6 = 28800 and lasts 960 samples, half of a
            // frame period's 1920.
            samples[static_cast<std::size_t>(rate * 0.6) + i] =
                0.9f * static_cast<float>(std::sin(i * 2 * M_PI * 1000 / rate));
        }
        std::ofstream(clickRaw, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * 4));
    }
    // The codec argument brings the sound along as a second input. -shortest ends the movie with
    // the 40 frames, 1.6 seconds, as the sound is longer.
    ASSERT_TRUE(ofTestMovies::makeMovie(
        path, 40, kFps,
        "-f f32le -ar 48000 -ac 1 -i '" + clickRaw +
            "' -c:v libx264 -preset ultrafast -crf 12 -g 10 -pix_fmt yuv420p -c:a aac "
            "-shortest"));
    // The mixer is rendered by the test, as its audio thread would.
    of::priv::setSoundMixerDeviceEnabled(false);
    constexpr int mixerRate = 44100;
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(path));
    ASSERT_EQ(player.getAudioSampleRate(), rate);
    ASSERT_EQ(player.getAudioChannels(), 1);
    ASSERT_TRUE(updateUntilNew(player));
    player.setVolume(0.5f);
    player.play();
    // One frame period of sound after each frame shown, as an output pulls it.
    ofSoundBuffer buffer(rate / kFps, 1, rate);
    int heardAt = -1;
    int mixedAt = -1;
    float loudest = 0;
    // 44100 / 25 = 1764 sample frames with two channels each, so 3528 floats.
    std::vector<float> mixed(static_cast<std::size_t>(mixerRate / kFps) * 2);
    for (int n = 1; n < 30; ++n) {
        // step() returns only when the picture has settled, so the sound pulled next belongs to
        // the period of frame n.
        ASSERT_EQ(step(player), n);
        ASSERT_TRUE(player.getAudio(buffer));
        for (float v : buffer.getBuffer()) {
            // Keeps only the first frame whose sound passes the threshold. The burst peaks at 0.9
            // * 0.5 = 0.45 at this volume, well above 0.2, and the rest is silence.
            if (std::fabs(v) > 0.2f && heardAt < 0) heardAt = n;
            loudest = std::max(loudest, std::fabs(v));
        }
        // The same frame period through the mixer, at its own rate and in stereo.
        for (std::size_t at = 0; at < mixed.size() / 2; at += 256) {
            of::priv::renderSoundMixer(mixed.data() + at * 2,
                                       std::min<std::size_t>(256, mixed.size() / 2 - at), 2, mixerRate);
        }
        for (float v : mixed) {
            if (std::fabs(v) > 0.2f && mixedAt < 0) mixedAt = n;
        }
    }
    // Frames 14 to 16 pass. A value still at -1, when nothing was heard, fails here as well.
    EXPECT_NEAR(heardAt, 15, 1);
    EXPECT_NEAR(mixedAt, 15, 1);
    // At half the volume.
    EXPECT_NEAR(loudest, 0.45f, 0.15f);
    // Paused: silence.
    player.setPaused(true);
    ASSERT_TRUE(player.getAudio(buffer));
    EXPECT_EQ(*std::max_element(buffer.getBuffer().begin(), buffer.getBuffer().end()), 0.f);
    // A buffer of another rate is refused once, with a warning.
    ofTestLogCapture log;
    ofSoundBuffer other(100, 2, 44100);
    EXPECT_FALSE(player.getAudio(other));
    EXPECT_FALSE(player.getAudio(other));
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
