/*
 * Records a movie through FFmpeg, with the encoding done away from the caller's thread.
 * ofVideoWriter checks its arguments, copies or moves pixels and samples into Job values and
 * pushes them to a MovieEncoder, whose single worker thread takes them in order, encodes them and
 * writes the packets to a temporary file. The worker's first failure is kept under the mutex, so
 * the caller learns of it on a later call, which drops the encoder and the temporary file. The
 * container header waits until the set of streams is known, and packets made before then are held
 * in memory. close() queues a last job, joins the worker and then renames the file.
 */
#include "ofVideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofMovieDecoder.h"

namespace {

const char* const moduleName = "ofVideoWriter";

// Frames waiting for the worker before addFrame waits.
constexpr std::size_t kQueuedFrames = 8;
// NOTE: swscale's vector code reads packed RGB rows a little past their end; the frames
// handed to it carry this much more so that the last row's reads stay inside the buffer.
constexpr std::size_t kRowPadding = 64;
// Seconds of frames after which the movie starts without an audio track.
constexpr double kAudioWaitSeconds = 2.0;

// One unit of work for the worker. pixels, channels and rowBytes matter for a frame, samples, rate
// and audioChannels for audio, and a finish job carries nothing. It owns its data, so the caller
// may reuse its own buffers once push() returns.
struct Job {
    enum Kind { frame, audio, finish } kind = frame;
    std::vector<unsigned char> pixels;
    int channels = 3;
    int rowBytes = 0;
    std::vector<float> samples;
    int rate = 0;
    int audioChannels = 0;
};

// Builds a hidden name beside the target, so that the later rename stays within one folder. With
// process id 1234, "clips/a.mp4" gives "clips/.a.mp4.1234.part". open(), close() and
// reportFailure() each call this again instead of storing the result, so it must keep giving the
// same answer for the same target within a process.
std::string temporaryPathFor(const std::string& path) {
    const std::filesystem::path target(path);
    return (target.parent_path() /
            ("." + target.filename().string() + "." + std::to_string(getpid()) + ".part"))
        .string();
}

} // namespace

