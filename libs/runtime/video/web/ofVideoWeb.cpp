// Video in the browser build: FFmpeg's libraries have no build for the browser here (the
// browser's own video element is the source to add), so no movie loads, no camera opens and
// no movie is written. The first such call logs an error; the objects then behave as on the
// desktop without a movie, a camera or an open file.
#include <algorithm>

#include "ofLog.h"
#include "ofVideoGrabber.h"
#include "ofVideoPlayer.h"
#include "ofVideoWriter.h"

namespace of {
namespace priv {
// ofVideoPlayback.h defines a full VideoPlayback in this same namespace, so including it here
// would define the class twice.
class VideoPlayback {};
class MovieEncoder {};
class GrabberSource {};
} // namespace priv
} // namespace of

namespace {

// The flag is shared by the player, the writer and the grabber, so a failed load() also silences a
// later open() or setup(). The result is false on every call, logged or not, which lets callers
// return it directly.
bool logNoVideo(const char* module, const char* operation, const std::string& what) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        ofLogError(module) << operation << "(): \"" << what
                           << "\": video is not available in the browser build";
    }
    return false;
}

} // namespace

class ofVideoPlayerSound {};
ofVideoPlayer::ofVideoPlayer() = default;
ofVideoPlayer::~ofVideoPlayer() = default;
bool ofVideoPlayer::load(const std::string& path) {
    return logNoVideo("ofVideoPlayer", "load", path);
}
void ofVideoPlayer::close() {}
void ofVideoPlayer::play() {}
void ofVideoPlayer::stop() {}
void ofVideoPlayer::setPaused(bool pause) {
    paused = pause;
}
// Nothing here sets frameNew to true, so a sketch that waits for a new frame gets none.
void ofVideoPlayer::update() {
    frameNew = false;
}
ofTexture& ofVideoPlayer::getTexture() {
    return texture;
}
void ofVideoPlayer::draw(float, float) {}
void ofVideoPlayer::draw(float, float, float, float) {}
float ofVideoPlayer::getWidth() const {
    return 0.f;
}
float ofVideoPlayer::getHeight() const {
    return 0.f;
}
float ofVideoPlayer::getDuration() const {
    return 0.f;
}
int ofVideoPlayer::getTotalNumFrames() const {
    return 0;
}
int ofVideoPlayer::getCurrentFrame() const {
    return 0;
}
void ofVideoPlayer::setFrame(int) {}
void ofVideoPlayer::setPosition(float) {}
float ofVideoPlayer::getPosition() const {
    return 0.f;
}
void ofVideoPlayer::setSpeed(float newSpeed) {
    speed = newSpeed;
}
void ofVideoPlayer::setLoopState(ofLoopType state) {
    loopState = state;
}
// False even though nothing plays, so a loop that waits for the end of the movie needs another way
// out.
bool ofVideoPlayer::getIsMovieDone() const {
    return false;
}
void ofVideoPlayer::nextFrame() {}
void ofVideoPlayer::previousFrame() {}
void ofVideoPlayer::firstFrame() {}
// Values outside 0 to 1 move to the nearer end: 1.5 is stored as 1 and -0.2 as 0.
void ofVideoPlayer::setVolume(float newVolume) {
    volume = std::clamp(newVolume, 0.f, 1.f);
}
bool ofVideoPlayer::isLoaded() const {
    return false;
}
int ofVideoPlayer::getAudioSampleRate() const {
    return 0;
}
int ofVideoPlayer::getAudioChannels() const {
    return 0;
}
// The buffer keeps its size and only its samples become 0, so the caller gets silence of the
// length it passed in. The result is true although no movie is loaded.
bool ofVideoPlayer::getAudio(ofSoundBuffer& buffer) {
    std::fill(buffer.getBuffer().begin(), buffer.getBuffer().end(), 0.f);
    return true;
}

ofVideoWriter::ofVideoWriter() = default;
ofVideoWriter::~ofVideoWriter() = default;
bool ofVideoWriter::open(const std::string& path, int, int, float) {
    return logNoVideo("ofVideoWriter", "open", path);
}
bool ofVideoWriter::addFrame(const ofPixels&) {
    return false;
}
bool ofVideoWriter::addAudio(const ofSoundBuffer&) {
    return false;
}
bool ofVideoWriter::close() {
    return false;
}
// The rvalue reference is not moved from, so the caller's vector keeps its contents after the
// false result.
bool addVideoWriterFrame(ofVideoWriter&, std::vector<unsigned char>&&, int, int) {
    return false;
}

ofVideoGrabber::ofVideoGrabber() = default;
ofVideoGrabber::~ofVideoGrabber() = default;
std::vector<ofVideoDevice> ofVideoGrabber::listDevices() const {
    return {};
}
void ofVideoGrabber::setInputSource(const std::string& format, const std::string& url) {
    inputFormat = format;
    inputUrl = url;
}
// The requested size is ignored. The URL kept by setInputSource() serves only to name the source
// in the log, with "camera" used when it is empty.
bool ofVideoGrabber::setup(int, int) {
    return logNoVideo("ofVideoGrabber", "setup", inputUrl.empty() ? "camera" : inputUrl);
}
void ofVideoGrabber::close() {}
void ofVideoGrabber::update() {
    frameNew = false;
}
ofTexture& ofVideoGrabber::getTexture() {
    return texture;
}
void ofVideoGrabber::draw(float, float) {}
void ofVideoGrabber::draw(float, float, float, float) {}
