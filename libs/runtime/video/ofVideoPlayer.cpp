/*
 * Plays a movie by matching a clock against frames that a VideoPlayback decodes ahead. A plan is
 * an order of frames from a start, direction and loop type; its generation tells plans apart, and
 * a frame's seq is its place in that order. update() turns the runtime clock into a seq, takes the
 * frame due and converts it, while seeking, turning round or changing the loop type makes a new
 * plan. The picture's time is published in atomics, which getAudio() and the mixer's source
 * follow. audioAccess keeps the playback alive while sound is read from it.
 */
#include "ofVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ofFileUtils.h"
#include "ofGLUtils.h"
#include "ofLog.h"
#include "ofMovieDecoder.h"
#include "ofSoundMixer.h"
#include "ofUtils.h"
#include "ofVideoPlayback.h"

namespace {

const char* const moduleName = "ofVideoPlayer";

// How long setFrame waits for the worker to decode its way to the frame.
constexpr double kSeekWaitSeconds = 20.0;

of::priv::PlanLoop planLoopOf(ofLoopType type) {
    switch (type) {
    case OF_LOOP_NONE:
        return of::priv::PlanLoop::none;
    case OF_LOOP_PALINDROME:
        return of::priv::PlanLoop::palindrome;
    default:
        return of::priv::PlanLoop::normal;
    }
}

// The runtime clock in nanoseconds: what the fixed time step of a recording steps exactly.
unsigned long long clockNanos() {
    unsigned long long seconds = 0;
    unsigned long long nanoseconds = 0;
    of::priv::getRuntimeTime(seconds, nanoseconds);
    return seconds * of::priv::nanosPerSecond + nanoseconds;
}

bool isUrl(const std::string& path) {
    // Such a path skips both the data folder and the test that the file exists.
    return path.find("://") != std::string::npos;
}

} // namespace

// What the mixer pulls on its audio thread: the player's track at the mixer's rate and channels.
class ofVideoPlayerSound : public ofSoundSource {
public:
    // Holds a plain pointer, so the player has to leave the mixer before it is destroyed; its
    // destructor does so through close().
    explicit ofVideoPlayerSound(ofVideoPlayer* player) : player(player) {}
    void mixInto(float* out, std::size_t frames, int channels, int rate) override {
        player->mixAudio(out, frames, channels, rate);
    }

private:
    ofVideoPlayer* player;
};

ofVideoPlayer::ofVideoPlayer() = default;

ofVideoPlayer::~ofVideoPlayer() {
    close();
}

// Joining does nothing when already joined, switched off or without an audio track; leaving does
// nothing when not joined. Call it without audioAccess held: leaving waits for the audio thread,
// which may itself be waiting for that mutex in mixAudio().
void ofVideoPlayer::joinMixer(bool join) {
    if (join && !mixerSource && playsThroughMixer && playback && playback->info().audioChannels > 0) {
        auto source = std::make_shared<ofVideoPlayerSound>(this);
        if (ofSoundAddSource(source)) {
            mixerSource = source;
        }
    } else if (!join && mixerSource) {
        // Returns once the audio thread no longer calls it.
        ofSoundRemoveSource(mixerSource);
        mixerSource.reset();
    }
}