namespace of {
namespace priv {

// Owns the FFmpeg state of one movie and the thread that uses it. start() fills the FFmpeg members
// before the thread exists; from then on only the worker touches them until it is joined. What
// both threads use (jobs, queuedFrames, stopping, failed, failure, warning) is guarded by mutex.
class MovieEncoder {
public:
    ~MovieEncoder() {
        // The worker must be joined before anything is freed, as it may be inside an encoder call
        // that uses these contexts.
        abandon();
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        for (AVPacket*& p : held) {
            av_packet_free(&p);
        }
        sws_freeContext(scaler);
        if (format) {
            // After a finished movie end() has already closed and nulled pb, so this closes the
            // file only when the recording was cut short.
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sets up muxer, encoder, picture and output file in that order and starts the worker last. A
    // false return can leave some members allocated; the destructor frees them, and with no thread
    // started it has nothing to join.
    bool start(const std::string& target, const std::string& temporary, int w, int h, double fps,
               const std::string& preset, int crf, std::string& error) {
        quietLibav();
        path = temporary;
        // Clearing the lowest bit rounds down to even, 641 to 640, because 4:2:0 chroma has one
        // sample for two pixels each way.
        width = w & ~1;
        height = h & ~1;
        // The format is guessed from the target's name, since the temporary one ends in ".part"
        // and would match no muxer. A container that cannot take both H.264 and AAC is replaced by
        // MP4, even if no audio ever comes, because that is not known yet.
        const AVOutputFormat* output = av_guess_format(nullptr, target.c_str(), nullptr);
        if (!output || avformat_query_codec(output, AV_CODEC_ID_H264, FF_COMPLIANCE_NORMAL) != 1 ||
            avformat_query_codec(output, AV_CODEC_ID_AAC, FF_COMPLIANCE_NORMAL) != 1) {
            output = av_guess_format("mp4", nullptr, nullptr);
        }
        if (avformat_alloc_output_context2(&format, output, nullptr, temporary.c_str()) < 0 || !format) {
            error = "no muxer for it";
            return false;
        }
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) {
            error = "this FFmpeg has no libx264 encoder";
            return false;
        }
        video = avcodec_alloc_context3(codec);
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (!video || !picture || !packet) {
            error = "out of memory";
            return false;
        }
        const AVRational rate = av_d2q(fps, 100000);
        video->width = width;
        video->height = height;
        // One tick is one frame: at 25 fps the time base is 1/25, so encodeFrame() can use the
        // plain frame count as the timestamp.
        video->time_base = av_inv_q(rate);
        video->framerate = rate;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // As many encoder threads as libx264 finds worth it (libavcodec's default is one).
        video->thread_count = 0;
        // Containers with this flag keep the codec's parameter sets in their own header, so the
        // encoder has to deliver them up front as extradata. It must be set before
        // avcodec_open2().
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", preset.c_str(), 0);
        // A quality outside the range is pulled to its nearest end, so 60 becomes 51 and -5
        // becomes 0.
        av_dict_set(&options, "crf", std::to_string(std::clamp(crf, 0, 51)).c_str(), 0);
        const int opened = avcodec_open2(video, codec, &options);
        // avcodec_open2() removes the options it used and leaves the others in the dictionary,
        // which therefore has to be freed on success and on failure alike.
        av_dict_free(&options);
        if (opened < 0) {
            error = "libx264 did not start (" + libavErrorText(opened) + "; preset \"" + preset + "\")";
            return false;
        }
        videoStream = avformat_new_stream(format, nullptr);
        if (!videoStream || avcodec_parameters_from_context(videoStream->codecpar, video) < 0) {
            error = "out of memory";
            return false;
        }
        videoStream->time_base = video->time_base;
        videoStream->avg_frame_rate = rate;
        picture->format = video->pix_fmt;
        picture->width = width;
        picture->height = height;
        // The buffer's size follows from format, width and height, so those three have to be set
        // first.
        if (av_frame_get_buffer(picture, 0) < 0) {
            error = "out of memory";
            return false;
        }
        // The file is created only after the encoder has opened, so the failures above leave
        // nothing on disk.
        const int result = avio_open(&format->pb, temporary.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            error = "could not create \"" + temporary + "\" (" + libavErrorText(result) + ")";
            return false;
        }
        // Frames to wait for audio before the header is written: 60 at 30 fps. At 0.1 fps the
        // product rounds to 0 and is raised to 1, so at least one frame is encoded first.
        framesBeforeHeader = std::max(1, static_cast<int>(std::lround(fps * kAudioWaitSeconds)));
        worker = std::thread([this] { run(); });
        return true;
    }

    // Called on the caller's thread. Only frames count towards the limit and can wait here; audio
    // and finish jobs are queued at once, keeping their place among the frames.
    void push(Job job) {
        std::unique_lock<std::mutex> lock(mutex);
        if (job.kind == Job::frame) {
            // A failure also ends the wait, so the caller is not left standing here; the job is
            // still queued and the worker drops it unencoded.
            space.wait(lock, [&] { return queuedFrames < kQueuedFrames || failed; });
            ++queuedFrames;
        }
        jobs.push_back(std::move(job));
        wake.notify_one();
    }

    // Waits for the worker to write everything and end the file; the error when it failed.
    bool finish(std::string& error) {
        Job job;
        job.kind = Job::finish;
        push(std::move(job));
        if (worker.joinable()) {
            worker.join();
        }
        std::lock_guard<std::mutex> lock(mutex);
        error = failure;
        return !failed;
    }

    // For the caller's thread: the error text is copied out under the lock, because the worker may
    // be setting it at the same time.
    bool hasFailed(std::string& error) const {
        std::lock_guard<std::mutex> lock(mutex);
        error = failure;
        return failed;
    }

    // Stops at once, leaving the temporary file for the caller to remove.
    void abandon() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock so that the worker cannot miss it between testing its wait
            // condition and going to sleep.
            stopping = true;
        }
        wake.notify_one();
        // reportFailure() calls this and then destroys the encoder, which calls it again; the
        // joinable() test turns the second call into a no-op, as it does after finish().
        if (worker.joinable()) {
            worker.join();
        }
    }

private:
    // The worker's loop: takes one job under the lock, then encodes it with the lock released so
    // that push() can go on queueing. It returns after a finish job or once stopping is set.
    void run() {
        while (true) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return !jobs.empty() || stopping; });
                // Tested before the queue, so abandon() discards the jobs still waiting; the
                // worker ends after the job it is busy with.
                if (stopping) {
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
                if (job.kind == Job::frame) {
                    // The slot is freed when the frame is taken, not when it is encoded, so one
                    // frame can be in work while kQueuedFrames more are waiting.
                    --queuedFrames;
                    space.notify_all();
                }
            }
            std::string error;
            bool ok = true;
            // After a failure jobs are still taken off the queue but not encoded. That frees their
            // memory and lets the finish job be reached, which finish() is waiting for in join().
            if (!hasFailedNow()) {
                switch (job.kind) {
                case Job::frame:
                    ok = encodeFrame(job, error);
                    break;
                case Job::audio:
                    ok = addSamples(job, error);
                    break;
                case Job::finish:
                    ok = end(error);
                    break;
                }
            }
            if (!ok) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failed) {
                    failed = true;
                    failure = error;
                }
                // Wakes a caller waiting in push(), which would otherwise not look at failed
                // again.
                space.notify_all();
            }
            if (job.kind == Job::finish) {
                return;
            }
        }
    }

    bool hasFailedNow() {
        std::lock_guard<std::mutex> lock(mutex);
        return failed;
    }

    // Converts one packed RGB or RGBA frame to planar YUV and encodes it. The scaler is reused
    // while the input format stays the same and rebuilt when frames switch between three and four
    // channels.
    bool encodeFrame(const Job& job, std::string& error) {
        const AVPixelFormat source = job.channels == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
        scaler = sws_getCachedContext(scaler, width, height, source, width, height, AV_PIX_FMT_YUV420P,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The encoder may still hold a reference to the picture from the frame before. Making it
        // writable gives it a buffer of its own in that case, so pixels not yet encoded are not
        // overwritten.
        if (!scaler || av_frame_make_writable(picture) < 0) {
            error = "out of memory";
            return false;
        }
        const std::uint8_t* rows[4] = {job.pixels.data(), nullptr, nullptr, nullptr};
        // The stride is that of the full row handed in, while the scaler reads only the even
        // width. A 641 pixel RGB row steps 1923 bytes and has its last pixel skipped.
        const int stride[4] = {job.rowBytes, 0, 0, 0};
        sws_scale(scaler, rows, stride, 0, height, picture->data, picture->linesize);
        picture->pts = framesEncoded++;
        if (!encode(video, picture, videoStream, error)) {
            return false;
        }
        // No audio has come in time, so the movie goes on with video alone and the packets held so
        // far are written. At 30 fps this happens after the 60th frame.
        if (!headerWritten && framesEncoded >= framesBeforeHeader) {
            return writeHeader(error);
        }
        return true;
    }

    // The first buffer decides the track's rate and channel count and opens the encoder. A later
    // buffer that differs is an error and fails the whole movie, as the samples are not resampled.
    bool addSamples(Job& job, std::string& error) {
        if (!audio) {
            // Streams cannot be added once the header is out. Returning true leaves the samples
            // out without failing the movie.
            if (headerWritten) {
                // Too late for a track of its own: said once, at close.
                lateAudio = true;
                return true;
            }
            if (!openAudio(job.rate, job.audioChannels, error)) {
                return false;
            }
        }
        if (job.rate != audio->sample_rate || job.audioChannels != audio->ch_layout.nb_channels) {
            error = "the audio changed from " + std::to_string(audio->sample_rate) + " Hz, " +
                    std::to_string(audio->ch_layout.nb_channels) + " channel(s) to " +
                    std::to_string(job.rate) + " Hz, " + std::to_string(job.audioChannels);
            return false;
        }
        // Encoders take fixed frame sizes, so samples collect here across buffers, and what does
        // not fill a frame stays for the next call.
        pending.insert(pending.end(), job.samples.begin(), job.samples.end());
        return encodeSamples(false, error);
    }

    bool openAudio(int rate, int channels, std::string& error) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) {
            error = "this FFmpeg has no AAC encoder";
            return false;
        }
        audio = avcodec_alloc_context3(codec);
        sound = av_frame_alloc();
        if (!audio || !sound) {
            error = "out of memory";
            return false;
        }
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = rate;
        av_channel_layout_default(&audio->ch_layout, channels);
        // 96 kbit/s per channel, counted for two at most: 96000 for mono, 192000 for stereo and
        // also for six channels.
        audio->bit_rate = 96000 * std::min(channels, 2);
        audio->time_base = AVRational{1, rate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        const int opened = avcodec_open2(audio, codec, nullptr);
        if (opened < 0) {
            error = "AAC cannot encode " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
                    " channel(s) (" + libavErrorText(opened) + ")";
            return false;
        }
        audioStream = avformat_new_stream(format, nullptr);
        if (!audioStream || avcodec_parameters_from_context(audioStream->codecpar, audio) < 0) {
            error = "out of memory";
            return false;
        }
        audioStream->time_base = audio->time_base;
        // Both streams are known now, so there is no need to wait longer; the video packets held
        // so far go out with the header.
        return writeHeader(error);
    }

    // Cuts pending into encoder frames and spreads the interleaved samples over one plane per
    // channel. With 1024 samples a frame in stereo, 5000 pending floats give two frames of 2048
    // floats and leave 904. When last is set, those go out too as a frame of 452 samples per
    // channel.
    bool encodeSamples(bool last, std::string& error) {
        const int channels = audio->ch_layout.nb_channels;
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        std::size_t at = 0;
        while (pending.size() - at >= static_cast<std::size_t>(frameSize) * channels ||
               (last && pending.size() > at)) {
            const int n = static_cast<int>(
                std::min<std::size_t>(frameSize, (pending.size() - at) / static_cast<std::size_t>(channels)));
            // Every frame gets a fresh buffer, since the encoder may still hold a reference to the
            // one before.
            av_frame_unref(sound);
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            // A short last frame is padded with silence where the encoder wants whole ones.
            sound->nb_samples = (audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) ? n : frameSize;
            if (av_frame_get_buffer(sound, 0) < 0) {
                error = "out of memory";
                return false;
            }
            for (int c = 0; c < channels; ++c) {
                auto* plane = reinterpret_cast<float*>(sound->extended_data[c]);
                for (int i = 0; i < sound->nb_samples; ++i) {
                    plane[i] = i < n ? pending[at + static_cast<std::size_t>(i) * channels + c] : 0.f;
                }
            }
            at += static_cast<std::size_t>(n) * channels;
            // The time base is 1/rate, so the number of samples sent so far is the timestamp.
            // Padding is counted too, which keeps the timestamps in step with what the encoder
            // received.
            sound->pts = samplesEncoded;
            samplesEncoded += sound->nb_samples;
            if (!encode(audio, sound, audioStream, error)) {
                return false;
            }
            // With less than one sample per channel left, at no longer moves, and the loop would
            // not end by itself.
            if (n == 0) {
                break;
            }
        }
        // Used samples are erased once after the loop rather than per frame, so the rest is moved
        // down a single time.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    // Sends one frame and collects every packet that is ready, which may be none or several,
    // because encoders delay their output. A null frame flushes: the encoder gives up all it holds
    // and then answers AVERROR_EOF, which counts as success here, like EAGAIN for "needs more
    // input".
    bool encode(AVCodecContext* codec, const AVFrame* frame, AVStream* stream, std::string& error) {
        int result = avcodec_send_frame(codec, frame);
        if (result < 0) {
            error =
                std::string("the ") + codec->codec->name + " encoder failed (" + libavErrorText(result) + ")";
            return false;
        }
        while ((result = avcodec_receive_packet(codec, packet)) == 0) {
            packet->stream_index = stream->index;
            if (!headerWritten) {
                // Before the header the streams are not all known: kept in the encoder's time base.
                held.push_back(av_packet_clone(packet));
                av_packet_unref(packet);
                continue;
            }
            // Encoder and container count time in different units. With 1/30 in the encoder and
            // 1/15360 in the stream, timestamp 3 becomes 1536.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            if (!write(packet, error)) {
                return false;
            }
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            error =
                std::string("the ") + codec->codec->name + " encoder failed (" + libavErrorText(result) + ")";
            return false;
        }
        return true;
    }

    bool write(AVPacket* p, std::string& error) {
        // The muxer takes over the packet's data and leaves the packet blank, so encode() can
        // receive into the same one again. It may keep the data for a while to order audio and
        // video by time.
        const int result = av_interleaved_write_frame(format, p);
        if (result < 0) {
            error = "writing \"" + path + "\" failed: " + libavErrorText(result);
            return false;
        }
        return true;
    }

    // Writes the header once, then the held packets in the order they were made. It is reached
    // from openAudio(), encodeFrame() or end(), whichever comes first.
    bool writeHeader(std::string& error) {
        if (headerWritten) {
            return true;
        }
        const int result = avformat_write_header(format, nullptr);
        if (result < 0) {
            error = "writing \"" + path + "\" failed: " + libavErrorText(result);
            return false;
        }
        headerWritten = true;
        for (AVPacket*& p : held) {
            const AVCodecContext* codec = p->stream_index == videoStream->index ? video : audio;
            // The rescaling has to wait until here because avformat_write_header() may replace the
            // time base asked for with one that suits the container.
            av_packet_rescale_ts(p, codec->time_base, format->streams[p->stream_index]->time_base);
            const bool ok = write(p, error);
            // Freeing through the reference nulls the entry, so after an early return the
            // destructor can go over the whole list without freeing a packet twice.
            av_packet_free(&p);
            if (!ok) {
                return false;
            }
        }
        held.clear();
        return true;
    }

    // Drains both encoders, then completes the file. The order matters: leftover samples go in
    // before the audio encoder is flushed, since it accepts none afterwards, and the trailer comes
    // after the last packet.
    bool end(std::string& error) {
        if (!encode(video, nullptr, videoStream, error)) {
            return false;
        }
        if (audio && (!encodeSamples(true, error) || !encode(audio, nullptr, audioStream, error))) {
            return false;
        }
        // Still to be done for a movie too short to have reached framesBeforeHeader and without
        // audio; its packets, the flushed ones included, are all in held until now.
        if (!writeHeader(error)) {
            return false;
        }
        int result = av_write_trailer(format);
        if (result < 0) {
            error = "writing \"" + path + "\" failed: " + libavErrorText(result);
            return false;
        }
        // Closing writes out what is still buffered, so a full disk may show only here; its result
        // decides about success like any other write.
        result = avio_closep(&format->pb);
        if (result < 0) {
            error = "writing \"" + path + "\" failed: " + libavErrorText(result);
            return false;
        }
        if (lateAudio) {
            std::lock_guard<std::mutex> lock(mutex);
            warning = "audio added after the movie's first seconds was left out";
        }
        return true;
    }

