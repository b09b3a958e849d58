// Video against plain libav in the same run, in one window:
// - 1080p H.264 decoded and drawn as a texture: frames a second through ofVideoPlayer (update,
//   draw, glFinish) against a loop of av_read_frame, the decoder, sws_scale and glTexSubImage2D;
//   with the copies of each frame's pixels between the decoder and the texture counted;
// - seeking to random frames: milliseconds per ofVideoPlayer::setFrame against the same exact
//   seek done with libav (the keyframe before, decode forward, convert);
// - 720p export: frames a second through ofVideoWriter against the ffmpeg command encoding the
//   same frames (raw RGB from a file) with the same preset and quality.
// Each side's best of three runs is kept: what a shared machine adds only slows.
#include <GL/glew.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofMovieDecoder.h"
#include "ofUtils.h"
#include "ofVideoPlayer.h"
#include "ofVideoWriter.h"

namespace {

constexpr int windowWidth = 960;
constexpr int windowHeight = 540;
// Six seconds at 30 frames a second, the length of the movie that main makes. The decode loops
// stop at 179 frames, one short of the end, and the seek targets are drawn from 0 to 179.
constexpr int decodeFrames = 180;
constexpr int exportFrames = 150;
constexpr int seeks = 30;
const char* const preset = "veryfast";
constexpr int crf = 18;

// Seconds on a clock that never runs backwards. Its zero point is arbitrary, so only the
// difference of two calls means something.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string folder;

// Blocks until the shell command has ended, so the time around a call is the command's whole run.
// True only for exit status 0.
bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Frames a second through the runtime: the clock steps one frame, update takes the frame due
// (waiting for the worker when it is behind), the frame is drawn and finished.
double runtimeDecode(const std::string& movie, double& copiesPerFrame) {
    ofVideoPlayer player;
    if (!player.load(movie)) {
        return 0;
    }
    // Without looping the movie can end, which is the second way out of the waiting loop below.
    player.setLoopState(OF_LOOP_NONE);
    // The steps start from now, as they would from the last frame in a sketch.
    unsigned long long s = 0, ns = 0;
    of::priv::getFrameTime(s, ns);
    // 33,333,333 ns, one frame of the 30 frames a second movie, so each advance makes one new
    // frame due.
    of::priv::setFixedTimeStep(1000000000ULL / 30);
    player.play();
    // The counter keeps running between runs, so this run's copies are taken as a difference.
    const std::uint64_t copiesBefore = of::priv::videoFrameCopies();
    const double start = now();
    int shown = 0;
    while (shown < decodeFrames - 1) {
        of::priv::advanceFixedTimeStep();
        // The clock moves once per shown frame, outside this loop. Repeating update alone waits
        // for that frame without making a later one due, so no frame is skipped when decoding is
        // slow.
        do {
            player.update();
        } while (!player.isFrameNew() && !player.getIsMovieDone());
        if (!player.isFrameNew()) {
            break;
        }
        ++shown;
        ofBackground(0);
        player.draw(0, 0, windowWidth, windowHeight);
        ofFlush();
        // Waits until the GPU has finished, so that upload and drawing fall inside the measured
        // time. The libav loop does the same.
        glFinish();
    }
    const double seconds = now() - start;
    // The step outlives this function, so it is put back here. The early return above comes before
    // it is set.
    of::priv::setFixedTimeStep(0);
    // With 179 frames shown and 179 copies this gives 1.0. The lower bound of 1 avoids a division
    // by zero when no frame was shown.
    copiesPerFrame = static_cast<double>(of::priv::videoFrameCopies() - copiesBefore) / std::max(shown, 1);
    return shown / seconds;
}

// Owns the libav objects for one movie. After open succeeds, next leaves a decoded frame in the
// frame member, and convert and indexOf read that same frame, so both must follow a next that
// returned true. The destructor releases raw pointers, so each benchmark keeps its decoder as a
// local and never copies it.
struct PlainDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    std::vector<unsigned char> rgb;

