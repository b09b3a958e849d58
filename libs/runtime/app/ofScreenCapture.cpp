#include "ofScreenCapture.h"

#include <GLFW/glfw3.h>
#include <boost/filesystem.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "ofAppBaseWindow.h"
#include "ofAppGLFWWindow.h"
#include "ofAppGLFWWindowLinux.h"
#include "ofBaseTypes.h"
#include "ofEvents.h"
#include "ofFileUtils.h"
#include "ofGLReadBack.h"
#include "ofImageFiles.h"
#include "ofLog.h"
#include "ofMainLoop.h"
#include "ofFileWriter.h"
#include "ofPngSaver.h"
#include "ofSavedFiles.h"
#include "ofVideoWriter.h"

namespace {

constexpr const char* kModule = "ofScreenCapture";

struct Framebuffer {
    int width = 0;
    int height = 0;
};

// The size in pixels, not in screen coordinates: the two differ on high-density screens. For
// a GLFW window, the server's, as the check before each frame reads it.
Framebuffer framebufferOf(ofAppBaseWindow& window) {
    Framebuffer fb;
    auto* glfw = dynamic_cast<ofAppGLFWWindow*>(&window);
    if (auto* handle = glfw ? static_cast<GLFWwindow*>(glfw->getWindowContext()) : nullptr) {
        of::priv::framebufferSizeLinux(handle, fb.width, fb.height);
    } else {
        fb.width = window.getWidth();
        fb.height = window.getHeight();
    }
    return fb;
}

int maxDrawableSizeOf(ofAppBaseWindow& window) {
    auto* glfw = dynamic_cast<ofAppGLFWWindow*>(&window);
    return glfw ? glfw->getMaxDrawableSize() : 0;
}

// Whether the frame was laid out for the framebuffer it is in. Right after an outside resize
// the window may not have taken the new size in yet: such a frame is set up for the old size
// and shows little more than its background.
bool laidOutForFramebuffer(ofAppBaseWindow& window) {
    const ofAppBaseWindow::ofKnownSize& known = window.getKnownSize();
    if (!known.known) {
        return true;
    }
    const Framebuffer fb = framebufferOf(window);
    // A turned orientation swaps the two.
    return (known.width == fb.width && known.height == fb.height) ||
           (known.width == fb.height && known.height == fb.width);
}

// Reads the window's framebuffer and queues it for writing to `path` (already resolved);
// false, with one error entry, when nothing was queued.
// The back buffer holds this frame while it is drawn and, after the swap, the frame just
// shown.
// HACK: after the swap that relies on the swap keeping the back buffer, as Mesa's GLX
// does; its front buffer reads back as zeros under a virtual X server.
bool capture(ofAppBaseWindow& window, const std::string& path, const char* caller,
             std::shared_ptr<of::priv::FileWriteGroup> group = nullptr) {
    const Framebuffer fb = framebufferOf(window);
    if (fb.width <= 0 || fb.height <= 0) {
        ofLogError(kModule) << caller << "(): the window's framebuffer is empty (" << fb.width << " x "
                            << fb.height << "), \"" << path << "\" not saved";
        return false;
    }
    // Such a frame was not drawn, and reading it would ask for gigabytes.
    const int maxSize = maxDrawableSizeOf(window);
    if (maxSize > 0 && (fb.width > maxSize || fb.height > maxSize)) {
        ofLogError(kModule) << caller << "(): the window's framebuffer " << fb.width << " x " << fb.height
                            << " is larger than the renderer can draw (" << maxSize << " x " << maxSize
                            << "), \"" << path << "\" not saved";
        return false;
    }
    of::priv::PngImage image;
    image.path = path;
    image.width = fb.width;
    image.height = fb.height;
    try {
        image.pixels = of::priv::takePixelBuffer(static_cast<std::size_t>(fb.width) * fb.height * 3);
    } catch (const std::bad_alloc&) {
        ofLogError(kModule) << caller << "(): not enough memory for the " << fb.width << " x " << fb.height
                            << " frame, \"" << path << "\" not saved";
        return false;
    }
    window.makeCurrent();
    // Shapes still waiting in a batch belong to the frame drawn so far.
    if (const std::shared_ptr<ofBaseRenderer>& renderer = window.renderer()) {
        renderer->flush();
    }
    of::priv::readFramebufferRgb(fb.width, fb.height, image.pixels);
    if (ofGetImageFormatFromPath(path) == OF_IMAGE_FORMAT_JPEG) {
        // The image saver's JPEG encoder, on the writer's thread.
        auto frame = std::make_shared<of::priv::PngImage>(std::move(image));
        of::priv::queueFileWrite(
            frame->path,
            [frame](std::FILE* out, std::string& error) {
                ofPixels pixels;
                std::vector<unsigned char> bytes;
                if (!pixels.setFromPixels(frame->pixels.data(), frame->width, frame->height, 3) ||
                    !of::priv::encodeImage(pixels, OF_IMAGE_FORMAT_JPEG,
                                           ofGetJpegQuality(OF_IMAGE_QUALITY_HIGH), bytes, error)) {
                    return false;
                }
                return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
            },
            std::move(group));
    } else {
        of::priv::queuePngWrite(std::move(image), std::move(group));
    }
    of::priv::reportFileWriteErrors();
    return true;
}

std::shared_ptr<ofAppBaseWindow> currentWindow(const char* caller) {
    std::shared_ptr<ofAppBaseWindow> window = of::priv::processMainLoop()->getCurrentWindow();
    if (!window) {
        ofLogError(kModule) << caller << "(): no window exists yet, nothing saved";
    }
    return window;
}

// Before the window's first frame the back buffer holds nothing drawn: the file would be black.
bool nothingDrawnYet(ofAppBaseWindow& window, const char* caller, const std::string& path) {
    if (window.events().getFrameNum() > 0 || of::priv::processMainLoop()->isDrawing(&window)) {
        return false;
    }
    ofLogWarning(kModule) << caller << "(): nothing has been drawn yet (called before the first frame, as in "
                          << "setup()), \"" << path << "\" not saved; save from draw() or later";
    return true;
}

std::string frameName(unsigned long long number, const std::string& extension = "png") {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05llu.", number);
    return name + extension;
}

// One frame period of the window in nanoseconds: of the frame rate set, else 1/60 s.
std::uint64_t framePeriod(ofAppBaseWindow& window) {
    const ofCoreEvents& events = window.events();
    const double rate = events.frameRateSet && events.targetRate > 0 ? events.targetRate : 60.0;
    return static_cast<std::uint64_t>(std::llround(1e9 / rate));
}

// Saves each frame of one window after the application has drawn it and before the swap,
// and steps the clock.
class Recorder {
public:
    void begin(const std::shared_ptr<ofAppBaseWindow>& target, const std::string& into, int frames,
               const std::string& fileExtension) {
        end();
        window = target;
        folder = into;
        extension = fileExtension;
        count = frames;
        saved = 0;
        // Its first failed write ends it, with one error: frames would go missing unsaid.
        writes = std::make_shared<of::priv::FileWriteGroup>("the recording into \"" + into + "\" is stopped");
        // After every listener at application priority: the frame is finished then.
        target->events().draw.add(this, &Recorder::frameDrawn, kPriority);
        recording = true;
        of::priv::setFixedTimeStep(framePeriod(*target));
    }

