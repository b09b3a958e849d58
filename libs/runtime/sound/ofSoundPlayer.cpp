/*
 * Connects a player to the mixer through one shared state: a source (a whole decoded sound or a
 * file stream), the controls, and the handles of the voices started from it. load() fills the
 * source, play() turns it into a voice, and the setters store into the controls that are handed
 * over with each voice. Voices end on their own, so methods that need to know what still sounds
 * prune the handles first. Positions are kept in frames and converted to fractions or milliseconds
 * at the interface.
 */
#include "ofSoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofResampler.h"
#include "ofSoundMixerVoices.h"

namespace {
const char* const moduleName = "ofSoundPlayer";

// Voices at normal speed then copy the samples, and a speed change converts from the mixer's rate.
bool convertToMixerRate(of::priv::DecodedSound& sound, std::string& error) {
    // A sound already at the mixer's rate keeps its samples untouched.
    if (sound.sampleRate == of::priv::mixerSampleRate) {
        return true;
    }
    std::vector<float> converted;
    if (!of::priv::Resampler::convertWhole(sound.samples.data(), sound.frames, sound.channels,
                                           sound.sampleRate, of::priv::mixerSampleRate, converted, error)) {
        return false;
    }
    sound.samples = std::move(converted);
    // The samples are interleaved, so the new frame count is the float count over the channels:
    // 88200 floats in stereo are 44100 frames.
    sound.frames = sound.samples.size() / static_cast<std::size_t>(sound.channels);
    sound.sampleRate = of::priv::mixerSampleRate;
    return true;
}
} // namespace

namespace of {
namespace priv {
struct SoundPlayerState {
    // Holds a sound or a stream, not both: load() clears it before setting one.
    VoiceSource source;
    std::string path;
    // Not reset by unload(), so volume, pan, speed, loop and pause carry over to the next sound
    // loaded.
    std::shared_ptr<PlayerControls> controls = std::make_shared<PlayerControls>();
    std::vector<VoiceHandle> voices;
    bool multiPlay = false;
    // Where the next play() starts, in frames of the file.
    double startFrame = 0;

    // 0 when nothing is loaded; callers that divide by it check loaded() first.
    int rate() const {
        return source.sound ? source.sound->sampleRate : source.stream ? source.stream->sampleRate() : 0;
    }
    // A double, so that positions divided by it keep their fraction.
    double frames() const {
        return source.sound    ? static_cast<double>(source.sound->frames)
               : source.stream ? static_cast<double>(source.stream->frames())
                               : 0;
    }
    bool loaded() const { return source.sound || source.stream; }

    // Forgets voices that ended; the last one left is the one positions speak of.
    void prune() {
        // Removal keeps the order, so back() is the newest voice still playing.
        voices.erase(
            std::remove_if(voices.begin(), voices.end(), [](VoiceHandle v) { return !isVoicePlaying(v); }),
            voices.end());
    }
    void stopAll() {
        for (VoiceHandle voice : voices) {
            stopVoice(voice);
        }
        voices.clear();
    }
};
} // namespace priv
} // namespace of

// A fresh state is made here, so the other methods use it without a null check.
ofSoundPlayer::ofSoundPlayer() : state(std::make_unique<of::priv::SoundPlayerState>()) {}

ofSoundPlayer::~ofSoundPlayer() {
    // A player whose state was taken by the move constructor has none left to stop.
    if (state) {
        state->stopAll();
    }
}

ofSoundPlayer::ofSoundPlayer(ofSoundPlayer&&) noexcept = default;
ofSoundPlayer& ofSoundPlayer::operator=(ofSoundPlayer&& other) noexcept {
    if (this != &other) {
        if (state) {
            // The old handles go away with the old state, so their voices are stopped while they
            // can still be reached.
            state->stopAll();
        }
        state = std::move(other.state);
        // The player moved from gets an empty state and can load again.
        other.state = std::make_unique<of::priv::SoundPlayerState>();
    }
    return *this;
}

// The old sound is dropped first, so a failed load leaves the player empty rather than with its
// previous sound.
bool ofSoundPlayer::load(const std::string& path, bool stream) {
    unload();
    const std::string file = ofToDataPath(path);
    std::string error;
    if (stream) {
        state->source.stream = of::priv::SoundFileStream::open(file, error);
        if (state->source.stream) {
            // A stream keeps its own loop flag, so a setLoop() made before load() is passed on
            // here.
            state->source.stream->setLoop(state->controls->loop.load());
        }
    } else {
        auto sound = std::make_shared<of::priv::DecodedSound>();
        // The sound becomes the source only after both steps succeed; the one that fails leaves
        // its reason in error.
        if (of::priv::decodeSoundFile(file, *sound, error) && convertToMixerRate(*sound, error)) {
            state->source.sound = std::move(sound);
        }
    }
    if (!state->loaded()) {
        ofLogError(moduleName) << "load(): cannot load \"" << path << "\": " << error;
        return false;
    }
    state->path = path;
    return true;
}

void ofSoundPlayer::unload() {
    state->stopAll();
    state->source = {};
    state->path.clear();
    state->startFrame = 0;
}

