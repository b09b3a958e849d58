/*
 * Mixes playing voices and added sources into one output, either as the listener of a sound stream
 * or straight into a caller's memory. The main thread fills a voice and sets it Playing, the audio
 * thread renders it and sets it Finished, and the main thread then frees it; atomic states carry
 * each handover. The mixer is made on first use, and stopping or querying a voice before then does
 * not create it. Starting voices, adding sources and reading the spectrum use plain members
 * without a lock, so they belong on one main thread.
 */
#include "ofSoundMixer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "ofLog.h"
#include "ofResampler.h"
#include "ofSoundMixerVoices.h"
#include "ofSoundStream.h"
#include "ofSoundFft.h"

namespace {
const char* const moduleName = "ofSoundMixer";

constexpr int voiceCount = 128;
constexpr int sourceCount = 32;
// Frames mixed in one pass; longer buffers are mixed in passes of this many.
constexpr std::size_t passFrames = 1024;
constexpr std::size_t spectrumSize = 2048;
// Twice the spectrum's window, so the audio thread can write 2048 more frames before it reaches
// the oldest one a reader is copying.
constexpr std::size_t historySize = 4096;
constexpr int maxBands = 8192;
constexpr float halfPi = 1.5707963267948966f;

// The main thread moves a voice from Free to Playing and from Finished to Free; the audio thread
// moves it from Playing to Finished. With one writer for each step, no compare-and-swap is needed.
enum VoiceState { Free, Playing, Finished };

// One slot of the mixer, reused for sound after sound. The state decides which thread may touch
// the fields that are not atomic.
struct Voice {
    std::atomic<int> state{Free};
    // Goes up by one at each start, so a handle kept from an earlier sound in this slot no longer
    // matches.
    std::atomic<unsigned> generation{0};
    std::atomic<bool> stopRequested{false};
    // Source frame asked for by seek(), or -1 when no seek waits.
    std::atomic<double> seekTo{-1};
    std::atomic<double> position{0};
    // Set by the main thread while the voice is Free, read by the audio thread while Playing.
    of::priv::VoiceSource source;
    std::shared_ptr<of::priv::PlayerControls> controls;
    of::priv::Resampler resampler;
    // The audio thread's own.
    long long inputFrame = 0;
    // The frame the listener hears: the converter reads ahead of it.
    double heardFrame = 0;
    // True while samples are copied without the converter; start and seek set it again.
    bool direct = true;
    // Gains reached at the end of the last pass, where the next glide begins.
    float gainLeft = 0, gainRight = 0;
};

// An added source and the two flags by which removeSource() knows that the audio thread has let go
// of it.
struct SourceSlot {
    std::atomic<bool> active{false};
    std::atomic<bool> busy{false};
    std::shared_ptr<ofSoundSource> source;
};

// Turns volume and pan into a gain for each side. A mono sound at pan 0 gets an angle of pi/4 and
// about 0.707 on both sides; a stereo one at pan 0.5 keeps its right at 1 and lowers its left to
// about 0.707. A negative volume counts as 0, and pan is held to -1..1.
void targetGains(const of::priv::PlayerControls& controls, int channels, float& left, float& right) {
    const float volume = std::max(0.f, controls.volume.load(std::memory_order_relaxed));
    const float pan = std::clamp(controls.pan.load(std::memory_order_relaxed), -1.f, 1.f);
    if (channels == 1) {
        // Equal power: the two gains' squares sum to 1 wherever it sits.
        const float angle = (pan + 1.f) * halfPi * 0.5f;
        left = std::cos(angle) * volume;
        right = std::sin(angle) * volume;
    } else {
        // A stereo sound keeps both channels at the centre and fades the far one out.
        left = (pan > 0 ? std::cos(pan * halfPi) : 1.f) * volume;
        right = (pan < 0 ? std::cos(-pan * halfPi) : 1.f) * volume;
    }
}

// Holds the voices, the sources and the output stream. mix() cuts the output into passes,
// mixPass() adds each voice and source to it, and mixVoice() gets a voice's frames from
// renderVoice() through the shared scratch buffer.
class Mixer : public ofBaseSoundOutput {
public:
    Mixer() : scratch(passFrames * 2) {}

