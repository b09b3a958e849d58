/*
 * Opens a movie from a file or from memory, decodes it frame by frame with FFmpeg and converts
 * frames to RGB. Both ways of opening end in open(), which checks sizes, picks the streams and
 * decodes one frame as proof; that frame waits in held until decodeNext() hands it out. Frames are
 * numbered by their timestamps relative to the first, and seekTo() uses the same numbers and also
 * leaves its result in held. Audio packets met on the way are decoded into audioSamples when
 * keepAudio is set. Long operations end early once the stop flag is set or the deadline has
 * passed.
 */
#include "ofMovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Counts conversions over all converters and threads. Nothing else is ordered by it, so relaxed
// access is enough.
std::atomic<std::uint64_t> frameCopies{0};

constexpr int kIoBufferSize = 1 << 15;

// NOTE: decoders copy a stream's colour fields into the frame's enums unchecked, so they may hold
// values outside the enum (loading those as the enum is undefined): read as the int beneath.
template <typename E> int rawValue(const E& field) {
    // A different size would make the copy below read past the field or leave part of value unset.
    static_assert(sizeof(E) == sizeof(int), "an int-sized enum");
    int value = 0;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

} // namespace

// NOTE: libav prints its own complaints about damaged streams and its encoders' statistics to
// stderr; the runtime reports what failed in its log instead, so only fatal messages are left on.
void of::priv::quietLibav() {
    // The log level is global to the process, so it is set once, however many decoders and
    // encoders are created and from whichever threads.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

std::string of::priv::libavErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // For a code it does not know av_strerror() still fills in a generic text, so its result needs
    // no check.
    av_strerror(code, text, sizeof text);
    return text;
}

std::uint64_t of::priv::videoFrameCopies() {
    return frameCopies.load(std::memory_order_relaxed);
}

namespace of {
namespace priv {

MovieDecoder::MovieDecoder() {
    quietLibav();
}

MovieDecoder::~MovieDecoder() {
    close();
}

// Returns to the unopened state. It runs before each opening, on most failures within open() and
// from the destructor, so it must cope with half-built state: the free functions accept null and
// reset the pointers they are given.
void MovieDecoder::close() {
    av_frame_free(&held);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audioCodec);
    swr_free(&resampler);
    avformat_close_input(&format);
    // The custom I/O is not closed along with the format, so it is freed here, after the format
    // that reads through it. The buffer is taken from io because libav may have replaced the one
    // allocated in open().
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    videoStream = audioStream = -1;
    startKnown = false;
    startPts = 0;
    lastIndex = last = -1;
    draining = ended = false;
    movie = MovieInfo();
    audioSamples.clear();
}

bool MovieDecoder::openFile(const std::string& path, std::string& error) {
    close();
    // A null memory is what tells open() to read from the path.
    memory = nullptr;
    return open(path.c_str(), error);
}

// Only the pointer is kept, so the bytes must stay valid and unchanged for as long as the decoder
// reads from them.
bool MovieDecoder::openMemory(const unsigned char* data, std::size_t size, std::string& error) {
    close();
    memory = data;
    memorySize = size;
    memoryPos = 0;
    return open(nullptr, error);
}

// True once the stop flag is set or the deadline has passed. libav asks through
// interruptCallback() during blocking input, and decodeNext() asks before each step, so slow
// decoding is covered as well as slow reading.
bool MovieDecoder::interrupted() const {
    return (stop && stop->load(std::memory_order_relaxed)) || std::chrono::steady_clock::now() > deadline;
}

int MovieDecoder::interruptCallback(void* opaque) {
    return static_cast<MovieDecoder*>(opaque)->interrupted() ? 1 : 0;
}

// Read callback for a movie in memory: copies at most what is left and moves on. The end has to be
// reported as AVERROR_EOF, as libav does not take 0 to mean the end.
int MovieDecoder::readMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<MovieDecoder*>(opaque);
    const std::size_t left = self->memorySize - self->memoryPos;
    const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(size, 0)));
    if (n == 0) {
        return AVERROR_EOF;
    }
    std::memcpy(buffer, self->memory + self->memoryPos, n);
    self->memoryPos += n;
    return static_cast<int>(n);
}

