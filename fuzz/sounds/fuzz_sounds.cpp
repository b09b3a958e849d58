// The sound decoder over libsndfile's virtual I/O: every format it reads, from memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ofSoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    of::priv::DecodedSound sound;
    std::string error;
    if (of::priv::decodeSoundMemory(data, size, sound, error)) {
        // What a player relies on: as many samples as frames say, one or two channels.
        if (sound.samples.size() != sound.frames * static_cast<std::size_t>(sound.channels) ||
            sound.channels < 1 || sound.channels > 2 || sound.sampleRate < 1) {
            __builtin_trap();
        }
    }
    return 0;
}