    bool open(const std::string& path) {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0) {
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        // 0 lets libav choose the number of threads. This and the thread type must be set before
        // avcodec_open2, which starts the threads.
        codec->thread_count = 0;
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        return avcodec_open2(codec, decoder, nullptr) >= 0;
    }
    // The libav free functions accept null members, so this also cleans up after an open that
    // stopped half way.
    ~PlainDecoder() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    // The next frame in decoding order; false at the end.
    bool next() {
        // Asks the decoder for a frame before feeding it, since one packet may yield no frame or
        // several. A result that is neither a frame nor the end, normally EAGAIN, means that it
        // wants another packet.
        while (true) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) return true;
            if (got == AVERROR_EOF) return false;
            if (av_read_frame(format, packet) < 0) {
                // The null packet tells the decoder that the input is over. It then hands out the
                // frames it still holds back, and only after those reports the end.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            // Each read gives the packet a new buffer reference, which must be dropped before the
            // packet is reused, also when it belongs to another stream.
            av_packet_unref(packet);
        }
    }
    void convert() {
        // Returns the same context while size and format stay the same, so only the first frame
        // pays for setting up the conversion.
        sws = sws_getCachedContext(sws, frame->width, frame->height,
                                   static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                   AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // Three bytes a pixel with no padding between rows: 1920 pixels make a stride of 5760
        // bytes, and a 1080p frame 6,220,800 bytes. After the first frame the resize allocates
        // nothing.
        rgb.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
        std::uint8_t* dst[4] = {rgb.data()};
        int stride[4] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    }
    // Turns the frame's timestamp into a frame number: ticks since the stream's start, to seconds,
    // to frames. With a time base of 1/15360 and 30 frames a second, 46080 ticks are 3 s, which is
    // frame 90. Rounding absorbs timestamps that are not exact multiples of a frame.
    int indexOf() const {
        const double t = (frame->best_effort_timestamp - format->streams[stream]->start_time) *
                         av_q2d(format->streams[stream]->time_base);
        return static_cast<int>(
            std::lround(t * av_q2d(av_guess_frame_rate(format, format->streams[stream], nullptr))));
    }
};

// Frames a second of the plain loop: read, decode, convert, glTexSubImage2D, a textured quad.
double libavDecode(const std::string& movie) {
    PlainDecoder d;
    if (!d.open(movie)) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Allocates the storage once without data, so that the loop only replaces the contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, d.codec->width, d.codec->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 nullptr);
    // The converted rows are packed tightly. The default alignment of 4 would skew any picture
    // whose row length in bytes is not a multiple of 4, such as 1918 pixels with 5754 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const double start = now();
    int shown = 0;
    // The count is tested first, so no frame is decoded that will not be drawn.
    while (shown < decodeFrames - 1 && d.next()) {
        d.convert();
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, d.frame->width, d.frame->height, GL_RGB, GL_UNSIGNED_BYTE,
                        d.rgb.data());
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        // With both matrices at identity the corners below are clip coordinates, and -1 to 1 fills
        // the viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        // The first row in memory is the top of the picture, so texture coordinate 1 goes to the
        // bottom edge.
        glTexCoord2f(0, 1);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glFinish();
        ++shown;
    }
    const double seconds = now() - start;
    glDeleteTextures(1, &texture);
    return shown / seconds;
}

// The fixed seed gives both sides, and each repeat, the same targets in the same order. Targets
// may repeat; frames must be at least 1, or the range is empty.
std::vector<int> seekTargets(int frames) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, frames - 1);
    std::vector<int> targets(seeks);
    for (int& t : targets)
        t = pick(random);
    return targets;
}

double runtimeSeekMs(const std::string& movie, int frames) {
    ofVideoPlayer player;
    // The libav side stops at RGB pixels in memory, so no texture is wanted here either.
    player.setUseTexture(false);
    if (!player.load(movie)) return 0;
    const double start = now();
    for (int target : seekTargets(frames)) {
        player.setFrame(target);
        if (player.getCurrentFrame() != target)
            std::printf("runtime seek to %d gave %d\n", target, player.getCurrentFrame());
    }
    return 1e3 * (now() - start) / seeks;
}