// Seek callback for a movie in memory. AVSEEK_SIZE asks only for the total size and moves nothing;
// AVSEEK_FORCE is a hint and is masked off before the origin is chosen.
std::int64_t MovieDecoder::seekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MovieDecoder*>(opaque);
    const auto size = static_cast<std::int64_t>(self->memorySize);
    if (whence & AVSEEK_SIZE) {
        return size;
    }
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(self->memoryPos);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    // The overflow test comes first, so the sums after it stay in range. The end itself is
    // allowed: with 1000 bytes and position 400, moving on by 600 gives 1000, while 601 gives -1
    // and leaves the position as it was.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 || base + offset > size) {
        return -1;
    }
    self->memoryPos = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// The steps run from cheap to costly: header, sizes, stream probing, decoder, first frame. Each
// failure sets error and releases what was built so far.
bool MovieDecoder::open(const char* url, std::string& error) {
    format = avformat_alloc_context();
    if (!format) {
        error = "out of memory";
        return false;
    }
    // Set before the input is opened, so that the opening itself can be interrupted.
    format->interrupt_callback.callback = &MovieDecoder::interruptCallback;
    format->interrupt_callback.opaque = this;
    if (memory) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, this, &MovieDecoder::readMemory, nullptr,
                                         &MovieDecoder::seekMemory)
                    : nullptr;
        // Without an io nothing has taken over the buffer, so it is freed here; av_free() accepts
        // the null of a failed allocation.
        if (!io) {
            av_free(buffer);
            avformat_free_context(format);
            format = nullptr;
            error = "out of memory";
            return false;
        }
        format->pb = io;
        // Tells libav that pb belongs to the caller, which leaves it for close() to free.
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    int result = avformat_open_input(&format, url, nullptr, nullptr);
    // On failure avformat_open_input() has already freed the context and nulled format; close()
    // then takes care of io.
    if (result < 0) {
        error = "not a movie that can be read (" + libavErrorText(result) + ")";
        close();
        return false;
    }
    // The header's sizes, before a frame of that size is read or decoded.
    auto refused = [&](int width, int height) {
        // The size is judged as three bytes a pixel, the RGB that convert() produces.
        const std::string problem = pixelSizeProblem(width, height, 3, 1);
        if (problem.empty()) {
            return false;
        }
        error = "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " is refused: " + problem;
        return true;
    };
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        // Every video stream is looked at, not just the one chosen later, because probing may
        // decode any of them. A header without a size is passed over here, and a single missing
        // side counts as 1.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width > 0 || p->height > 0) &&
            refused(std::max(p->width, 1), std::max(p->height, 1))) {
            close();
            return false;
        }
    }
    // The probing decoders are held to the same limit, for streams whose header gives no size.
    const std::size_t maxPixels = std::min<std::size_t>(ofGetMaxPixelBytes() / 3, INT_MAX);
    // avformat_find_stream_info() expects one dictionary per stream present now. It may discover
    // further streams, so the freeing below goes by this vector and not by nb_streams.
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& o : options) {
        av_dict_set_int(&o, "max_pixels", static_cast<std::int64_t>(maxPixels), 0);
        if (decoderThreads > 0) {
            av_dict_set_int(&o, "threads", decoderThreads, 0);
        }
    }
    result = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options) {
        av_dict_free(&o);
    }
    if (result < 0) {
        error = "could not read its streams (" + libavErrorText(result) + ")";
        close();
        return false;
    }
    const AVCodec* codec = nullptr;
    videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoStream < 0) {
        // A video stream exists but this FFmpeg cannot decode it. The search is repeated without
        // asking for a decoder, just to name the codec in the error, by its four-character tag if
        // it has no known id.
        if (videoStream == AVERROR_DECODER_NOT_FOUND) {
            const int any = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            const AVCodecID id = any >= 0 ? format->streams[any]->codecpar->codec_id : AV_CODEC_ID_NONE;
            const unsigned tag = any >= 0 ? format->streams[any]->codecpar->codec_tag : 0;
            char fourcc[AV_FOURCC_MAX_STRING_SIZE] = {};
            av_fourcc_make_string(fourcc, tag);
            error = std::string("no decoder for its video codec (") +
                    (id != AV_CODEC_ID_NONE ? avcodec_get_name(id) : fourcc) + ")";
        } else {
            error = "no video stream";
        }
        close();
        return false;
    }
    AVStream* stream = format->streams[videoStream];
    // Checked again because probing may have filled in a size the header did not give.
    if (refused(std::max(stream->codecpar->width, 1), std::max(stream->codecpar->height, 1))) {
        close();
        return false;
    }
    video = avcodec_alloc_context3(codec);
    packet = av_packet_alloc();
    if (!video || !packet) {
        error = "out of memory";
        close();
        return false;
    }
    avcodec_parameters_to_context(video, stream->codecpar);
    video->pkt_timebase = stream->time_base;
    // Holds for the whole decoding, so a stream that grows beyond the limit later on is refused by
    // the decoder itself.
    video->max_pixels = static_cast<std::int64_t>(maxPixels);
    video->thread_count = decoderThreads;
    video->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    result = avcodec_open2(video, codec, nullptr);
    if (result < 0) {
        error =
            std::string("could not open its ") + codec->name + " decoder (" + libavErrorText(result) + ")";
        close();
        return false;
    }
    movie.codec = codec->name;
    const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
    movie.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    // The negated range also catches NaN. fps must be usable from here on, since it is divided by
    // below and in seekTo().
    if (!(movie.fps > 0.01 && movie.fps < 10000)) {
        movie.fps = 25.0;
    }
    // The stream's own duration is preferred, counted in its time base: 450000 ticks of 1/90000
    // are 5 seconds. The container's, in microseconds, is the fallback.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        movie.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        movie.duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    if (!std::isfinite(movie.duration) || movie.duration < 0 || movie.duration > 1e7) {
        movie.duration = 0;
    }
    if (stream->nb_frames > 0 && stream->nb_frames < INT_MAX) {
        movie.totalFrames = static_cast<int>(stream->nb_frames);
    } else {
        // An estimate, 125 frames for 5 seconds at 25 fps. decodeNext() replaces it with the real
        // count when it reaches the end.
        movie.totalFrames = static_cast<int>(std::llround(movie.duration * movie.fps));
    }
    if (movie.duration <= 0) {
        // Goes the other way when only a frame count is known: 250 frames at 25 fps make 10
        // seconds.
        movie.duration = movie.totalFrames / movie.fps;
    }
    // The result is ignored because a movie without usable audio still plays. It has to come
    // before the first decodeNext(), which may already meet audio packets.
    openAudio();

    // The first frame shows the stream decodes and gives the timestamp frame 0 has.
    held = av_frame_alloc();
    int index = 0;
    AVFrame* first = av_frame_alloc();
    if (!held || !first) {
        av_frame_free(&first);
        error = "out of memory";
        close();
        return false;
    }
    // held is allocated but empty at this point, so this really decodes. indexOf() also fixes
    // startPts on the way.
    if (!decodeNext(first, index)) {
        av_frame_free(&first);
        error = interrupted() ? "reading it took too long" : "no frame of it could be decoded";
        close();
        return false;
    }
    // The size is taken from the decoded frame and checked once more, as it can differ from what
    // the headers said.
    movie.width = first->width;
    movie.height = first->height;
    if (refused(movie.width, movie.height)) {
        av_frame_free(&first);
        close();
        return false;
    }
    // Handing the frame to held means the first decodeNext() after opening returns it, and no
    // frame is lost to the check.
    av_frame_move_ref(held, first);
    av_frame_free(&first);
    heldIndex = index;
    return true;
}