public:
    // Hands the warning over and clears it. close() calls this after finish(), when the worker has
    // ended and can no longer set it.
    std::string takeWarning() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(warning, std::string());
    }

private:
    std::string path;
    int width = 0;
    int height = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Packets made before the header, owned here and timed in their encoder's time base.
    std::vector<AVPacket*> held;
    std::vector<float> pending;
    std::int64_t framesEncoded = 0;
    std::int64_t samplesEncoded = 0;
    int framesBeforeHeader = 1;
    bool headerWritten = false;
    bool lateAudio = false;

    std::thread worker;
    mutable std::mutex mutex;
    // wake tells the worker of a new job or of stopping; space tells a waiting push() of a free
    // slot or a failure.
    std::condition_variable wake;
    std::condition_variable space;
    std::deque<Job> jobs;
    std::size_t queuedFrames = 0;
    bool stopping = false;
    bool failed = false;
    std::string failure;
    std::string warning;
};

} // namespace priv
} // namespace of

ofVideoWriter::ofVideoWriter() = default;

ofVideoWriter::~ofVideoWriter() {
    // The result of close() has nowhere to go from a destructor, so a failure shows only in the
    // log.
    if (isOpen()) {
        close();
    }
}

bool ofVideoWriter::open(const std::string& path, int w, int h, float fps) {
    // A movie still open is finished first, before the new arguments are checked. An open() that
    // fails therefore leaves the writer closed.
    if (isOpen()) {
        close();
    }
    if (path.empty()) {
        ofLogError(moduleName) << "open(): empty path, not recording";
        return false;
    }
    const std::string resolved = ofToDataPath(path, true);
    // Checked with four channels because addFrame() accepts RGBA, the larger of the two layouts.
    if (w < 2 || h < 2 || !of::priv::pixelSizeProblem(w, h, 4, 1).empty()) {
        ofLogError(moduleName) << "open(): \"" << resolved << "\": bad size " << w << " x " << h
                               << " (at least 2 x 2, within the pixel limit)";
        return false;
    }
    // Written as a negated range so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(fps > 0.f && fps <= 1000.f)) {
        ofLogError(moduleName) << "open(): \"" << resolved << "\": bad frame rate " << fps
                               << " (above 0, up to 1000)";
        return false;
    }
    std::error_code ec;
    // Found out now, since the rename onto a folder would fail only in close(), after everything
    // had been recorded.
    if (std::filesystem::is_directory(resolved, ec)) {
        ofLogError(moduleName) << "open(): \"" << resolved << "\" is a folder";
        return false;
    }
    const std::string temporary = temporaryPathFor(resolved);
    auto started = std::make_unique<of::priv::MovieEncoder>();
    std::string error;
    if (!started->start(resolved, temporary, w, h, fps, encoderPreset, quality, error)) {
        // The encoder goes first, so that its file is closed by the time it is removed.
        started.reset();
        std::filesystem::remove(temporary, ec);
        ofLogError(moduleName) << "open(): \"" << resolved << "\": " << error;
        return false;
    }
    encoder = std::move(started);
    target = resolved;
    width = w;
    height = h;
    frames = 0;
    return true;
}

