// Sound in the browser build: RtAudio, libsndfile, libsamplerate and FFTW have no build for the
// browser, so opening a device and loading a file log an error (once each) and fail, and the
// mixer never runs. Web Audio will take the devices' place.
#include "ofLog.h"
#include "ofResampler.h"
#include "ofSoundDecoder.h"
#include "ofSoundDevices.h"
#include "ofSoundFft.h"

namespace {

// The flag belongs to the caller: each function below that logs has its own static one, so devices
// and sound files are each reported once, whatever the number of calls.
void logOnce(bool& logged, const char* module, const std::string& what) {
    if (!logged) {
        logged = true;
        ofLogError(module) << what << ": not available in the browser build yet";
    }
}

} // namespace

of::priv::OpenedSoundDevice of::priv::openSoundDevice(const SoundDeviceRequest&, SoundDeviceCallback, void*,
                                                      std::string& error) {
    static bool logged = false;
    logOnce(logged, "ofSoundStream", "sound devices");
    // Set on every call, unlike the log entry, so a caller always learns why it failed.
    error = "no sound devices in the browser build";
    return {};
}

std::vector<ofSoundDevice> of::priv::listSoundDevices(ofSoundDevice::Api) {
    return {};
}

std::string of::priv::takeSoundDeviceError() {
    return {};
}

bool of::priv::decodeSoundFile(const std::string& path, DecodedSound&, std::string& error) {
    static bool logged = false;
    logOnce(logged, "ofSoundPlayer", "sound files (\"" + path + "\")");
    error = "sound files cannot be decoded in the browser build";
    return false;
}

bool of::priv::decodeSoundMemory(const void*, std::size_t, DecodedSound&, std::string& error) {
    error = "sound files cannot be decoded in the browser build";
    return false;
}

struct of::priv::SoundFileReader::File {};
of::priv::SoundFileReader::SoundFileReader() = default;
of::priv::SoundFileReader::~SoundFileReader() = default;

// Uses decodeSoundFile() with a throwaway sound for its message and its single log entry. As it
// returns false, SoundFileStream::open() gives null and starts no worker.
bool of::priv::SoundFileReader::open(const std::string& path, std::string& error) {
    return decodeSoundFile(path, *std::make_unique<DecodedSound>(), error);
}

// 0 frames is also what the stream's worker takes for the end of a file.
std::size_t of::priv::SoundFileReader::read(float*, std::size_t) {
    return 0;
}

bool of::priv::SoundFileReader::seek(long long) {
    return false;
}

of::priv::Resampler::~Resampler() = default;

bool of::priv::Resampler::setup(int, std::string& error) {
    error = "no rate converter in the browser build";
    return false;
}

void of::priv::Resampler::reset() {}

bool of::priv::Resampler::convertWhole(const float*, std::size_t, int, int, int, std::vector<float>&,
                                       std::string& error) {
    error = "no rate converter in the browser build";
    return false;
}

// Takes no input and writes no output: `used` is set to 0 so that a caller does not skip samples.
long of::priv::Resampler::process(const float*, long, float*, long, double, bool, long& used) {
    used = 0;
    return -1;
}

of::priv::Spectrum::Spectrum(std::size_t size) : length(size), window(size) {}
of::priv::Spectrum::~Spectrum() = default;

// Writes silence in length / 2 + 1 values, so `out` needs room for 513 of them at size 1024.
void of::priv::Spectrum::magnitudes(const float*, float* out) {
    for (std::size_t i = 0; i <= length / 2; ++i) {
        out[i] = 0;
    }
}