double libavSeekMs(const std::string& movie, int frames) {
    PlainDecoder d;
    if (!d.open(movie)) return 0;
    AVStream* s = d.format->streams[d.stream];
    const double fps = av_q2d(av_guess_frame_rate(d.format, s, nullptr));
    const double start = now();
    for (int target : seekTargets(frames)) {
        // The inverse of indexOf: at 30 frames a second and a time base of 1/15360, frame 90 is 3
        // s, or 46080 ticks.
        const std::int64_t ts = s->start_time + std::llround(target / fps / av_q2d(s->time_base));
        // Lands on a keyframe at or before the target. With a keyframe every 60 frames, target 90
        // starts from 60 and the loop below decodes up to 90.
        av_seek_frame(d.format, d.stream, ts, AVSEEK_FLAG_BACKWARD);
        // Drops the frames buffered from the old position, which would otherwise come out first.
        // It also lets a decoder that was drained at the end of the file take packets again.
        avcodec_flush_buffers(d.codec);
        while (d.next() && d.indexOf() < target) {
        }
        d.convert();
        if (d.indexOf() != target) std::printf("libav seek to %d gave %d\n", target, d.indexOf());
    }
    return 1e3 * (now() - start) / seeks;
}

// A test picture that moves with n: the rings' centre shifts 6 pixels a frame and red rises by 3.
// The casts wrap at 256, so red at x = 1279 is 255 in frame 0 and 2 in frame 1.
ofPixels exportFrame(int n) {
    ofPixels p;
    p.allocate(1280, 720, 3);
    for (int y = 0; y < 720; ++y) {
        unsigned char* row = p.getRow(y);
        for (int x = 0; x < 1280; ++x) {
            row[x * 3] = static_cast<unsigned char>(x / 5 + n * 3);
            row[x * 3 + 1] = static_cast<unsigned char>(y / 3 + n);
            row[x * 3 + 2] = static_cast<unsigned char>(
                ((x - 640 - n * 6) * (x - 640 - n * 6) + (y - 360) * (y - 360)) >> 9);
        }
    }
    return p;
}

double runtimeExportFps(const std::vector<ofPixels>& frames) {
    const std::string out = folder + "/runtime.mp4";
    ofVideoWriter writer;
    writer.setPreset(preset);
    writer.setQuality(crf);
    const double start = now();
    if (!writer.open(out, 1280, 720, 30)) return 0;
    for (const ofPixels& f : frames)
        writer.addFrame(f);
    // Closing comes before the clock is read, so finishing the file counts, as it does for the
    // ffmpeg command.
    if (!writer.close()) return 0;
    return frames.size() / (now() - start);
}

double ffmpegExportFps(const std::string& raw, std::size_t count) {
    // The raw file has no header, so size, pixel format and rate must be given before -i. They
    // have to match exportFrame: 1280x720, three bytes a pixel.
    const std::string command =
        std::string(OF_BENCH_FFMPEG) +
        " -nostdin -y -loglevel error -f rawvideo -pix_fmt rgb24 -s 1280x720 -r 30 -i '" + raw +
        "' -c:v libx264 -preset " + preset + " -crf " + std::to_string(crf) + " -pix_fmt yuv420p '" + folder +
        "/ffmpeg.mp4'";
    const double start = now();
    if (!run(command)) return 0;
    return count / (now() - start);
}

// The best of three runs of each side, taken in turns so that a change in the machine's load
// falls on both.
template <typename A, typename B>
void bestInTurns(A&& a, B&& b, bool higherIsBetter, double& ours, double& theirs) {
    // Starts from the worst value, 0 for rates and 1e30 for times, so that the first real result
    // replaces it.
    ours = theirs = higherIsBetter ? 0 : 1e30;
    for (int i = 0; i < 3; ++i) {
        const double x = a();
        const double y = b();
        ours = higherIsBetter ? std::max(ours, x) : std::min(ours, x);
        theirs = higherIsBetter ? std::max(theirs, y) : std::min(theirs, y);
    }
}

} // namespace