// Adds the track to out, resampled to the mixer's rate, and leaves out untouched when there is
// nothing to play. step is the number of track frames per output frame: 44100 Hz into 48000 Hz
// gives 0.91875.
void ofVideoPlayer::mixAudio(float* out, std::size_t frames, int channels, int rate) {
    std::lock_guard<std::mutex> lock(audioAccess);
    if (!playback || !audioLive || rate <= 0 || channels <= 0) {
        return;
    }
    const of::priv::MovieInfo& info = playback->info();
    const int trackChannels = info.audioChannels;
    const double step = static_cast<double>(info.audioRate) / rate;
    // The track's frames this buffer spans, and one more to interpolate towards.
    const std::size_t needed = static_cast<std::size_t>(std::ceil(frames * step)) + 2;
    if (mixerScratch.size() < needed * static_cast<std::size_t>(trackChannels)) {
        return; // larger than any buffer the mixer asks for; prepared at play()
    }
    const double picture = pictureSeconds;
    // The cursor runs on by itself between buffers and jumps to the picture only when more than
    // one video frame away, since following every small difference would break up the sound.
    if (std::fabs(mixerCursor - picture) > 1.0 / info.fps) {
        mixerCursor = picture;
    }
    playback->readAudio(mixerCursor, mixerScratch.data(), needed, volume);
    // Linear interpolation between the track's samples; a mono track goes to every channel.
    for (std::size_t f = 0; f < frames; ++f) {
        const double at = static_cast<double>(f) * step;
        const auto i = static_cast<std::size_t>(at);
        const float t = static_cast<float>(at - static_cast<double>(i));
        for (int c = 0; c < channels; ++c) {
            // Output channels beyond the track's wrap round: with a stereo track, channel 2 takes
            // track channel 0.
            const int from = c % trackChannels;
            const float a = mixerScratch[i * trackChannels + from];
            const float b = mixerScratch[(i + 1) * trackChannels + from];
            out[f * channels + c] += a + (b - a) * t;
        }
    }
    // Advances by the time played, not by the frames read, because the extra ones are read again
    // next time: 512 frames at 48000 Hz are about 10.7 ms.
    mixerCursor += static_cast<double>(frames) / rate;
}

bool ofVideoPlayer::load(const std::string& path) {
    close();
    if (path.empty()) {
        ofLogError(moduleName) << "load(): empty path, nothing loaded";
        return false;
    }
    const std::string resolved = isUrl(path) ? path : ofToDataPath(path, true);
    if (!isUrl(path) && !std::filesystem::exists(resolved)) {
        ofLogError(moduleName) << "load(): \"" << resolved << "\": no such file";
        return false;
    }
    // Opened outside the lock and swapped in only on success, so the sound side does not wait for
    // the file.
    auto opened = std::make_unique<of::priv::VideoPlayback>();
    std::string error;
    if (!opened->open(resolved, planLoopOf(loopState), error)) {
        ofLogError(moduleName) << "load(): \"" << resolved << "\": " << error;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(audioAccess);
        playback = std::move(opened);
    }
    shownGeneration = playback->generation();
    // With no seq shown and the clock at 0, the next update() accepts the plan's first frame even
    // though nothing is playing.
    shownSeq = -1;
    shownFrame = -1;
    seqAtAnchor = 0;
    anchorNanos = clockNanos();
    return true;
}

// The mixer leaves first, then the playback is destroyed under audioAccess, so a getAudio() on
// another thread either finishes before or finds null. Speed, volume and loop type are kept for
// the next movie.
void ofVideoPlayer::close() {
    joinMixer(false);
    audioLive = false;
    {
        std::lock_guard<std::mutex> lock(audioAccess);
        playback.reset();
    }
    pixels.clear();
    texture.clear();
    textureStale = frameNew = playing = paused = false;
    shownFrame = -1;
    shownSeq = -1;
}

bool ofVideoPlayer::isLoaded() const {
    return playback != nullptr;
}

// The place in the plan as a fraction of frames: from an anchor at 10, half a second at 30 fps and
// speed 2 gives 10 + 30 = 40. The sign of speed is dropped because the plan's order already holds
// the direction. While playing it needs a playback, and the anchor must not lie after the current
// time, as the subtraction is unsigned.
double ofVideoPlayer::clockSeq() const {
    if (!playing || paused) {
        return seqAtAnchor;
    }
    const double seconds = static_cast<double>(clockNanos() - anchorNanos) * 1e-9;
    return seqAtAnchor + seconds * playback->info().fps * std::fabs(speed);
}

// Folds the time elapsed so far into seqAtAnchor and starts counting anew. It must run before
// playing, paused or speed changes; otherwise the time already passed would be counted under the
// new state.
void ofVideoPlayer::rebaseClock() {
    if (playback) {
        seqAtAnchor = clockSeq();
    }
    anchorNanos = clockNanos();
}

void ofVideoPlayer::play() {
    if (!playback) {
        ofLogWarning(moduleName) << "play(): no movie loaded";
        return;
    }
    // A finished movie starts over, from its last frame when playing backwards.
    if (getIsMovieDone()) {
        showFrame(speed < 0 ? getTotalNumFrames() - 1 : 0);
    }
    rebaseClock();
    playing = true;
    paused = false;
    if (playback->info().audioChannels > 0) {
        // mixAudio() reads the scratch on the audio thread, so it is resized under the lock, and
        // here rather than there to keep allocation off that thread.
        std::lock_guard<std::mutex> lock(audioAccess);
        // A second of the track: far more than a mixer's buffer spans.
        mixerScratch.assign(
            static_cast<std::size_t>(playback->info().audioRate + 2) * playback->info().audioChannels, 0.f);
    }
    // The source stays silent until publishAudioClock() sets audioLive.
    joinMixer(true);
    publishAudioClock();
}