    // Main thread.
    of::priv::VoiceHandle start(const of::priv::VoiceSource& source,
                                const std::shared_ptr<of::priv::PlayerControls>& controls, double startFrame);
    void stop(of::priv::VoiceHandle handle);
    bool playing(of::priv::VoiceHandle handle);
    double position(of::priv::VoiceHandle handle);
    void seek(of::priv::VoiceHandle handle, double frame);
    void stopAll();
    void recycle();
    bool addSource(const std::shared_ptr<ofSoundSource>& source);
    void removeSource(const std::shared_ptr<ofSoundSource>& source);
    float* spectrumBands(int bands);
    bool ensureStream();
    void shutDown() { stream.close(); }

    // Audio thread.
    void audioOut(ofSoundBuffer& buffer) override {
        mix(buffer.data(), buffer.getNumFrames(), buffer.getNumChannels(), buffer.getSampleRate());
    }
    void mix(float* out, std::size_t frames, int channels, int rate);

    std::atomic<float> master{1.f};
    // Rate and channel count of the output, both 0 while there is none.
    std::atomic<int> mixRate{0};
    std::atomic<int> mixChannels{0};
    bool deviceEnabled = true;

private:
    Voice* find(of::priv::VoiceHandle handle);
    void mixPass(float* out, std::size_t frames, int channels, int rate);
    void mixVoice(Voice& voice, float* out, std::size_t frames, int channels, int rate);
    std::size_t renderVoice(Voice& voice, std::size_t frames, double ratio, bool& ended);