    void end() {
        if (!active()) {
            return;
        }
        if (auto target = window.lock()) {
            target->events().draw.remove(this, &Recorder::frameDrawn, kPriority);
        }
        window.reset();
        recording = false;
        of::priv::setFixedTimeStep(0);
        if (saved > 0) {
            of::priv::offerSavedFolder(folder);
        }
    }

    bool active() const { return recording; }

private:
    static constexpr int kPriority = INT_MAX;

    void frameDrawn(ofEventArgs&) {
        auto target = window.lock();
        if (!target) {
            end();
            return;
        }
        if (writes->failed()) {
            end();
            return;
        }
        // Not a frame of the sequence: neither counted nor a step of the clock.
        if (!laidOutForFramebuffer(*target)) {
            return;
        }
        if (!capture(*target,
                     ofFilePath::join(folder, frameName(static_cast<unsigned long long>(saved), extension)),
                     "ofBeginSaveFrames", writes)) {
            ofLogError(kModule) << "ofBeginSaveFrames(): the recording into \"" << folder
                                << "\" is stopped after " << saved << " frame(s)";
            end();
            return;
        }
        ++saved;
        of::priv::setFixedTimeStep(framePeriod(*target));
        of::priv::advanceFixedTimeStep();
        if (count > 0 && saved >= count) {
            end();
        }
    }

    std::weak_ptr<ofAppBaseWindow> window;
    std::string folder;
    std::string extension;
    int count = 0;
    int saved = 0;
    bool recording = false;
    std::shared_ptr<of::priv::FileWriteGroup> writes;
};

// Never destroyed: a recording may still be ended from an exit handler.
Recorder& recorder() {
    static auto* instance = new Recorder();
    return *instance;
}

// Records one window into a movie: each frame after the application has drawn it, before the
// swap, and steps the clock by the movie's frame period.
class MovieRecorder {
public:
    bool begin(const std::shared_ptr<ofAppBaseWindow>& target, const std::string& path, float fps) {
        end();
        const Framebuffer fb = framebufferOf(*target);
        if (!writer.open(path, fb.width, fb.height, fps)) {
            return false;
        }
        window = target;
        width = fb.width;
        height = fb.height;
        target->events().draw.add(this, &MovieRecorder::frameDrawn, kPriority);
        of::priv::setFixedTimeStep(static_cast<std::uint64_t>(std::llround(1e9 / fps)));
        return true;
    }

    bool end() {
        if (!writer.isOpen()) {
            return true;
        }
        if (auto target = window.lock()) {
            target->events().draw.remove(this, &MovieRecorder::frameDrawn, kPriority);
        }
        window.reset();
        of::priv::setFixedTimeStep(0);
        const std::string path = writer.getPath();
        const bool written = writer.close();
        if (written) {
            of::priv::offerSavedFile(path);
        }
        return written;
    }

