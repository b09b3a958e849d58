#pragma once

// What ofSoundPlayer asks of the mixer: voices, each one sound playing, that share their
// player's controls. Every call here is for the main thread.

#include <atomic>
#include <memory>

#include "ofSoundDecoder.h"
#include "ofSoundFileStream.h"

namespace of {
namespace priv {

// The rate the mixer's stream runs at; sounds decoded whole are converted to it at load.
constexpr int mixerSampleRate = 44100;

struct PlayerControls {
    std::atomic<float> volume{1.f};
    std::atomic<float> pan{0.f};
    std::atomic<float> speed{1.f};
    std::atomic<bool> paused{false};
    std::atomic<bool> loop{false};
};

struct VoiceHandle {
    int index = -1;
    unsigned generation = 0;
};

// One of the two: a sound decoded whole or a file streamed.
struct VoiceSource {
    std::shared_ptr<const DecodedSound> sound;
    std::shared_ptr<SoundFileStream> stream;
};

// Starts a voice at `startFrame` of the source. An invalid handle when every voice is taken
// or the mixer's stream cannot open (which logs).
VoiceHandle startVoice(const VoiceSource& source, const std::shared_ptr<PlayerControls>& controls,
                       double startFrame);
void stopVoice(VoiceHandle voice);
// Playing, paused included, and not stopped.
bool isVoicePlaying(VoiceHandle voice);
// In frames of the source; -1 for a voice that ended.
double voicePosition(VoiceHandle voice);
void seekVoice(VoiceHandle voice, double frame);

// Mixes `frames` frames into `out` as the audio thread does, with no device; for tests and
// benchmarks. A mixer whose device is switched off never opens a stream.
void setSoundMixerDeviceEnabled(bool enabled);
void renderSoundMixer(float* out, std::size_t frames, int channels, int sampleRate);

} // namespace priv
} // namespace of