void ofSoundPlayer::play() {
    if (!state->loaded()) {
        ofLogWarning(moduleName) << "play(): no sound loaded, nothing played";
        return;
    }
    state->prune();
    // A stream has a single read position, so it restarts even with multiplay on.
    if (!state->multiPlay || state->source.stream) {
        state->stopAll();
    }
    if (state->source.stream) {
        // Done after the old voice is stopped and before the new one starts, so that the new voice
        // reads from the wanted frame.
        state->source.stream->seek(static_cast<long long>(state->startFrame));
    }
    const of::priv::VoiceHandle voice =
        of::priv::startVoice(state->source, state->controls, state->startFrame);
    // A negative index means that no voice was started, so there is no handle to keep.
    if (voice.index >= 0) {
        state->voices.push_back(voice);
    }
    // A position set while stopped serves one play(); the next starts at 0 again.
    state->startFrame = 0;
}

void ofSoundPlayer::stop() {
    state->stopAll();
}

void ofSoundPlayer::setPaused(bool paused) {
    state->controls->paused.store(paused);
}

void ofSoundPlayer::setVolume(float volume) {
    // NaN compares false with 0, so the finite test has to catch it.
    if (!std::isfinite(volume) || volume < 0) {
        ofLogWarning(moduleName) << "setVolume(): volume " << volume
                                 << " is not a finite value of 0 or more, using 0";
        volume = 0;
    }
    state->controls->volume.store(volume);
}

void ofSoundPlayer::setPan(float pan) {
    if (!std::isfinite(pan)) {
        ofLogWarning(moduleName) << "setPan(): pan " << pan << " is not finite, using 0";
        pan = 0;
    }
    // Finite values out of range are limited without a warning: 3 becomes 1.
    state->controls->pan.store(std::clamp(pan, -1.f, 1.f));
}

void ofSoundPlayer::setSpeed(float speed) {
    const float lowest = static_cast<float>(of::priv::Resampler::minRatio);
    const float highest = static_cast<float>(of::priv::Resampler::maxRatio);
    if (!std::isfinite(speed) || speed < lowest || speed > highest) {
        // A finite speed goes to the nearest limit (0 to the lowest, 1000 to 256), anything else
        // to 1.
        const float used = std::isfinite(speed) ? std::clamp(speed, lowest, highest) : 1.f;
        ofLogWarning(moduleName) << "setSpeed(): speed " << speed << " is not between " << lowest << " and "
                                 << highest << ", using " << used;
        speed = used;
    }
    state->controls->speed.store(speed);
}

void ofSoundPlayer::setLoop(bool loop) {
    state->controls->loop.store(loop);
    if (state->source.stream) {
        state->source.stream->setLoop(loop);
    }
}

void ofSoundPlayer::setMultiPlay(bool multiPlay) {
    // Read at the next play(); voices already playing go on.
    state->multiPlay = multiPlay;
}

void ofSoundPlayer::setPosition(float position) {
    if (!state->loaded()) {
        return;
    }
    if (!std::isfinite(position)) {
        position = 0;
    }
    // In a file of 88200 frames, 0.25 gives frame 22050.
    const double frame = std::clamp(static_cast<double>(position), 0.0, 1.0) * state->frames();
    state->prune();
    if (state->voices.empty()) {
        state->startFrame = frame;
    } else {
        // With several voices only the newest jumps.
        of::priv::seekVoice(state->voices.back(), frame);
    }
}

void ofSoundPlayer::setPositionMS(int milliseconds) {
    if (!state->loaded() || state->frames() <= 0) {
        return;
    }
    // 500 ms at 44100 Hz are 22050 frames, which is 0.25 of 88200; setPosition() limits what lies
    // outside the file.
    setPosition(static_cast<float>(milliseconds / 1000.0 * state->rate() / state->frames()));
}

float ofSoundPlayer::getPosition() const {
    if (!state->loaded() || state->frames() <= 0) {
        return 0;
    }
    state->prune();
    // With no voice left this is where the next play() starts, so a sound that has ended reads 0
    // unless a position was set since.
    const double frame =
        state->voices.empty() ? state->startFrame : of::priv::voicePosition(state->voices.back());
    return static_cast<float>(std::clamp(frame / state->frames(), 0.0, 1.0));
}

int ofSoundPlayer::getPositionMS() const {
    if (!state->loaded()) {
        return 0;
    }
    // The reverse of setPositionMS(): 0.25 of 88200 frames at 44100 Hz gives 500.
    return static_cast<int>(std::lround(getPosition() * state->frames() * 1000.0 / state->rate()));
}

bool ofSoundPlayer::isPlaying() const {
    // Without this, voices that ended by themselves would still count as playing.
    state->prune();
    return !state->voices.empty();
}

bool ofSoundPlayer::isPaused() const {
    return state->controls->paused.load();
}

bool ofSoundPlayer::isLoaded() const {
    return state->loaded();
}

bool ofSoundPlayer::isLooping() const {
    return state->controls->loop.load();
}

bool ofSoundPlayer::isMultiPlay() const {
    return state->multiPlay;
}

float ofSoundPlayer::getVolume() const {
    return state->controls->volume.load();
}

float ofSoundPlayer::getPan() const {
    return state->controls->pan.load();
}

float ofSoundPlayer::getSpeed() const {
    return state->controls->speed.load();
}

int ofSoundPlayer::getDurationMS() const {
    if (!state->loaded()) {
        return 0;
    }
    return static_cast<int>(std::lround(state->frames() * 1000.0 / state->rate()));
}
