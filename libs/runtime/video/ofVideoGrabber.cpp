/*
 * Reads a camera or another libav input on a worker thread and gives the main thread the newest
 * picture as RGB pixels and a texture. setup() picks the input, opens it in a GrabberSource and
 * keeps that source only when opening succeeded. The worker decodes into a single slot under a
 * mutex, so a frame that is not taken in time is replaced by the next one instead of queueing.
 * update() empties the slot, converts the frame to the size given to setup() and marks the texture
 * stale; the upload then waits for a moment when a GL context is current.
 */
#include "ofVideoGrabber.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofMovieDecoder.h"
#include "ofVideoPlayback.h"

namespace {

const char* const moduleName = "ofVideoGrabber";

// V4L2's name in libavdevice.
constexpr const char* kCameraFormat = "video4linux2";

// Has to run before av_find_input_format is asked for a device format, because libavdevice's
// formats are found only once registered. The once_flag lets every grabber call it.
void registerDevices() {
    static std::once_flag once;
    std::call_once(once, [] {
        of::priv::quietLibav();
        avdevice_register_all();
    });
}

} // namespace

namespace of {
namespace priv {

// One opened input and the worker that reads it, keeping the newest decoded frame.
class GrabberSource {
public:
    // The order matters: stop ends the worker's loop and, through the interrupt callback, a read
    // that blocks; only after the join may the codec and format that run() uses be freed. After a
    // failed open() there is no thread to join, and both free calls accept null.
    ~GrabberSource() {
        stop = true;
        if (worker.joinable()) {
            worker.join();
        }
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Each failure fills error and returns false, leaving whatever was allocated to the
    // destructor.
    bool open(const std::string& formatName, const std::string& url, int width, int height, int fps,
              std::string& error) {
        const AVInputFormat* input = av_find_input_format(formatName.c_str());
        if (!input) {
            error = "no input format \"" + formatName + "\" in this FFmpeg";
            return false;
        }
        // Allocated by hand so that the interrupt callback is already in place while the input is
        // being opened.
        format = avformat_alloc_context();
        if (!format) {
            error = "out of memory";
            return false;
        }
        format->interrupt_callback.callback = [](void* opaque) {
            return static_cast<GrabberSource*>(opaque)->stop.load() ? 1 : 0;
        };
        format->interrupt_callback.opaque = this;
        AVDictionary* options = nullptr;
        // Only the camera is asked for a size and rate, such as "640x480"; other inputs carry
        // their settings in the URL. With fps 0 the device keeps its own rate.
        if (formatName == kCameraFormat) {
            av_dict_set(&options, "video_size",
                        (std::to_string(width) + "x" + std::to_string(height)).c_str(), 0);
            if (fps > 0) {
                av_dict_set(&options, "framerate", std::to_string(fps).c_str(), 0);
            }
        }
        // On failure libavformat frees the context and nulls the pointer, so the destructor has
        // nothing to close.
        int result = avformat_open_input(&format, url.c_str(), input, &options);
        // Entries the input did not use are still in the dictionary, so it is freed on success and
        // failure alike.
        av_dict_free(&options);
        if (result < 0) {
            error = "could not open it (" + libavErrorText(result) + ")";
            return false;
        }
        // Live inputs keep their own time; the others are read at their timestamps' pace.
        paced = formatName != kCameraFormat;
        result = avformat_find_stream_info(format, nullptr);
        if (result < 0) {
            error = "could not read its streams (" + libavErrorText(result) + ")";
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0) {
            error = stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its pictures" : "no video in it";
            return false;
        }
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        // A width or height the header leaves at 0 counts as 1 here, so only a size that is known
        // can be refused.
        const std::string problem =
            pixelSizeProblem(std::max(parameters->width, 1), std::max(parameters->height, 1), 3, 1);
        if (!problem.empty()) {
            error = "its pictures of " + std::to_string(parameters->width) + " x " +
                    std::to_string(parameters->height) + " are refused: " + problem;
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, parameters) < 0) {
            error = "out of memory";
            return false;
        }
        // The same limit for pictures whose size turns out different while decoding: at 3 bytes
        // per RGB pixel, a limit of 300 bytes would allow 100 pixels.
        codec->max_pixels =
            static_cast<std::int64_t>(std::min<std::size_t>(ofGetMaxPixelBytes() / 3, INT_MAX));
        result = avcodec_open2(codec, decoder, nullptr);
        if (result < 0) {
            error = std::string("could not open its ") + decoder->name + " decoder (" +
                    libavErrorText(result) + ")";
            return false;
        }
        // Started last, when format, codec, stream and paced have their final values, so the
        // worker reads them without a lock.
        worker = std::thread([this] { run(); });
        return true;
    }

