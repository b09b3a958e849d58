#pragma once

// Live pictures from a camera (V4L2 on Linux, through libavdevice). A worker thread reads and
// decodes the device's frames and keeps the newest; update() on the main thread takes it when
// it is new, converts it once to RGB at the size set up, into the pixels the texture loads.
//
// setInputSource names any other input libavdevice or libavformat reads instead of a camera,
// through the same code path: ("lavfi", "testsrc2=size=640x480:rate=30") is FFmpeg's
// synthetic picture, which is what the runtime's tests grab without a camera. Inputs that do not
// keep time themselves (synthetic ones, files) are read at the pace of their timestamps.

#include <memory>
#include <string>
#include <vector>

#include "ofPixels.h"
#include "ofTexture.h"

struct ofVideoDevice {
    int id = 0;
    // The device's path, e.g. /dev/video0.
    std::string deviceName;
    // What the driver calls it.
    std::string hardwareName;
    bool bAvailable = false;
};

namespace of {
namespace priv {
class GrabberSource;
} // namespace priv
} // namespace of

class ofVideoGrabber {
public:
    ofVideoGrabber();
    ~ofVideoGrabber();
    ofVideoGrabber(const ofVideoGrabber&) = delete;
    ofVideoGrabber& operator=(const ofVideoGrabber&) = delete;

    // The cameras there are, by id from 0; empty without any.
    std::vector<ofVideoDevice> listDevices() const;
    // Before setup: the camera (an id of listDevices; 0 by default) and the frame rate to ask
    // it for (its own when not set).
    void setDeviceID(int id) { deviceID = id; }
    void setDesiredFrameRate(int fps) { desiredFrameRate = fps; }
    // Before setup: an input to read instead of a camera, by libav's format name and its URL;
    // an empty format goes back to the cameras.
    void setInputSource(const std::string& format, const std::string& url);

    // Opens the camera and asks it for width x height; the frames are converted to that size
    // whatever it gives. False with one error when there is no camera, the id is not one, or
    // the device cannot be opened.
    bool setup(int width, int height);
    bool isInitialized() const { return source != nullptr; }
    void close();

    void update();
    bool isFrameNew() const { return frameNew; }
    const ofPixels& getPixels() const { return pixels; }
    ofPixels& getPixels() { return pixels; }
    ofTexture& getTexture();
    void setUseTexture(bool use) { useTexture = use; }

    void draw(float x, float y);
    void draw(float x, float y, float w, float h);
    float getWidth() const { return static_cast<float>(width); }
    float getHeight() const { return static_cast<float>(height); }

private:
    void syncTexture();

    std::unique_ptr<of::priv::GrabberSource> source;
    ofPixels pixels;
    ofTexture texture;
    int deviceID = 0;
    int desiredFrameRate = 0;
    std::string inputFormat;
    std::string inputUrl;
    int width = 0;
    int height = 0;
    bool useTexture = true;
    bool textureStale = false;
    bool frameNew = false;
};