    bool active() const { return writer.isOpen(); }

private:
    static constexpr int kPriority = INT_MAX;

    void frameDrawn(ofEventArgs&) {
        auto target = window.lock();
        if (!target) {
            end();
            return;
        }
        if (!laidOutForFramebuffer(*target)) {
            return;
        }
        const Framebuffer fb = framebufferOf(*target);
        if (fb.width != width || fb.height != height) {
            ofLogError(kModule) << "ofBeginSaveMovie(): the window's framebuffer changed from " << width
                                << " x " << height << " to " << fb.width << " x " << fb.height
                                << ", the movie \"" << writer.getPath() << "\" ends here";
            end();
            return;
        }
        std::vector<unsigned char> rgb;
        try {
            // With room for the writer's padding, so that handing it over copies nothing.
            rgb = of::priv::takePixelBuffer(static_cast<std::size_t>(width) * height * 3 + 64);
        } catch (const std::bad_alloc&) {
            ofLogError(kModule) << "ofBeginSaveMovie(): not enough memory for the " << width << " x "
                                << height << " frame, the movie \"" << writer.getPath() << "\" ends here";
            end();
            return;
        }
        target->makeCurrent();
        if (const std::shared_ptr<ofBaseRenderer>& renderer = target->renderer()) {
            renderer->flush();
        }
        of::priv::readFramebufferRgb(width, height, rgb);
        if (!addVideoWriterFrame(writer, std::move(rgb), width, height)) {
            // The writer said why; what was written is gone with it.
            end();
            return;
        }
        of::priv::advanceFixedTimeStep();
    }

    ofVideoWriter writer;
    std::weak_ptr<ofAppBaseWindow> window;
    int width = 0;
    int height = 0;
};

// Never destroyed: a recording may still be ended from an exit handler.
MovieRecorder& movieRecorder() {
    static auto* instance = new MovieRecorder();
    return *instance;
}

} // namespace

void ofBeginSaveMovie(const std::string& path, float fps) {
    auto window = currentWindow("ofBeginSaveMovie");
    if (!window) {
        return;
    }
    if (recorder().active()) {
        ofLogError(kModule) << "ofBeginSaveMovie(): frames are being saved (ofBeginSaveFrames), \"" << path
                            << "\" not recorded";
        return;
    }
    movieRecorder().begin(window, path, fps);
}

bool ofEndSaveMovie() {
    return movieRecorder().end();
}

bool ofIsSavingMovie() {
    return movieRecorder().active();
}

void ofSaveScreen(const std::string& path) {
    if (path.empty()) {
        ofLogError(kModule) << "ofSaveScreen(): empty path, nothing saved";
        return;
    }
    auto window = currentWindow("ofSaveScreen");
    if (!window) {
        return;
    }
    const std::string resolved = ofToDataPath(path, true);
    if (!nothingDrawnYet(*window, "ofSaveScreen", resolved)) {
        capture(*window, resolved, "ofSaveScreen");
        of::priv::offerSavedFile(resolved);
    }
}

void ofSaveFrame() {
    if (auto window = currentWindow("ofSaveFrame")) {
        const std::string resolved = ofToDataPath(frameName(window->events().getFrameNum()), true);
        if (!nothingDrawnYet(*window, "ofSaveFrame", resolved)) {
            capture(*window, resolved, "ofSaveFrame");
            of::priv::offerSavedFile(resolved);
        }
    }
}

void ofBeginSaveFrames(const std::string& folder, int count, const std::string& extension) {
    auto window = currentWindow("ofBeginSaveFrames");
    if (!window) {
        return;
    }
    if (ofGetImageFormatFromPath("frame." + extension) == OF_IMAGE_FORMAT_UNKNOWN) {
        ofLogError(kModule) << "ofBeginSaveFrames(): unknown file type \"" << extension
                            << "\" (png, jpg or jpeg), not recording";
        return;
    }
    if (count < 0) {
        ofLogError(kModule) << "ofBeginSaveFrames(): negative frame count " << count << ", not recording";
        return;
    }
    const std::string path = ofToDataPath(folder, true);
    boost::system::error_code error;
    boost::filesystem::create_directories(path, error);
    if (!error && !boost::filesystem::is_directory(path, error)) {
        error = boost::system::errc::make_error_code(boost::system::errc::not_a_directory);
    }
    if (error) {
        ofLogError(kModule) << "ofBeginSaveFrames(): could not make the folder \"" << path
                            << "\": " << error.message() << ", not recording";
        return;
    }
    if (movieRecorder().active()) {
        ofLogError(kModule)
            << "ofBeginSaveFrames(): a movie is being recorded (ofBeginSaveMovie), not recording";
        return;
    }
    recorder().begin(window, path, count, extension);
}

void ofEndSaveFrames() {
    recorder().end();
}

bool ofIsSavingFrames() {
    return recorder().active();
}

void of::priv::finishSavingFrames() {
    movieRecorder().end();
    recorder().end();
    finishFileWrites();
}