    // The newest frame when it is newer than the last one taken.
    FramePtr take() {
        std::lock_guard<std::mutex> lock(mutex);
        // Moving the frame out empties the slot; another call before the next decoded frame gives
        // null.
        return std::move(newest);
    }

    // Why reading stopped, once; empty while it goes on.
    std::string takeFailure() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(failure, std::string());
    }

private:
    // The worker's loop: read a packet, decode it, wait until a paced frame is due, publish it. It
    // ends on stop, on a read error or the input's end, or when an allocation fails.
    void run() {
        AVPacket* packet = av_packet_alloc();
        FramePtr frame(av_frame_alloc());
        const auto start = std::chrono::steady_clock::now();
        std::int64_t firstPts = AV_NOPTS_VALUE;
        const double timeBase = av_q2d(format->streams[stream]->time_base);
        while (!stop && packet && frame) {
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                // A read broken off by the destructor is no failure to report.
                if (!stop) {
                    std::lock_guard<std::mutex> lock(mutex);
                    failure = read == AVERROR_EOF ? "the input ended"
                                                  : "reading failed (" + libavErrorText(read) + ")";
                }
                break;
            }
            // Packets of other streams are skipped, and one the decoder rejects is dropped without
            // ending the loop.
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) {
                // One packet can yield no frame or several, so the decoder is drained before the
                // next packet is sent.
                while (!stop && avcodec_receive_frame(codec, frame.get()) == 0) {
                    // Due times count from the first timestamp: with a time base of 1/30, a first
                    // timestamp of 10 and a current one of 40, the frame is due 1 second after
                    // start. Frames without a timestamp go out at once.
                    if (paced && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                        if (firstPts == AV_NOPTS_VALUE) {
                            firstPts = frame->best_effort_timestamp;
                        }
                        const auto due =
                            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(
                                            (frame->best_effort_timestamp - firstPts) * timeBase));
                        // Sleeps at most 20 ms at a time so that stop is noticed soon, even when
                        // the frame is due much later.
                        while (!stop && std::chrono::steady_clock::now() < due) {
                            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
                        }
                    }
                    // Held only for the handover, not while decoding or waiting, so take() on the
                    // main thread is not kept waiting by either.
                    std::lock_guard<std::mutex> lock(mutex);
                    newest = std::move(frame);
                    // The old frame now belongs to the slot, so decoding needs a new one; if that
                    // fails, the outer loop ends on its frame test as well.
                    frame.reset(av_frame_alloc());
                    if (!frame) {
                        break;
                    }
                }
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    bool paced = false;
    // Written by the destructor and read by the worker and the interrupt callback.
    std::atomic<bool> stop{false};
    std::thread worker;
    std::mutex mutex;
    // This and failure are shared by both threads and guarded by mutex.
    FramePtr newest;
    std::string failure;

public:
    // Used by update() on the caller's thread only; the worker does not touch it.
    FrameConverter converter;
};

} // namespace priv
} // namespace of

ofVideoGrabber::ofVideoGrabber() = default;

// Defined here because the unique_ptr can delete a GrabberSource only where the class is complete.
ofVideoGrabber::~ofVideoGrabber() = default;