    std::array<Voice, voiceCount> voices;
    std::array<SourceSlot, sourceCount> sources;
    // Room for one pass of stereo frames, used by one voice after another; each voice must be
    // added to the output before the next is rendered.
    std::vector<float> scratch;
    // Ring of the latest mixed frames as mono. Its elements are atomic because spectrumBands() may
    // read while the audio thread writes.
    std::array<std::atomic<float>, historySize> history{};
    // Count of frames mixed so far, not an index: it is taken modulo historySize to find a place
    // in the ring.
    std::atomic<std::size_t> historyEnd{0};
    ofSoundStream stream;
    bool streamTried = false;
    std::unique_ptr<of::priv::Spectrum> spectrum;
    std::vector<float> snapshot, bins, bands;
};

Mixer* existing = nullptr;

// Closes the stream at exit, before the statics its listeners use are gone; the mixer
// itself stays, since a player in a static may still stop its voices after this.
struct CloseAtExit {
    ~CloseAtExit() {
        if (existing) {
            existing->shutDown();
        }
    }
};

// Creation is not locked, so the first call must not race with another.
Mixer& mixer() {
    static CloseAtExit closer;
    if (!existing) {
        existing = new Mixer();
    }
    return *existing;
}

bool Mixer::ensureStream() {
    if (!deviceEnabled) {
        // With the device off voices may still start; renderSoundMixer() is then what moves them
        // forward.
        return true;
    }
    if (stream.isOpen()) {
        return true;
    }
    if (streamTried) {
        return false;
    }
    // Set before the attempt, so a failed open is logged once and not tried again at each play().
    // It also keeps a stream that was closed at exit from being opened anew.
    streamTried = true;
    ofSoundStreamSettings settings;
    settings.sampleRate = of::priv::mixerSampleRate;
    settings.numOutputChannels = 2;
    settings.setOutListener(this);
    // Set before the stream opens, so a callback that asks for the rate finds it; a failed setup
    // puts both back to 0.
    mixRate = settings.sampleRate;
    mixChannels = 2;
    if (!stream.setup(settings)) {
        ofLogError(moduleName) << "the mixer's output stream could not open: sound players stay silent";
        mixRate = 0;
        mixChannels = 0;
        return false;
    }
    return true;
}

// Gives the slot only to the handle of its latest start. If slot 3 went from generation 5 to 6, a
// handle {3, 5} finds nothing and cannot stop or seek the newer sound.
Voice* Mixer::find(of::priv::VoiceHandle handle) {
    if (handle.index < 0 || handle.index >= voiceCount) {
        return nullptr;
    }
    Voice& voice = voices[static_cast<std::size_t>(handle.index)];
    return voice.generation.load(std::memory_order_relaxed) == handle.generation ? &voice : nullptr;
}

// Drops the voice's shared pointers here, on the main thread, so that the audio thread need not
// free a sound's memory. Free is stored last, once the slot is empty.
void Mixer::recycle() {
    for (Voice& voice : voices) {
        if (voice.state.load(std::memory_order_acquire) == Finished) {
            voice.source = {};
            voice.controls.reset();
            voice.state.store(Free, std::memory_order_release);
        }
    }
}

// Fills a Free slot and publishes it. The source must have a sound or a stream, and the controls
// must not be null. Without an output, a free voice or a converter it returns a default handle.
of::priv::VoiceHandle Mixer::start(const of::priv::VoiceSource& source,
                                   const std::shared_ptr<of::priv::PlayerControls>& controls,
                                   double startFrame) {
    if (!ensureStream()) {
        return {};
    }
    Voice* slot = nullptr;
    // The second pass looks again after recycle() has freed the finished voices.
    for (int pass = 0; pass < 2 && !slot; ++pass) {
        for (Voice& voice : voices) {
            if (voice.state.load(std::memory_order_acquire) == Free) {
                slot = &voice;
                break;
            }
        }
        if (!slot) {
            recycle();
        }
    }
    if (!slot) {
        ofLogWarning(moduleName) << "play(): all " << voiceCount
                                 << " voices are playing, this sound is not started";
        return {};
    }
    const int channels = source.sound ? source.sound->channels : source.stream->channels();
    std::string error;
    // Done before the slot is filled, so on failure it stays Free and holds no sound.
    if (!slot->resampler.setup(channels, error)) {
        ofLogError(moduleName) << "play(): no rate converter for " << channels << " channels: " << error;
        return {};
    }
    slot->source = source;
    slot->controls = controls;
    slot->inputFrame = static_cast<long long>(startFrame);
    slot->heardFrame = startFrame;
    slot->position.store(startFrame, std::memory_order_relaxed);
    slot->seekTo.store(-1, std::memory_order_relaxed);
    slot->stopRequested.store(false, std::memory_order_relaxed);
    slot->direct = true;
    // Begins at the wanted gains; otherwise the first pass would glide from those of the slot's
    // previous sound.
    targetGains(*controls, channels, slot->gainLeft, slot->gainRight);
    const unsigned generation = slot->generation.load(std::memory_order_relaxed) + 1;
    slot->generation.store(generation, std::memory_order_relaxed);
    // Must come last: the release pairs with the acquire in mixPass(), so an audio thread that
    // sees Playing also sees all the fields set above.
    slot->state.store(Playing, std::memory_order_release);
    return {static_cast<int>(slot - voices.data()), generation};
}

// Only asks: the audio thread ends the voice in its next pass, while playing() answers false at
// once.
void Mixer::stop(of::priv::VoiceHandle handle) {
    if (Voice* voice = find(handle)) {
        voice->stopRequested.store(true, std::memory_order_release);
    }
}

bool Mixer::playing(of::priv::VoiceHandle handle) {
    Voice* voice = find(handle);
    return voice && voice->state.load(std::memory_order_acquire) == Playing &&
           !voice->stopRequested.load(std::memory_order_acquire);
}

double Mixer::position(of::priv::VoiceHandle handle) {
    Voice* voice = find(handle);
    if (!voice || voice->state.load(std::memory_order_acquire) != Playing) {
        return -1;
    }
    // Until the audio thread takes up a seek, its target is reported, so a caller reads back the
    // frame it has just asked for.
    const double pending = voice->seekTo.load(std::memory_order_relaxed);
    return pending >= 0 ? pending : voice->position.load(std::memory_order_relaxed);
}

void Mixer::seek(of::priv::VoiceHandle handle, double frame) {
    Voice* voice = find(handle);
    if (!voice || voice->state.load(std::memory_order_acquire) != Playing) {
        return;
    }
    if (voice->source.stream) {
        // The stream is told first; when the audio thread takes seekTo, the stream has already had
        // the request.
        voice->source.stream->seek(static_cast<long long>(frame));
    }
    voice->seekTo.store(frame, std::memory_order_release);
}

void Mixer::stopAll() {
    for (Voice& voice : voices) {
        if (voice.state.load(std::memory_order_acquire) == Playing) {
            voice.stopRequested.store(true, std::memory_order_release);
        }
    }
}

// Adding a source twice succeeds and keeps one slot, so it is not mixed twice.
bool Mixer::addSource(const std::shared_ptr<ofSoundSource>& source) {
    if (!source) {
        ofLogError(moduleName) << "ofSoundAddSource(): null source, nothing added";
        return false;
    }
    for (SourceSlot& slot : sources) {
        if (slot.source == source) {
            return true;
        }
    }
    ensureStream();
    for (SourceSlot& slot : sources) {
        if (!slot.source) {
            slot.source = source;
            // Set after the pointer, since the audio thread uses the pointer as soon as it sees
            // the slot active.
            slot.active.store(true, std::memory_order_seq_cst);
            return true;
        }
    }
    ofLogError(moduleName) << "ofSoundAddSource(): the mixer already holds " << sourceCount
                           << " sources, this one is not added";
    return false;
}

// Returns once the audio thread is out of the source, so the caller may then take apart what the
// source uses. It must not be called from within mixInto(): busy stays set until that returns, and
// the wait would not end.
void Mixer::removeSource(const std::shared_ptr<ofSoundSource>& source) {
    for (SourceSlot& slot : sources) {
        if (source && slot.source == source) {
            slot.active.store(false, std::memory_order_seq_cst);
            // The audio thread marks itself busy before it looks at `active`: once it is not
            // busy here, it has seen the source switched off.
            while (slot.busy.load(std::memory_order_seq_cst)) {
                std::this_thread::yield();
            }
            slot.source.reset();
        }
    }
}

// Fills scratch with up to `frames` frames in the source's channels and returns how many it made;
// fewer means the rest of the pass is silent for this voice. `ended` tells the caller that the
// voice has nothing more to give.
std::size_t Mixer::renderVoice(Voice& voice, std::size_t frames, double ratio, bool& ended) {
    const int channels = voice.source.sound ? voice.source.sound->channels : voice.source.stream->channels();
    const std::size_t step = static_cast<std::size_t>(channels);
    const bool looping = voice.controls->loop.load(std::memory_order_relaxed);
    std::size_t produced = 0;
    ended = false;
    // Several rounds may be needed, as a loop can wrap or a stream hand out its frames in pieces.
    // The limit of 64 keeps rounds that yield nothing from holding the audio thread.
    for (int guard = 0; produced < frames && guard < 64; ++guard) {
        const float* input = nullptr;
        std::size_t available = 0;
        bool atEnd = false;
        if (const of::priv::DecodedSound* sound = voice.source.sound.get()) {
            // Wrapping happens within the pass: with 100 frames left of a looping sound, the next
            // round goes on from frame 0 without a gap.
            if (voice.inputFrame >= static_cast<long long>(sound->frames)) {
                if (looping) {
                    voice.inputFrame = 0;
                }
                atEnd = !looping;
            }
            // Held to the length, so a start or seek past the end leaves 0 frames available
            // instead of pointing outside the samples.
            const std::size_t at = std::min(static_cast<std::size_t>(voice.inputFrame), sound->frames);
            input = sound->samples.data() + at * step;
            available = sound->frames - at;
        } else {
            input = voice.source.stream->peek(available, atEnd);
            if (!input && !atEnd) {
                // The disk has not kept up: silence for the rest of this buffer.
                break;
            }
            if (!input) {
                // At the end the converter is still called to drain it, and it is given a valid
                // pointer in place of null.
                input = scratch.data();
            }
        }
        // At the mixer's rate and normal speed the samples are copied; once the converter has
        // been used the voice stays with it, which keeps its timing continuous.
        if (ratio == 1.0 && voice.direct) {
            if (atEnd || available == 0) {
                ended = atEnd;
                break;
            }
            const std::size_t n = std::min(available, frames - produced);
            std::memcpy(scratch.data() + produced * step, input, n * step * sizeof(float));
            produced += n;
            voice.inputFrame += static_cast<long long>(n);
            voice.heardFrame += static_cast<double>(n);
            if (voice.source.stream) {
                voice.source.stream->consume(n);
            }
            continue;
        }
        if (voice.direct && ratio != 1.0) {
            voice.resampler.reset();
            voice.direct = false;
        }
        long used = 0;
        const long made = voice.resampler.process(
            input, static_cast<long>(std::min<std::size_t>(available, 8192)),
            scratch.data() + produced * step, static_cast<long>(frames - produced), ratio, atEnd, used);
        // A converter error ends the voice.
        if (made < 0) {
            ended = true;
            break;
        }
        produced += static_cast<std::size_t>(made);
        // The two counts differ: `used` is what the converter took in, while made / ratio is what
        // came out in source frames. At ratio 2, 512 frames made are 256 heard.
        voice.inputFrame += used;
        voice.heardFrame += static_cast<double>(made) / ratio;
        if (voice.source.stream && used > 0) {
            voice.source.stream->consume(static_cast<std::size_t>(used));
        }
        // The converter may still hold frames when its input ends, so the voice ends only once a
        // call makes none.
        if (atEnd && made == 0) {
            ended = true;
            break;
        }
    }
    return produced;
}

// Runs one voice for a pass and adds it to `out`. Stop is handled first, then seek, then pause, so
// a paused voice can still be stopped or moved.
void Mixer::mixVoice(Voice& voice, float* out, std::size_t frames, int channels, int rate) {
    if (voice.stopRequested.load(std::memory_order_acquire)) {
        voice.state.store(Finished, std::memory_order_release);
        return;
    }
    // Taking the value and leaving -1 in one step means a seek is applied once, and one stored
    // just after is kept for the next pass.
    const double seekTo = voice.seekTo.exchange(-1, std::memory_order_acq_rel);
    if (seekTo >= 0) {
        voice.inputFrame = static_cast<long long>(seekTo);
        voice.heardFrame = seekTo;
        voice.resampler.reset();
        voice.direct = true;
    }
    const of::priv::PlayerControls& controls = *voice.controls;
    if (controls.paused.load(std::memory_order_relaxed)) {
        return;
    }
    const int sourceChannels =
        voice.source.sound ? voice.source.sound->channels : voice.source.stream->channels();
    const int sourceRate =
        voice.source.sound ? voice.source.sound->sampleRate : voice.source.stream->sampleRate();
    const float speed = controls.speed.load(std::memory_order_relaxed);
    // Output frames per source frame: a 24000 Hz sound in a 48000 Hz mix gives 2 at speed 1. At
    // speed 2 it gives 1, which renderVoice() can copy directly.
    const double ratio = static_cast<double>(rate) / (static_cast<double>(sourceRate) * speed);
    bool ended = false;
    const std::size_t made = renderVoice(voice, frames, ratio, ended);
    const double length = voice.source.sound ? static_cast<double>(voice.source.sound->frames)
                                             : static_cast<double>(voice.source.stream->frames());
    // heardFrame runs on past a loop's end, so it is wrapped: 1050 in a sound of 1000 frames
    // becomes 50. Without looping it stops at the length; a length of 0 is left alone.
    if (voice.heardFrame >= length && length > 0) {
        voice.heardFrame =
            controls.loop.load(std::memory_order_relaxed) ? std::fmod(voice.heardFrame, length) : length;
    }
    voice.position.store(voice.heardFrame, std::memory_order_relaxed);

    float left = 0, right = 0;
    targetGains(controls, sourceChannels, left, right);
    // The gains glide over the buffer, so a change of volume or pan does not click.
    const float stepLeft = (left - voice.gainLeft) / static_cast<float>(frames);
    const float stepRight = (right - voice.gainRight) / static_cast<float>(frames);
    float gl = voice.gainLeft, gr = voice.gainRight;
    const float* in = scratch.data();
    const std::size_t outStep = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < made; ++f) {
        // Stepped before use, so a full pass ends on the target: from 0.2 to 0.6 over 4 frames the
        // gains are 0.3, 0.4, 0.5 and 0.6.
        gl += stepLeft;
        gr += stepRight;
        const float l = sourceChannels == 1 ? in[f] : in[2 * f];
        const float r = sourceChannels == 1 ? in[f] : in[2 * f + 1];
        if (channels == 1) {
            // A mono output takes the mean of the two sides, so a sound equally loud on both does
            // not double.
            out[f] += 0.5f * (l * gl + r * gr);
        } else {
            out[f * outStep] += l * gl;
            out[f * outStep + 1] += r * gr;
        }
    }
    voice.gainLeft = left;
    voice.gainRight = right;
    if (ended) {
        voice.position.store(-1, std::memory_order_relaxed);
        voice.state.store(Finished, std::memory_order_release);
    }
}