// Passing videoStream asks for audio that belongs to the same programme. On any failure
// audioStream goes back to -1, so that decodeNext() drops the audio packets and the movie plays
// without sound.
bool MovieDecoder::openAudio() {
    const AVCodec* codec = nullptr;
    audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, &codec, 0);
    if (audioStream < 0) {
        audioStream = -1;
        return false;
    }
    AVStream* stream = format->streams[audioStream];
    audioCodec = avcodec_alloc_context3(codec);
    audioFrame = av_frame_alloc();
    if (!audioCodec || !audioFrame || avcodec_parameters_to_context(audioCodec, stream->codecpar) < 0) {
        avcodec_free_context(&audioCodec);
        audioStream = -1;
        return false;
    }
    audioCodec->pkt_timebase = stream->time_base;
    if (avcodec_open2(audioCodec, codec, nullptr) < 0 || audioCodec->sample_rate <= 0 ||
        audioCodec->ch_layout.nb_channels <= 0 || audioCodec->ch_layout.nb_channels > 64) {
        avcodec_free_context(&audioCodec);
        audioStream = -1;
        return false;
    }
    movie.audioRate = audioCodec->sample_rate;
    movie.audioChannels = audioCodec->ch_layout.nb_channels;
    return true;
}

// Appends one packet's audio to audioSamples as interleaved floats. Without keepAudio or an audio
// decoder the packet is ignored, and one the decoder rejects is skipped.
void MovieDecoder::decodeAudio(AVPacket* audioPacket) {
    if (!keepAudio || !audioCodec || avcodec_send_packet(audioCodec, audioPacket) < 0) {
        return;
    }
    while (avcodec_receive_frame(audioCodec, audioFrame) == 0) {
        const int channels = audioFrame->ch_layout.nb_channels;
        // audioSamples has a single rate and channel count, those in movie, so frames that differ
        // are dropped rather than mixed in.
        if (channels != movie.audioChannels || audioFrame->sample_rate != movie.audioRate ||
            audioFrame->nb_samples <= 0) {
            av_frame_unref(audioFrame);
            continue;
        }
        if (!resampler) {
            // Rate and layout are the same on both sides; only the sample format changes, for
            // instance from one plane per channel to interleaved floats.
            swr_alloc_set_opts2(&resampler, &audioFrame->ch_layout, AV_SAMPLE_FMT_FLT,
                                audioFrame->sample_rate, &audioFrame->ch_layout,
                                static_cast<AVSampleFormat>(audioFrame->format), audioFrame->sample_rate, 0,
                                nullptr);
            if (!resampler || swr_init(resampler) < 0) {
                swr_free(&resampler);
                av_frame_unref(audioFrame);
                return;
            }
        }
        // Notes the time of the first sample in the buffer, so it is taken anew whenever the
        // buffer has been emptied, as seekTo() does.
        if (audioSamples.empty() && audioFrame->best_effort_timestamp != AV_NOPTS_VALUE) {
            audioStartSeconds = static_cast<double>(audioFrame->best_effort_timestamp) *
                                av_q2d(format->streams[audioStream]->time_base);
        }
        const std::size_t at = audioSamples.size();
        // Makes room for the whole frame, then cuts back to what was converted. 1024 stereo
        // samples add 2048 floats, and a failed conversion adds none.
        audioSamples.resize(at + static_cast<std::size_t>(audioFrame->nb_samples) * channels);
        auto* out = reinterpret_cast<std::uint8_t*>(audioSamples.data() + at);
        const int got =
            swr_convert(resampler, &out, audioFrame->nb_samples,
                        const_cast<const std::uint8_t**>(audioFrame->extended_data), audioFrame->nb_samples);
        audioSamples.resize(at + static_cast<std::size_t>(std::max(got, 0)) * channels);
        av_frame_unref(audioFrame);
    }
}