int main() {
    // The process id keeps benchmarks running at the same time out of each other's files. The
    // export functions build their paths from this folder, so it is set first.
    folder = (std::filesystem::temp_directory_path() / ("bench-video-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string movie = folder + "/1080p.mp4";
    // Six seconds of 1080p at 30 frames a second, a keyframe every 2 s as cameras and phones write.
    if (!run(std::string(OF_BENCH_FFMPEG) +
             " -nostdin -y -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 -t 6 "
             "-c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p '" +
             movie + "'")) {
        std::fprintf(stderr, "bench_video: ffmpeg could not make the test movie\n");
        return 1;
    }
    ofGLWindowSettings settings;
    settings.width = windowWidth;
    settings.height = windowHeight;
    ofCreateWindow(settings);
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getWindowContext()) {
        std::fprintf(stderr, "bench_video: no window (needs an X display)\n");
        return 1;
    }
    // With vertical sync on, both sides could be held to the display's refresh rate and the ratio
    // would say nothing.
    window->setVerticalSync(false);
    ofBaseRenderer& renderer = *ofGetCurrentRenderer();
    // No ofRunApp runs here to open a frame, so rendering is started by hand before anything is
    // drawn.
    renderer.startRender();
    renderer.setupScreen();

    double copies = 0;
    double oursFps = 0, plainFps = 0, oursSeek = 0, plainSeek = 0;
    bestInTurns(
        [&] {
            // libavDecode leaves identity matrices behind, so the screen's own are set again
            // before each runtime run.
            renderer.setupScreen();
            return runtimeDecode(movie, copies);
        },
        [&] { return libavDecode(movie); }, true, oursFps, plainFps);
    bestInTurns([&] { return runtimeSeekMs(movie, decodeFrames); },
                [&] { return libavSeekMs(movie, decodeFrames); }, false, oursSeek, plainSeek);

    // Each frame is 2,764,800 bytes, so the 150 frames take about 415 MB in memory and the same
    // again in the raw file.
    std::vector<ofPixels> frames;
    const std::string raw = folder + "/720p.rgb";
    {
        // The surrounding block closes the stream, which flushes the last bytes before ffmpeg
        // reads the file.
        std::ofstream out(raw, std::ios::binary);
        for (int n = 0; n < exportFrames; ++n) {
            frames.push_back(exportFrame(n));
            out.write(reinterpret_cast<const char*>(frames.back().getData()),
                      static_cast<std::streamsize>(frames.back().size()));
        }
    }
    double oursExport = 0, ffmpegExport = 0;
    bestInTurns([&] { return runtimeExportFps(frames); }, [&] { return ffmpegExportFps(raw, frames.size()); },
                true, oursExport, ffmpegExport);
    std::filesystem::remove_all(folder);

    std::printf("\n%-46s %12s %12s %8s\n", "", "runtime", "baseline", "ratio");
    std::printf("%-46s %12.1f %12.1f %8.2f   (goal >= 0.9)\n", "1080p H.264 decoded and drawn, frames/s",
                oursFps, plainFps, oursFps / plainFps);
    std::printf("%-46s %12.1f %12.1f %8.2f   (goal >= 0.9)\n", "720p export, frames/s (ffmpeg command)",
                oursExport, ffmpegExport, oursExport / ffmpegExport);
    // Times, not rates: here a ratio below 1 means that the runtime is faster.
    std::printf("%-46s %12.2f %12.2f %8.2f\n", "seek to a random 1080p frame, ms", oursSeek, plainSeek,
                oursSeek / plainSeek);
    std::printf("%-46s %12.2f\n", "copies of a frame, decoder to texture", copies);
    return 0;
}
