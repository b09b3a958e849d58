#pragma once

#include <memory>
#include <string>

#include "ofSoundMixer.h"

namespace of {
namespace priv {
struct SoundPlayerState;
}
} // namespace of

// A sound file played through the runtime's mixer: WAV, AIFF, FLAC, Ogg Vorbis, Opus and MP3.
// Volume is linear in amplitude and multiplied by ofSoundSetVolume(); pan goes from -1 (left
// only) to 1 (right only) at equal power, a stereo file keeping both its channels at 0; speed
// 2 plays twice as fast and an octave up. Calls belong to the main thread.
class ofSoundPlayer {
public:
    ofSoundPlayer();
    ~ofSoundPlayer();
    ofSoundPlayer(const ofSoundPlayer&) = delete;
    ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;
    ofSoundPlayer(ofSoundPlayer&&) noexcept;
    ofSoundPlayer& operator=(ofSoundPlayer&&) noexcept;

    // A path relative to the data folder. `stream` plays it from disk, decoded by a worker a
    // little ahead, instead of decoding it whole now. False, with one error entry, for a file
    // that is missing, empty, truncated or of a format that cannot be read.
    bool load(const std::string& path, bool stream = false);
    void unload();

    // From the position set by setPosition (the start by default). Restarts a sound that is
    // playing unless multiplay is on, when it starts another voice over it.
    void play();
    void stop();
    void setPaused(bool paused);
    void setVolume(float volume);
    void setPan(float pan);
    // 1/256 to 256 times the normal speed.
    void setSpeed(float speed);
    void setLoop(bool loop);
    // Not for a streamed sound, which has one voice.
    void setMultiPlay(bool multiPlay);
    // 0 to 1 of the duration; the playing voice jumps there, a stopped sound starts there.
    void setPosition(float position);
    void setPositionMS(int milliseconds);

    float getPosition() const;
    int getPositionMS() const;
    bool isPlaying() const;
    bool isPaused() const;
    bool isLoaded() const;
    bool isLooping() const;
    bool isMultiPlay() const;
    float getVolume() const;
    float getPan() const;
    float getSpeed() const;
    int getDurationMS() const;

private:
    std::unique_ptr<of::priv::SoundPlayerState> state;
};