void ofVideoPlayer::stop() {
    rebaseClock();
    playing = false;
    paused = false;
    publishAudioClock();
    joinMixer(false);
}

void ofVideoPlayer::setPaused(bool pause) {
    // When pausing, this keeps the place reached; when resuming, it moves the anchor to now, so
    // the pause does not count.
    rebaseClock();
    paused = pause;
    publishAudioClock();
}

void ofVideoPlayer::update() {
    frameNew = false;
    if (!playback) {
        return;
    }
    // A fixed time step of a rate that does not divide a second lands a hair short of the frame.
    const long long due = static_cast<long long>(std::floor(clockSeq() + 1e-4));
    of::priv::PlanFrame frame = playback->takeDue(due);
    const unsigned long long generation = playback->generation();
    // Within one plan only a later seq is new; after a new plan any seq is accepted, since
    // counting has restarted.
    if (frame.frame && !(generation == shownGeneration && frame.seq <= shownSeq)) {
        std::string error;
        of::priv::FrameConverter& converter = playback->converter();
        if (converter.convert(frame.frame.get(), pixels, error)) {
            // Set only after a successful conversion, so a failed one leaves the shown frame's
            // numbers as they were.
            shownGeneration = generation;
            shownSeq = frame.seq;
            shownFrame = frame.index;
            frameNew = true;
            textureStale = true;
        } else {
            ofLogError(moduleName) << "update(): frame " << frame.index << ": " << error;
        }
    }
    syncTexture();
    publishAudioClock();
}

// Tells the sound side where the picture is. Frame 50 at 25 fps with the clock half a frame
// further gives 50.5 / 25 = 2.02 s, and audio before 1.02 s is dropped; the second kept covers
// readers that lag slightly.
void ofVideoPlayer::publishAudioClock() {
    const bool live = playback && playing && !paused && speed == 1.f && shownFrame >= 0 &&
                      playback->info().audioChannels > 0;
    if (live) {
        // The shown frame's time, and how far the clock is into it (up to one frame).
        const double fps = playback->info().fps;
        const double into = std::clamp(clockSeq() - static_cast<double>(shownSeq), 0.0, 1.0);
        pictureSeconds = (shownFrame + into) / fps;
        playback->dropAudioBefore(pictureSeconds - 1.0);
    }
    // Stored after pictureSeconds, so a reader that sees true also finds a time that belongs to
    // it.
    audioLive = live;
}

// The buffer is cleared first, so every early return leaves silence. It keeps a cursor of its own,
// apart from the mixer's, and works in the track's format only.
bool ofVideoPlayer::getAudio(ofSoundBuffer& buffer) {
    std::fill(buffer.getBuffer().begin(), buffer.getBuffer().end(), 0.f);
    std::lock_guard<std::mutex> lock(audioAccess);
    if (!playback || playback->info().audioChannels <= 0) {
        return true;
    }
    const of::priv::MovieInfo& info = playback->info();
    if (buffer.getSampleRate() != info.audioRate || buffer.getNumChannels() != info.audioChannels) {
        if (!audioFormatWarned) {
            audioFormatWarned = true;
            ofLogWarning(moduleName) << "getAudio(): a buffer of " << buffer.getSampleRate() << " Hz, "
                                     << buffer.getNumChannels() << " channel(s); the track is "
                                     << info.audioRate << " Hz, " << info.audioChannels << " channel(s)";
        }
        return false;
    }
    if (!audioLive) {
        return true;
    }
    // Within one video frame of the picture; further off (a seek, a late start) it catches up.
    const double picture = pictureSeconds;
    if (std::fabs(audioCursor - picture) > 1.0 / info.fps) {
        audioCursor = picture;
    }
    playback->readAudio(audioCursor, buffer.getBuffer().data(), buffer.getNumFrames(), volume);
    audioCursor += static_cast<double>(buffer.getNumFrames()) / info.audioRate;
    return true;
}