// Adds to what `out` already holds, so it must arrive zeroed. Master volume is applied after all
// voices and sources are in, and the history is taken after that, so the spectrum follows the
// volume.
void Mixer::mixPass(float* out, std::size_t frames, int channels, int rate) {
    for (Voice& voice : voices) {
        if (voice.state.load(std::memory_order_acquire) == Playing) {
            mixVoice(voice, out, frames, channels, rate);
        }
    }
    for (SourceSlot& slot : sources) {
        // Busy is raised before active is read, and removeSource() lowers active before it reads
        // busy. Sequential consistency ensures at least one side sees the other's store; a weaker
        // order could let both miss it.
        slot.busy.store(true, std::memory_order_seq_cst);
        if (slot.active.load(std::memory_order_seq_cst)) {
            slot.source->mixInto(out, frames, channels, rate);
        }
        slot.busy.store(false, std::memory_order_release);
    }
    const float gain = master.load(std::memory_order_relaxed);
    const std::size_t step = static_cast<std::size_t>(channels);
    std::size_t end = historyEnd.load(std::memory_order_relaxed);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (std::size_t c = 0; c < step; ++c) {
            float& sample = out[f * step + c];
            sample *= gain;
            sum += sample;
        }
        history[end % historySize].store(sum / static_cast<float>(channels), std::memory_order_relaxed);
        ++end;
    }
    // Published after the samples; the release pairs with the acquire in spectrumBands().
    historyEnd.store(end, std::memory_order_release);
}