// Turns a failure of the worker into one log line and closes the writer; true means the movie is
// gone. It dereferences encoder, so callers test isOpen() first. Later calls then stop at that
// test.
bool ofVideoWriter::reportFailure(const char* operation) {
    std::string error;
    if (!encoder->hasFailed(error)) {
        return false;
    }
    ofLogError(moduleName) << operation << "(): \"" << target << "\": " << error
                           << "; the movie is not written";
    encoder->abandon();
    encoder.reset();
    std::error_code ec;
    std::filesystem::remove(temporaryPathFor(target), ec);
    return true;
}

bool ofVideoWriter::addFrame(const ofPixels& pixels) {
    if (!isOpen()) {
        ofLogError(moduleName) << "addFrame(): the writer is not open";
        return false;
    }
    if (pixels.getWidth() != width || pixels.getHeight() != height ||
        (pixels.getNumChannels() != 3 && pixels.getNumChannels() != 4)) {
        ofLogError(moduleName) << "addFrame(): \"" << target << "\": a frame of " << pixels.getWidth()
                               << " x " << pixels.getHeight() << " x " << pixels.getNumChannels()
                               << " channel(s); " << width << " x " << height
                               << " RGB or RGBA wanted, frame left out";
        return false;
    }
    // The failure reported here stems from an earlier job; this frame has not been looked at by
    // the encoder yet.
    if (reportFailure("addFrame")) {
        return false;
    }
    Job job;
    // Reserving the padded size first makes the assign and the resize below share one allocation.
    // A 1920 x 1080 RGB frame takes 6220800 bytes plus 64.
    job.pixels.reserve(pixels.size() + kRowPadding);
    job.pixels.assign(pixels.getData(), pixels.getData() + pixels.size());
    job.pixels.resize(pixels.size() + kRowPadding);
    job.channels = pixels.getNumChannels();
    job.rowBytes = static_cast<int>(pixels.getBytesPerRow());
    encoder->push(std::move(job));
    ++frames;
    return true;
}