void ofVideoPlayer::syncTexture() {
    // The stale mark survives a missing GL context or a switched-off texture, so the upload can
    // happen on a later call.
    if (!textureStale || !useTexture || !pixels.isAllocated() || !of::priv::glContextIsCurrent()) {
        return;
    }
    textureStale = false;
    texture.loadData(pixels);
}

ofTexture& ofVideoPlayer::getTexture() {
    syncTexture();
    return texture;
}

void ofVideoPlayer::draw(float x, float y) {
    draw(x, y, getWidth(), getHeight());
}

void ofVideoPlayer::draw(float x, float y, float w, float h) {
    syncTexture();
    if (texture.isAllocated()) {
        texture.draw(x, y, w, h);
    }
}

float ofVideoPlayer::getWidth() const {
    return playback ? static_cast<float>(playback->info().width) : 0.f;
}

float ofVideoPlayer::getHeight() const {
    return playback ? static_cast<float>(playback->info().height) : 0.f;
}

float ofVideoPlayer::getDuration() const {
    return playback ? static_cast<float>(playback->info().duration) : 0.f;
}

int ofVideoPlayer::getTotalNumFrames() const {
    return playback ? playback->totalFrames() : 0;
}

int ofVideoPlayer::getCurrentFrame() const {
    // Before any frame is shown this is 0, not -1.
    return std::max(shownFrame, 0);
}

// Plans from the frame, waits for the worker to deliver it and shows it at once, with the clock
// anchored on it. Needs a playback; the callers check that. It can block for up to
// kSeekWaitSeconds on each attempt.
bool ofVideoPlayer::showFrame(int frame) {
    const int total = getTotalNumFrames();
    frame = std::clamp(frame, 0, std::max(total - 1, 0));
    const int direction = speed < 0 ? -1 : 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const unsigned long long generation = playback->plan(frame, direction, planLoopOf(loopState));
        of::priv::PlanFrame first = playback->waitFirst(kSeekWaitSeconds);
        if (first.frame) {
            std::string error;
            if (!playback->converter().convert(first.frame.get(), pixels, error)) {
                ofLogError(moduleName) << "setFrame(): frame " << first.index << ": " << error;
                return false;
            }
            shownGeneration = generation;
            shownSeq = first.seq;
            shownFrame = first.index;
            frameNew = true;
            textureStale = true;
            // Without this the clock would still count in the old plan's places, and the next
            // update() would look for the wrong frame.
            seqAtAnchor = static_cast<double>(first.seq);
            anchorNanos = clockNanos();
            syncTexture();
            publishAudioClock();
            return true;
        }
        // Beyond where the file really ends: its last frame, now that it is known.
        const int known = getTotalNumFrames();
        // The total may shrink once the real end is reached: if the header says 100 and the count
        // becomes 97, asking for frame 99 leads to a second attempt with 96. An unchanged total
        // means a retry could not help.
        if (known >= total || known <= 0) {
            break;
        }
        frame = known - 1;
    }
    ofLogError(moduleName) << "setFrame(): frame " << frame << " could not be decoded";
    return false;
}

// Makes a plan for a changed direction or loop type without touching the picture. Needs a
// playback.
void ofVideoPlayer::replanFromShown() {
    rebaseClock();
    // The worker decodes on from the frame shown, which stays; before the first, from frame 0.
    const int from = shownFrame >= 0 ? shownFrame : 0;
    shownGeneration = playback->plan(from, speed < 0 ? -1 : 1, planLoopOf(loopState));
    // Place 0 of the new plan is the frame already on screen, so it counts as shown and update()
    // waits for place 1; with nothing shown yet, place 0 is still wanted.
    shownSeq = shownFrame >= 0 ? 0 : -1;
    seqAtAnchor = 0;
}

void ofVideoPlayer::setFrame(int frame) {
    if (!playback) {
        ofLogWarning(moduleName) << "setFrame(): no movie loaded, frame " << frame << " ignored";
        return;
    }
    showFrame(frame);
}