std::vector<ofVideoDevice> ofVideoGrabber::listDevices() const {
    registerDevices();
    std::vector<ofVideoDevice> devices;
    const AVInputFormat* input = av_find_input_format(kCameraFormat);
    AVDeviceInfoList* list = nullptr;
    if (!input || avdevice_list_input_sources(input, nullptr, nullptr, &list) < 0 || !list) {
        avdevice_free_list_devices(&list);
        return devices;
    }
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* info = list->devices[i];
        ofVideoDevice device;
        // The id is the position in this list, which setup() uses as an index into a fresh
        // listing.
        device.id = static_cast<int>(devices.size());
        device.deviceName = info->device_name ? info->device_name : "";
        device.hardwareName = info->device_description ? info->device_description : "";
        device.bAvailable = true;
        devices.push_back(device);
    }
    avdevice_free_list_devices(&list);
    return devices;
}

// Only stored; a source that is already running goes on until the next setup().
void ofVideoGrabber::setInputSource(const std::string& format, const std::string& url) {
    inputFormat = format;
    inputUrl = url;
}

bool ofVideoGrabber::setup(int w, int h) {
    // Releases the old device before it may be opened again, and leaves the grabber uninitialized
    // if a later step fails.
    close();
    registerDevices();
    if (w <= 0 || h <= 0 || !of::priv::pixelSizeProblem(w, h, 3, 1).empty()) {
        ofLogError(moduleName) << "setup(): bad size " << w << " x " << h;
        return false;
    }
    std::string format = inputFormat;
    std::string url = inputUrl;
    // Without a chosen format the camera list decides, and the stored URL is not used.
    if (format.empty()) {
        const std::vector<ofVideoDevice> devices = listDevices();
        if (devices.empty()) {
            ofLogError(moduleName) << "setup(): no camera found, nothing to grab from";
            return false;
        }
        if (deviceID < 0 || deviceID >= static_cast<int>(devices.size())) {
            ofLogError(moduleName) << "setup(): no camera with id " << deviceID << " (" << devices.size()
                                   << " found)";
            return false;
        }
        format = kCameraFormat;
        url = devices[static_cast<std::size_t>(deviceID)].deviceName;
    }
    auto opened = std::make_unique<of::priv::GrabberSource>();
    std::string error;
    if (!opened->open(format, url, w, h, desiredFrameRate, error)) {
        ofLogError(moduleName) << "setup(): \"" << url << "\" (" << format << "): " << error;
        return false;
    }
    source = std::move(opened);
    width = w;
    height = h;
    return true;
}

void ofVideoGrabber::close() {
    // Destroys the source, which waits for its worker to finish.
    source.reset();
    pixels.clear();
    texture.clear();
    width = height = 0;
    frameNew = textureStale = false;
}

void ofVideoGrabber::update() {
    frameNew = false;
    if (!source) {
        return;
    }
    of::priv::FramePtr frame = source->take();
    if (frame) {
        std::string error;
        if (source->converter.convert(frame.get(), pixels, error, width, height)) {
            frameNew = true;
            textureStale = true;
        } else {
            ofLogError(moduleName) << "update(): " << error;
        }
    } else {
        // Asked only when no frame is waiting, so the last decoded picture is shown before the end
        // is logged. The source and its pixels stay until close().
        const std::string failure = source->takeFailure();
        if (!failure.empty()) {
            ofLogError(moduleName) << "update(): " << failure << "; no more frames";
        }
    }
    syncTexture();
}

void ofVideoGrabber::syncTexture() {
    // A missing GL context leaves textureStale set, so a later update(), getTexture() or draw()
    // does the upload.
    if (!textureStale || !useTexture || !pixels.isAllocated() || !of::priv::glContextIsCurrent()) {
        return;
    }
    textureStale = false;
    texture.loadData(pixels);
}

ofTexture& ofVideoGrabber::getTexture() {
    syncTexture();
    return texture;
}

void ofVideoGrabber::draw(float x, float y) {
    draw(x, y, getWidth(), getHeight());
}

void ofVideoGrabber::draw(float x, float y, float w, float h) {
    syncTexture();
    if (texture.isAllocated()) {
        texture.draw(x, y, w, h);
    }
}