// Takes the vector's memory only once all checks have passed, so on false the caller still has its
// pixels.
bool addVideoWriterFrame(ofVideoWriter& writer, std::vector<unsigned char>&& rgb, int w, int h) {
    // Widened before multiplying: 40000 x 30000 x 3 is 3.6 billion, more than an int holds.
    const std::size_t size = static_cast<std::size_t>(w) * h * 3;
    if (!writer.isOpen() || w != writer.width || h != writer.height || rgb.size() < size) {
        ofLogError(moduleName) << "addFrame(): \"" << writer.target << "\": a frame of " << w << " x " << h
                               << " does not fit the movie, left out";
        return false;
    }
    if (writer.reportFailure("addFrame")) {
        return false;
    }
    Job job;
    job.pixels = std::move(rgb);
    // Brings the vector to exactly the pixels and the padding. With enough capacity this happens
    // in place; otherwise the vector reallocates and copies.
    job.pixels.resize(size + kRowPadding);
    job.rowBytes = w * 3;
    writer.encoder->push(std::move(job));
    ++writer.frames;
    return true;
}

bool ofVideoWriter::addAudio(const ofSoundBuffer& buffer) {
    if (!isOpen()) {
        ofLogError(moduleName) << "addAudio(): the writer is not open";
        return false;
    }
    if (reportFailure("addAudio")) {
        return false;
    }
    if (buffer.getSampleRate() < 8000 || buffer.getSampleRate() > 192000 || buffer.getNumChannels() > 8) {
        ofLogError(moduleName) << "addAudio(): \"" << target << "\": " << buffer.getSampleRate() << " Hz, "
                               << buffer.getNumChannels() << " channel(s) cannot be recorded, left out";
        return false;
    }
    // Nothing is queued for an empty buffer, so it does not open the audio track or fix its rate
    // and channels.
    if (buffer.size() == 0) {
        return true;
    }
    Job job;
    job.kind = Job::audio;
    job.samples = buffer.getBuffer();
    // Makes the length a whole number of samples per channel, which encodeSamples() relies on when
    // it divides by the channel count.
    job.samples.resize(buffer.getNumFrames() * static_cast<std::size_t>(buffer.getNumChannels()));
    job.rate = buffer.getSampleRate();
    job.audioChannels = buffer.getNumChannels();
    encoder->push(std::move(job));
    return true;
}

bool ofVideoWriter::close() {
    if (!isOpen()) {
        return false;
    }
    std::string error;
    const bool written = encoder->finish(error);
    // Has to be fetched before the encoder is destroyed on the next line.
    const std::string warning = encoder->takeWarning();
    encoder.reset();
    const std::string temporary = temporaryPathFor(target);
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(temporary, ec);
        ofLogError(moduleName) << "close(): \"" << target << "\": " << error << "; the movie is not written";
        return false;
    }
    // Until this point a file already at the target is untouched; the rename replaces it in one
    // step. If it fails, the finished temporary file is removed as well.
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        std::filesystem::remove(temporary, ec);
        ofLogError(moduleName) << "close(): \"" << target
                               << "\": could not give the movie its name: " << reason;
        return false;
    }
    if (!warning.empty()) {
        ofLogWarning(moduleName) << "close(): \"" << target << "\": " << warning;
    }
    return true;
}