// Numbers a frame by its time, so gaps in the stream leave gaps in the numbers. With a time base
// of 1/90000, 25 fps and a start of 7200, timestamp 14400 lies 0.08 seconds in and gives index 2.
// A frame without a timestamp follows on from the last one.
int MovieDecoder::indexOf(const AVFrame* frame) {
    const std::int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) {
        return std::min(lastIndex + 1, INT_MAX / 2);
    }
    if (!startKnown) {
        startPts = ts;
        startKnown = true;
    }
    const double seconds = (static_cast<double>(ts) - static_cast<double>(startPts)) *
                           av_q2d(format->streams[videoStream]->time_base);
    const double index = std::round(seconds * movie.fps);
    // Frames before the start count as 0, and so does NaN. The cap at half of INT_MAX below leaves
    // room for adding 1 to an index.
    if (!(index > 0)) {
        return 0;
    }
    return index > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(index);
}

// Gives the next frame and its index: the one in held first, then newly decoded ones, feeding
// packets until a frame comes out. False can mean the end or an interruption; only the end sets
// ended, so after an interruption a later call can go on.
bool MovieDecoder::decodeNext(AVFrame* frame, int& index) {
    if (!format) {
        return false;
    }
    // A set buf[0] means held contains a frame. Moving it out empties held, so it is delivered
    // once.
    if (held && held->buf[0]) {
        av_frame_unref(frame);
        av_frame_move_ref(frame, held);
        index = heldIndex;
        return true;
    }
    if (ended) {
        return false;
    }
    while (!interrupted()) {
        const int received = avcodec_receive_frame(video, frame);
        if (received == 0) {
            index = indexOf(frame);
            lastIndex = index;
            return true;
        }
        if (received != AVERROR(EAGAIN) || draining) {
            // The end, or an error that ends the stream: what was decoded stays the movie.
            ended = true;
            // The last index seen settles the length: ending on 124 makes 125 frames. With no
            // frame decoded since the opening or the last seek, the earlier figure stays.
            if (lastIndex >= 0) {
                last = lastIndex;
                movie.totalFrames = last + 1;
                movie.totalFramesExact = true;
            }
            return false;
        }
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            // The read was interrupted, which says nothing about the end of the file, so the
            // decoder is not drained.
            if (read == AVERROR_EXIT) {
                return false;
            }
            // The end of the file, or where a truncated one stops: what the decoder holds comes out.
            avcodec_send_packet(video, nullptr);
            // The null packet starts the flush; from now on the loop only collects frames, until
            // the decoder reports its end.
            draining = true;
            continue;
        }
        if (packet->stream_index == videoStream) {
            // A damaged packet is skipped; the frames after it may still decode.
            avcodec_send_packet(video, packet);
        } else if (packet->stream_index == audioStream) {
            decodeAudio(packet);
        }
        // The one packet is reused for every read, so its data is released each time, also for
        // streams nobody uses.
        av_packet_unref(packet);
    }
    return false;
}