void Mixer::mix(float* out, std::size_t frames, int channels, int rate) {
    if (channels < 1 || rate < 1) {
        return;
    }
    // scratch holds one pass, so 2500 frames are mixed as 1024, 1024 and 452.
    for (std::size_t done = 0; done < frames; done += passFrames) {
        mixPass(out + done * static_cast<std::size_t>(channels), std::min(passFrames, frames - done),
                channels, rate);
    }
}

// Returns `count` peaks from the latest 2048 frames. The memory is the mixer's own and is
// overwritten by the next call, so the caller must neither free nor keep it.
float* Mixer::spectrumBands(int count) {
    if (count < 1 || count > maxBands) {
        ofLogWarning(moduleName) << "ofSoundGetSpectrum(): " << count << " bands is not between 1 and "
                                 << maxBands << ", using " << std::clamp(count, 1, maxBands);
        count = std::clamp(count, 1, maxBands);
    }
    if (!spectrum) {
        spectrum = std::make_unique<of::priv::Spectrum>(spectrumSize);
        snapshot.resize(spectrumSize);
        bins.resize(spectrumSize / 2 + 1);
    }
    const std::size_t end = historyEnd.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < spectrumSize; ++i) {
        // historySize is added first so the unsigned sum cannot drop below 0. With 100 frames
        // mixed, the first 1948 places are 0 and i = 1948 reads ring place 0.
        const std::size_t at = end + historySize - spectrumSize + i;
        snapshot[i] =
            end + i >= spectrumSize ? history[at % historySize].load(std::memory_order_relaxed) : 0.f;
    }
    spectrum->magnitudes(snapshot.data(), bins.data());
    bands.assign(static_cast<std::size_t>(count), 0.f);
    const std::size_t half = spectrumSize / 2;
    for (std::size_t band = 0; band < bands.size(); ++band) {
        const std::size_t lo = band * half / bands.size();
        // Each band covers at least one bin, so with more bands than bins neighbours repeat one.
        // Three bands cover bins 0-340, 341-681 and 682-1024, the last also taking the final bin.
        std::size_t hi = std::max(lo + 1, (band + 1) * half / bands.size());
        if (band + 1 == bands.size()) {
            hi = half + 1;
        }
        float peak = 0;
        for (std::size_t bin = lo; bin < hi; ++bin) {
            peak = std::max(peak, bins[bin]);
        }
        bands[band] = peak;
    }
    return bands.data();
}

} // namespace