void ofVideoPlayer::setPosition(float position) {
    if (!playback) {
        ofLogWarning(moduleName) << "setPosition(): no movie loaded, position " << position << " ignored";
        return;
    }
    // Checked first because clamp does not catch a NaN, which has no meaningful frame number.
    if (!std::isfinite(position)) {
        ofLogWarning(moduleName) << "setPosition(): position " << position << " is not a number, ignored";
        return;
    }
    const int total = getTotalNumFrames();
    // Counts in steps between frames: with 101 frames, 0.5 gives frame 50, and getPosition()
    // returns 50 / 100.
    showFrame(static_cast<int>(std::lround(std::clamp(position, 0.f, 1.f) * std::max(total - 1, 0))));
}

float ofVideoPlayer::getPosition() const {
    const int total = getTotalNumFrames();
    return total > 1 ? static_cast<float>(getCurrentFrame()) / static_cast<float>(total - 1) : 0.f;
}

void ofVideoPlayer::setSpeed(float newSpeed) {
    if (!std::isfinite(newSpeed)) {
        ofLogWarning(moduleName) << "setSpeed(): speed " << newSpeed << " is not a number, ignored";
        return;
    }
    // Closes the stretch played at the old speed before the new one applies.
    rebaseClock();
    // Only a change of sign needs a new plan; 0 counts as forwards, so going from 1 to 0 keeps the
    // plan, while -1 to 0 replaces it.
    const bool turned = (newSpeed < 0) != (speed < 0);
    speed = newSpeed;
    if (turned && playback) {
        replanFromShown();
    }
    publishAudioClock();
}

void ofVideoPlayer::setLoopState(ofLoopType state) {
    if (state != OF_LOOP_NONE && state != OF_LOOP_NORMAL && state != OF_LOOP_PALINDROME) {
        ofLogWarning(moduleName) << "setLoopState(): unknown loop type " << static_cast<int>(state)
                                 << ", OF_LOOP_NORMAL used";
        state = OF_LOOP_NORMAL;
    }
    if (state == loopState) {
        return;
    }
    loopState = state;
    if (playback) {
        // Frames decoded ahead follow the old loop order, so the plan is made again from the frame
        // shown.
        replanFromShown();
    }
}

bool ofVideoPlayer::getIsMovieDone() const {
    // A looping movie is not done, and neither is one that has shown no frame yet.
    if (!playback || loopState != OF_LOOP_NONE || shownSeq < 0) {
        return false;
    }
    long long lastSeq = -1;
    // Seqs compare only within one plan, hence the generation test.
    return playback->finished(lastSeq) && shownGeneration == playback->generation() && shownSeq >= lastSeq;
}

void ofVideoPlayer::nextFrame() {
    if (!playback) {
        ofLogWarning(moduleName) << "nextFrame(): no movie loaded";
        return;
    }
    int next = getCurrentFrame() + 1;
    if (next >= getTotalNumFrames()) {
        // Only normal looping wraps to frame 0; the other types stay on the last frame.
        next = loopState == OF_LOOP_NORMAL ? 0 : getTotalNumFrames() - 1;
    }
    showFrame(next);
}

void ofVideoPlayer::previousFrame() {
    if (!playback) {
        ofLogWarning(moduleName) << "previousFrame(): no movie loaded";
        return;
    }
    int previous = getCurrentFrame() - 1;
    if (previous < 0) {
        // The mirror case: normal looping wraps from frame 0 to the last, the others stay on 0.
        previous = loopState == OF_LOOP_NORMAL ? getTotalNumFrames() - 1 : 0;
    }
    showFrame(previous);
}

void ofVideoPlayer::firstFrame() {
    if (!playback) {
        ofLogWarning(moduleName) << "firstFrame(): no movie loaded";
        return;
    }
    showFrame(0);
}

void ofVideoPlayer::setVolume(float newVolume) {
    if (!std::isfinite(newVolume)) {
        ofLogWarning(moduleName) << "setVolume(): volume " << newVolume << " is not a number, ignored";
        return;
    }
    // getAudio() and mixAudio() read the volume with this mutex held, possibly on other threads.
    std::lock_guard<std::mutex> lock(audioAccess);
    volume = std::clamp(newVolume, 0.f, 1.f);
}

int ofVideoPlayer::getAudioSampleRate() const {
    return playback ? playback->info().audioRate : 0;
}

int ofVideoPlayer::getAudioChannels() const {
    return playback ? playback->info().audioChannels : 0;
}
