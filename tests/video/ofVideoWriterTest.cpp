/*
 * Writes small movies with ofVideoWriter and judges them from outside, through ffprobe, the names
 * left in a scratch folder and, for the playable cases, ofVideoPlayer. A writer goes through open,
 * then frames and sound, then close, and the file has its final name only once close has
 * succeeded. The captured log is a second result beside the return values: a good run must log
 * nothing, while a refusal, a dropped sound or a failed write must say why. Numbered frames and a
 * steady tone serve as input, so a lost or misplaced picture can be told from the pixels alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>

#include "ofTestLogChannel.h"
#include "ofTestMovies.h"
#include "ofVideoPlayer.h"
#include "ofVideoWriter.h"

namespace {

class ofVideoWriterTest : public ::testing::Test {
protected:
    void SetUp() override { folder = ofTestMovies::scratchFolder("writer"); }
    // Runs even when an ASSERT has ended the test body early, so a failed test leaves no movies
    // behind.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // ffprobe's view of a stream: "codec_name,nb_read_frames" and so on.
    static std::string probe(const std::string& path, const std::string& stream, const std::string& entries) {
        // -count_frames makes ffprobe decode the stream, which nb_read_frames needs. csv=p=0 drops
        // the section name, so the result is bare values with commas between them and a newline at
        // the end, and the expected strings must include that newline. ffprobe prints fields in
        // its own order, not in the order of entries.
        return ofTestMovies::runCommand(std::string(OF_TEST_FFPROBE) +
                                        " -v error -count_frames -select_streams " + stream +
                                        " -show_entries stream=" + entries + " -of csv=p=0 '" + path + "'");
    }

    // Only the movies themselves are left in the folder: no temporary file.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no set order, so the names are sorted to be compared with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
};

// Makes one buffer of a 440 Hz sine at half volume, the same in each channel. The caller keeps
// phase, which counts sample frames and not values, so the next buffer goes on where this one
// stopped: after 512 stereo frames it is 512, not 1024, and the wave has no jump at the seam.
ofSoundBuffer tone(std::size_t frames, int channels, int rate, std::size_t& phase) {
    ofSoundBuffer buffer(frames, channels, rate);
    for (std::size_t i = 0; i < frames; ++i, ++phase) {
        for (int c = 0; c < channels; ++c) {
            // Channels are interleaved: frame 3 of a stereo buffer fills values 6 and 7.
            buffer.getBuffer()[i * channels + c] = 0.5f * std::sin(phase * 2 * M_PI * 440 / rate);
        }
    }
    return buffer;
}

TEST_F(ofVideoWriterTest, WritesEveryFrameAsH264ThatPlaysBack) {
    struct Case {
        const char* file;
        int width;
        int height;
    };
    // An odd size loses its last column and row.
    for (const Case& c :
         {Case{"frames.mp4", 128, 64}, Case{"odd.mov", 129, 65}, Case{"frames.mkv", 128, 64}}) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/" + c.file;
        ofTestLogCapture log;
        ofVideoWriter writer;
        ASSERT_TRUE(writer.open(path, c.width, c.height, 25));
        EXPECT_TRUE(writer.isOpen());
        for (int n = 0; n < 40; ++n) {
            ASSERT_TRUE(writer.addFrame(ofTestMovies::numberedFrame(n, c.width, c.height)));
            // Written under another name until it is whole.
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        EXPECT_EQ(writer.getNumFrames(), 40);
        ASSERT_TRUE(writer.close());
        EXPECT_FALSE(writer.isOpen());
        // Clearing the lowest bit rounds down to even: 129 x 65 becomes 128 x 64, and 128 x 64
        // stays as it is.
        EXPECT_EQ(probe(path, "v:0", "codec_name,width,height,nb_read_frames"),
                  "h264," + std::to_string(c.width & ~1) + "," + std::to_string(c.height & ~1) + ",40\n");

        ofVideoPlayer player;
        ASSERT_TRUE(player.load(path));
        EXPECT_EQ(player.getTotalNumFrames(), 40);
        // The order jumps to the last frame and then backwards twice, so playing straight on
        // cannot give the right answers.
        for (int n : {0, 39, 17, 3}) {
            player.setFrame(n);
            EXPECT_EQ(ofTestMovies::frameNumberOf(player.getPixels()), n);
        }
        // The streamed text is evaluated only if the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.empty()) << log.lines().front();
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"frames.mkv", "frames.mp4", "odd.mov"}));
}

TEST_F(ofVideoWriterTest, AudioGoesInAsAacAtItsOwnRateAndChannels) {
    struct Case {
        const char* name;
        int rate;
        int channels;
        bool audioFirst;
    };
    for (const Case& c : {Case{"stereo", 48000, 2, false}, Case{"mono first", 22050, 1, true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/sound.mp4";
        ofTestLogCapture log;
        ofVideoWriter writer;
        ASSERT_TRUE(writer.open(path, 64, 48, 25));
        std::size_t phase = 0;
        // 1.2 s of each, the sound in buffers of 512 frames as a stream gives them.
        const std::size_t total = static_cast<std::size_t>(c.rate) * 6 / 5;
        std::size_t written = 0;
        if (c.audioFirst) {
            writer.addAudio(tone(512, c.channels, c.rate, phase));
            written += 512;
        }
        for (int n = 0; n < 30; ++n) {
            ASSERT_TRUE(writer.addFrame(ofTestMovies::numberedFrame(n, 64, 48)));
            // Keeps the sound level with the pictures, at least (n + 1) / 30 of it after frame n.
            // At 48000 Hz total is 57600, so frame 0 needs 1920 and gets four buffers, 2048.
            // Multiplying before dividing keeps the whole-number share exact enough to reach total
            // at the last frame.
            while (written < total * (n + 1) / 30) {
                ASSERT_TRUE(writer.addAudio(tone(512, c.channels, c.rate, phase)));
                written += 512;
            }
        }
        ASSERT_TRUE(writer.close());
        EXPECT_EQ(probe(path, "a:0", "codec_name,sample_rate,channels"),
                  "aac," + std::to_string(c.rate) + "," + std::to_string(c.channels) + "\n");
        EXPECT_EQ(probe(path, "v:0", "nb_read_frames"), "30\n");
        const double duration = std::stod(probe(path, "a:0", "duration"));
        // Compared with written, not total, because whole buffers overshoot: 113 of them make
        // 57856 frames at 48000 Hz, not 57600. The tolerance is just above one AAC frame of 1024
        // samples at 22050 Hz, about 0.046 s.
        EXPECT_NEAR(duration, static_cast<double>(written) / c.rate, 0.05);
        ofVideoPlayer player;
        ASSERT_TRUE(player.load(path));
        EXPECT_EQ(player.getAudioSampleRate(), c.rate);
        EXPECT_EQ(player.getAudioChannels(), c.channels);
        EXPECT_TRUE(log.empty()) << log.lines().front();
    }
}

TEST_F(ofVideoWriterTest, AudioAfterTheFirstSecondsIsLeftOutWithAWarning) {
    const std::string path = folder + "/late.mp4";
    ofTestLogCapture log;
    ofVideoWriter writer;
    ASSERT_TRUE(writer.open(path, 64, 48, 10));
    // Three seconds of pictures at 10 frames a second go in before any sound does.
    for (int n = 0; n < 30; ++n) {
        writer.addFrame(ofTestMovies::numberedFrame(n, 64, 48));
    }
    std::size_t phase = 0;
    writer.addAudio(tone(4096, 2, 44100, phase));
    EXPECT_TRUE(writer.close());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_NE(log.entries()[0].message.find("audio added after the movie's first seconds was left out"),
              std::string::npos);
    EXPECT_EQ(probe(path, "v:0", "nb_read_frames"), "30\n");
    // With no audio stream to select, ffprobe prints nothing, not even a newline.
    EXPECT_EQ(probe(path, "a", "codec_name"), "");
}

TEST_F(ofVideoWriterTest, BadArgumentsGiveOneErrorEach) {
    const std::string path = folder + "/bad.mp4";
    struct Case {
        const char* name;
        std::string path;
        int width;
        int height;
        float fps;
        const char* reason;
    };
    // Each reason is only a part of the message to look for. NaN has its own row because it
    // compares false with everything, so a check such as fps <= 0 does not catch it.
    const Case cases[] = {
        {"empty path", "", 64, 48, 25, "empty path"},
        {"too small", path, 1, 48, 25, "bad size 1 x 48"},
        {"negative", path, 64, -3, 25, "bad size 64 x -3"},
        {"huge", path, 1 << 20, 1 << 20, 25, "bad size"},
        {"no rate", path, 64, 48, 0, "bad frame rate 0"},
        {"nan rate", path, 64, 48, NAN, "bad frame rate"},
        {"folder", folder, 64, 48, 25, "is a folder"},
        {"missing folder", folder + "/none/bad.mp4", 64, 48, 25, "could not create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTestLogCapture log;
        ofVideoWriter writer;
        EXPECT_FALSE(writer.open(c.path, c.width, c.height, c.fps));
        EXPECT_FALSE(writer.isOpen());
        // Fatal, since the next lines read entry 0.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_NE(log.entries()[0].message.find(c.reason), std::string::npos) << log.entries()[0].message;
        EXPECT_FALSE(writer.addFrame(ofTestMovies::numberedFrame(0, 64, 48)));
    }
    ofTestLogCapture log;
    ofVideoWriter writer;
    ASSERT_TRUE(writer.open(path, 64, 48, 25));
    EXPECT_FALSE(writer.addFrame(ofTestMovies::numberedFrame(0, 32, 48)));
    // AAC has no 1000 Hz sample rate.
    ofSoundBuffer odd(64, 2, 1000);
    EXPECT_FALSE(writer.addAudio(odd));
    EXPECT_EQ(log.size(), 2u);
    // A refused frame or sound must not spoil the open movie.
    EXPECT_TRUE(writer.addFrame(ofTestMovies::numberedFrame(0, 64, 48)));
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(files(), std::vector<std::string>{"bad.mp4"});
}

TEST_F(ofVideoWriterTest, FailedWriteNamesItsReasonAndLeavesNoFile) {
    const std::string path = folder + "/full.mp4";
    // A file size limit makes the writes fail as a full disk does.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // By default SIGXFSZ ends the process; ignored, the write fails with EFBIG instead, whose text
    // is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ofTestLogCapture log;
    ofVideoWriter writer;
    ASSERT_TRUE(writer.open(path, 320, 240, 25));
    // A fixed seed gives the same noise on every run.
    std::mt19937 noise(3);
    ofPixels frame;
    frame.allocate(320, 240, 3);
    int added = 0;
    for (int n = 0; n < 200; ++n) {
        // Noise does not compress: the limit is reached in a few frames.
        for (std::size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<unsigned char>(noise());
        }
        if (!writer.addFrame(frame)) {
            break;
        }
        ++added;
    }
    // Closed while the limit still holds, because buffered data may not reach the disk until now.
    const bool closed = writer.close();
    // The limit and the signal belong to the whole process, so both are put back before the ASSERT
    // below can leave the test.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(closed && added == 200);
    EXPECT_FALSE(closed);
    // One entry in total, even when both addFrame and close report the failure.
    ASSERT_EQ(log.size(), 1u);
    const std::string message = log.entries()[0].message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_NE(message.find("the movie is not written"), std::string::npos) << message;
    EXPECT_TRUE(files().empty());
}

} // namespace