of::priv::VoiceHandle of::priv::startVoice(const VoiceSource& source,
                                           const std::shared_ptr<PlayerControls>& controls,
                                           double startFrame) {
    return mixer().start(source, controls, startFrame);
}

void of::priv::stopVoice(VoiceHandle voice) {
    if (existing) {
        existing->stop(voice);
    }
}

bool of::priv::isVoicePlaying(VoiceHandle voice) {
    return existing && existing->playing(voice);
}

double of::priv::voicePosition(VoiceHandle voice) {
    return existing ? existing->position(voice) : -1;
}

void of::priv::seekVoice(VoiceHandle voice, double frame) {
    if (existing) {
        existing->seek(voice, frame);
    }
}

void of::priv::setSoundMixerDeviceEnabled(bool enabled) {
    mixer().deviceEnabled = enabled;
}

// Mixes without a device into the caller's memory, which must hold frames * channels floats; it is
// cleared first because mix() adds. It moves the voices just as the audio callback does, so the
// two must not run together.
void of::priv::renderSoundMixer(float* out, std::size_t frames, int channels, int sampleRate) {
    Mixer& m = mixer();
    m.mixRate = sampleRate;
    m.mixChannels = channels;
    std::memset(out, 0, frames * static_cast<std::size_t>(std::max(channels, 0)) * sizeof(float));
    m.mix(out, frames, channels, sampleRate);
}