// Positions the decoder so that the next decodeNext() returns the first frame at or after target.
// If indexes jump from 9 to 12, target 10 lands on 12. False when the movie ends before the
// target, on interruption or when no seek works.
bool MovieDecoder::seekTo(int target) {
    if (!format) {
        return false;
    }
    target = std::max(target, 0);
    if (held) {
        // A frame left from before would otherwise be returned by the decodeNext() calls below as
        // if it followed the seek.
        av_frame_unref(held);
    }
    AVStream* stream = format->streams[videoStream];
    const double tb = av_q2d(stream->time_base);
    // Turns the index back into a timestamp: frame 50 at 25 fps is 2 seconds, or 180000 ticks of
    // 1/90000 after startPts.
    const std::int64_t at = startPts + static_cast<std::int64_t>(std::llround(target / movie.fps / tb));
    // Timestamps and keyframe indexes are not always exact: step further back until the first
    // frame decoded lies at or before the target, the last time from the very start.
    const double backSeconds[] = {0.0, 1.0, 10.0, -1.0};
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        return false;
    }
    bool found = false;
    for (double back : backSeconds) {
        int result = 0;
        if (back < 0) {
            result = avformat_seek_file(format, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
            if (result < 0) {
                // Some formats cannot seek by time; going to byte 0 is the other way back to the
                // start.
                result = av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE);
            }
        } else {
            const std::int64_t ts = at - static_cast<std::int64_t>(std::llround(back / tb));
            result = av_seek_frame(format, videoStream, ts, AVSEEK_FLAG_BACKWARD);
        }
        if (result < 0) {
            continue;
        }
        // The decoders still hold frames and references from the old position. Flushing drops them
        // and also lets a decoder that was drained to its end accept packets again.
        avcodec_flush_buffers(video);
        if (audioCodec) {
            avcodec_flush_buffers(audioCodec);
        }
        // Samples collected before the jump do not join up with those after it.
        audioSamples.clear();
        ended = draining = false;
        lastIndex = -1;
        int index = 0;
        bool first = true;
        bool overshot = false;
        while (decodeNext(frame, index)) {
            // Only the first frame after a seek tells whether it landed too late. The attempt from
            // the very start accepts such a frame, as there is nothing further back.
            if (first && index > target && back >= 0) {
                overshot = true;
                break;
            }
            first = false;
            // Frames before the target are decoded and dropped, since the ones after them may
            // depend on them.
            if (index >= target) {
                av_frame_move_ref(held, frame);
                heldIndex = index;
                found = true;
                break;
            }
        }
        // Without an overshoot the loop ended through the end of the stream or an interruption,
        // and starting further back would not change that.
        if (found || !overshot) {
            break;
        }
    }
    av_frame_free(&frame);
    return found;
}

