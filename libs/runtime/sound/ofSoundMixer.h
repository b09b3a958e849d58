#pragma once

// The runtime's own mixer: every ofSoundPlayer plays through it, into one stereo output
// stream that the first play() opens (44100 Hz, 256 frames). A sketch's own ofSoundStream
// plays beside it: the sound server mixes the two.

#include <cstddef>
#include <memory>

// A source of samples the mixer pulls on its audio thread, for sound that comes from
// elsewhere (a movie's audio track, a synthesiser) and should play with the players, share
// the master volume and show in ofSoundGetSpectrum().
//
//     struct Tone : ofSoundSource {
//         double phase = 0;
//         void mixInto(float* out, std::size_t frames, int channels, int rate) override {
//             for (std::size_t f = 0; f < frames; ++f, phase += 440.0 / rate)
//                 for (int c = 0; c < channels; ++c) out[f * channels + c] += 0.2f * std::sin(6.2832 *
//                 phase);
//         }
//     };
//     auto tone = std::make_shared<Tone>();
//     ofSoundAddSource(tone);    // plays from the next buffer on
//     ofSoundRemoveSource(tone); // mixInto is not called once this returns
class ofSoundSource {
public:
    virtual ~ofSoundSource() = default;
    // Adds `frames` interleaved frames of `channels` channels at `sampleRate` into `out`, which
    // already holds what was mixed before it: add, do not overwrite. It runs on the audio
    // thread: no allocation, no logging, no lock that another thread holds for long.
    virtual void mixInto(float* out, std::size_t frames, int channels, int sampleRate) = 0;
};

// Opens the mixer's stream if it is not open. False, with an error entry, when the mixer
// holds as many sources as it can (32).
bool ofSoundAddSource(const std::shared_ptr<ofSoundSource>& source);
// Returns once the audio thread no longer calls the source.
void ofSoundRemoveSource(const std::shared_ptr<ofSoundSource>& source);
// What the mixer's stream runs at (0 before the first play).
int ofSoundGetMixerSampleRate();
int ofSoundGetMixerChannels();

// Stops every player's voices.
void ofSoundStopAll();
// The master volume, linear, multiplying every player's and source's (1 by default).
void ofSoundSetVolume(float volume);
float ofSoundGetVolume();
// Frees finished voices and logs what the audio threads counted; the main loop calls it once
// a pass, so a sketch need not.
void ofSoundUpdate();
// The magnitude spectrum of what the mixer played last (2048 samples, Hann window), as
// `nBands` linear bands from 0 Hz to half the mixing rate, each the largest magnitude in its
// band: a sine of amplitude A shows about A. The array stays valid until the next call.
float* ofSoundGetSpectrum(int nBands);