bool ofSoundAddSource(const std::shared_ptr<ofSoundSource>& source) {
    return mixer().addSource(source);
}

void ofSoundRemoveSource(const std::shared_ptr<ofSoundSource>& source) {
    if (existing) {
        existing->removeSource(source);
    }
}

int ofSoundGetMixerSampleRate() {
    return existing ? existing->mixRate.load() : 0;
}

int ofSoundGetMixerChannels() {
    return existing ? existing->mixChannels.load() : 0;
}

void ofSoundStopAll() {
    if (existing) {
        existing->stopAll();
    }
}

void ofSoundSetVolume(float volume) {
    // The finite check is needed as well: NaN is not below 0 and would otherwise reach every
    // sample.
    if (!std::isfinite(volume) || volume < 0) {
        ofLogWarning(moduleName) << "ofSoundSetVolume(): volume " << volume
                                 << " is not a finite value of 0 or more, using 0";
        volume = 0;
    }
    mixer().master.store(volume, std::memory_order_relaxed);
}

float ofSoundGetVolume() {
    return existing ? existing->master.load(std::memory_order_relaxed) : 1.f;
}

// Meant to be called regularly: finished voices keep their sounds in memory until this, or a
// start() that finds no free slot, recycles them.
void ofSoundUpdate() {
    if (existing) {
        existing->recycle();
    }
    ofSoundStreamReport();
}

float* ofSoundGetSpectrum(int nBands) {
    return mixer().spectrumBands(nBands);
}