FrameConverter::~FrameConverter() {
    sws_freeContext(context);
}

// Converts a decoded frame to tightly packed RGB, scaled when toWidth or toHeight is above 0; each
// side left at 0 keeps the frame's own. The scaler and the pixel memory are reused while sizes and
// formats stay the same.
bool FrameConverter::convert(const AVFrame* frame, ofPixels& pixels, std::string& error, int toWidth,
                             int toHeight) {
    if (frame->width <= 0 || frame->height <= 0) {
        error = "a frame of " + std::to_string(frame->width) + " x " + std::to_string(frame->height);
        return false;
    }
    const int width = toWidth > 0 ? toWidth : frame->width;
    const int height = toHeight > 0 ? toHeight : frame->height;
    const std::string problem = pixelSizeProblem(width, height, 3, 1);
    if (!problem.empty()) {
        error = "a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                " is refused: " + problem;
        return false;
    }
    const auto source = static_cast<AVPixelFormat>(frame->format);
    context = sws_getCachedContext(context, frame->width, frame->height, source, width, height,
                                   AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context) {
        const char* name = av_get_pix_fmt_name(source);
        error = std::string("no conversion from its pixel format ") + (name ? name : "(unknown)");
        return false;
    }
    // allocateForOverwrite() is called only when the shape changes, so frames of one size keep
    // using the same memory.
    if (pixels.getWidth() != width || pixels.getHeight() != height || pixels.getNumChannels() != 3) {
        if (!pixels.allocateForOverwrite(width, height, 3)) {
            error = "no memory for a frame of " + std::to_string(width) + " x " + std::to_string(height);
            return false;
        }
    }
    // Either the frame's range field or one of the YUVJ formats, which imply it, marks full-range
    // samples. Taking them for limited range would clip dark and bright tones.
    const bool fullRange = rawValue(frame->color_range) == AVCOL_RANGE_JPEG ||
                           source == AV_PIX_FMT_YUVJ420P || source == AV_PIX_FMT_YUVJ422P ||
                           source == AV_PIX_FMT_YUVJ444P;
    const int space = rawValue(frame->colorspace) == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    // Set for every frame because the cached scaler keeps its settings, and the next frame may be
    // tagged differently. Brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, for
    // contrast and saturation leave the picture unchanged.
    sws_setColorspaceDetails(context, sws_getCoefficients(space), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    std::uint8_t* destination[4] = {pixels.getData(), nullptr, nullptr, nullptr};
    int stride[4] = {width * 3, 0, 0, 0};
    sws_scale(context, frame->data, frame->linesize, 0, frame->height, destination, stride);
    frameCopies.fetch_add(1, std::memory_order_relaxed);
    return true;
}

} // namespace priv
} // namespace of
