/*
 * Turns sound files into interleaved floats of one or two channels through libsndfile. Whole
 * decoding, from a path or from memory, meets in decodeOpened, which checks the header, reads in
 * blocks, folds extra channels and compares the frames obtained with those claimed.
 * SoundFileReader makes the same header checks when opening, then keeps the handle for successive
 * reads. Its read and seek work only after a successful open and share the file's one position.
 */
#include "ofSoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr int maxChannels = 64;
constexpr int maxRate = 768000;
// Frames per read. It bounds the scratch buffers: at 64 channels, 16384 frames are 1048576 floats,
// or 4 MiB.
constexpr std::size_t blockFrames = 16384;

// Presents a caller's buffer as a file to the libsndfile callbacks below. It borrows the bytes,
// and the callbacks keep position between 0 and size.
struct MemoryFile {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t memoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}
// Resolves the offset as fseek does, but refuses targets outside the data and leaves the position
// alone. With 100 bytes, -10 from the end gives 90, 100 is allowed as the end, and 101 returns -1.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
        target = file->position + offset;
    } else if (whence == SEEK_END) {
        target = file->size + offset;
    }
    if (target < 0 || target > file->size) {
        return -1;
    }
    file->position = target;
    return target;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Limits the copy to what is left: with 100 bytes and position 90, a request for 20 returns
    // 10, and the next returns 0, which means end of file.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, file->size - file->position));
    std::memcpy(out, file->data + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}
// Fills the write entry of libsndfile's callback table; the files here are opened for reading
// only.
sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

// With a null handle libsndfile gives the reason the last open failed, which is how the failed
// opens below use it.
std::string describe(SNDFILE* file) {
    return sf_strerror(file);
}

// Runs before any buffer is sized from the header, so later code can rely on 1 to 64 channels, a
// positive rate and at least one frame.
bool checkInfo(const SF_INFO& info, std::string& error) {
    if (info.channels < 1 || info.channels > maxChannels) {
        error = "unsupported channel count " + std::to_string(info.channels);
        return false;
    }
    if (info.samplerate < 1 || info.samplerate > maxRate) {
        error = "unsupported sample rate " + std::to_string(info.samplerate);
        return false;
    }
    if (info.frames <= 0) {
        error = "no audio in the file";
        return false;
    }
    return true;
}

// Down-mixes `frames` frames of `from` channels into at most two.
void fold(const float* in, std::size_t frames, int from, float* out) {
    if (from <= 2) {
        std::memcpy(out, in, frames * static_cast<std::size_t>(from) * sizeof(float));
        return;
    }
    // Each side is averaged over its own channels so that the sum can't exceed the loudest input.
    // Left has the extra channel when the count is odd: 5 channels give left 3 and a scale of 1/3.
    const float scale = 1.f / static_cast<float>((from + 1) / 2);
    for (std::size_t f = 0; f < frames; ++f) {
        float left = 0, right = 0;
        for (int c = 0; c < from; ++c) {
            (c % 2 == 0 ? left : right) +=
                in[f * static_cast<std::size_t>(from) + static_cast<std::size_t>(c)];
        }
        out[2 * f] = left * scale;
        // Right has from / 2 channels: 2 of 5, so a scale of 1/2, while 6 channels give both sides
        // 1/3.
        out[2 * f + 1] = right * (from % 2 == 0 ? scale : 1.f / static_cast<float>(from / 2));
    }
}

// NOTE: libsndfile shortens a data chunk that runs past the end of the file to what is there
// and only says so in its log ("data : N (should be M)"), so a cut file would play as a shorter
// one. The log is the only place that tells.
bool isTruncated(SNDFILE* file) {
    char log[4096] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof(log));
    for (const char* line = log; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string text(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
        // Matches only lines that begin with the name of the audio chunk, data in WAV and SSND in
        // AIFF, so a wrong size noted for another chunk doesn't reject the file.
        if ((text.rfind("data", 0) == 0 || text.rfind("SSND", 0) == 0) &&
            text.find("(should be") != std::string::npos) {
            return true;
        }
        if (!end) {
            break;
        }
        line = end + 1;
    }
    return false;
}

// `bytes` is the file's size: the memory reserved up front is what the header claims, but never
// more than the file could plausibly hold (8 samples a byte, beyond any codec's usual ratio);
// past that it grows with what is decoded.
bool decodeOpened(SNDFILE* file, const SF_INFO& info, std::size_t bytes, of::priv::DecodedSound& sound,
                  std::string& error) {
    if (!checkInfo(info, error)) {
        return false;
    }
    if (isTruncated(file)) {
        error = "the file is truncated: its data chunk is longer than the file";
        return false;
    }
    const int outChannels = std::min(info.channels, 2);
    const std::size_t claimed = static_cast<std::size_t>(info.frames);
    // Dividing the limit instead of multiplying the claim avoids overflow on a huge header value.
    // For stereo the limit is 134217728 frames.
    if (claimed > of::priv::maxDecodedSamples / static_cast<std::size_t>(outChannels)) {
        error = "its header claims " + std::to_string(info.frames) +
                " frames, too long to decode whole (load it streamed)";
        return false;
    }
    const std::size_t step = static_cast<std::size_t>(outChannels);
    sound.samples.clear();
    // A 1000-byte file claiming a million stereo frames reserves 8000 samples, not 2000000. When
    // the file size is unknown, bytes is 0 and nothing is reserved.
    sound.samples.reserve(std::min(claimed * step, bytes * 8));
    // Files of one or two channels decode straight into the samples; others through a block.
    std::vector<float> block(info.channels > 2 ? blockFrames * static_cast<std::size_t>(info.channels) : 0);
    std::size_t frames = 0;
    while (frames < claimed) {
        const std::size_t wanted = std::min(blockFrames, claimed - frames);
        sound.samples.resize((frames + wanted) * step);
        // Taken anew after each resize, because growing the vector can move its storage.
        float* at = sound.samples.data() + frames * step;
        const sf_count_t got =
            sf_readf_float(file, info.channels > 2 ? block.data() : at, static_cast<sf_count_t>(wanted));
        // Both the end of the data and an error stop the loop; the checks after it tell them
        // apart.
        if (got <= 0) {
            break;
        }
        if (info.channels > 2) {
            fold(block.data(), static_cast<std::size_t>(got), info.channels, at);
        }
        frames += static_cast<std::size_t>(got);
    }
    // Cuts off the part of the last block that was resized for but not filled.
    sound.samples.resize(frames * step);
    // Tested before the frame count, since a decoding error also leaves too few frames and would
    // otherwise be reported as truncation.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        error = "decoding failed after " + std::to_string(frames) + " frames: " + describe(file);
        return false;
    }
    if (frames < claimed) {
        error = "the file is truncated: its header says " + std::to_string(claimed) + " frames, it holds " +
                std::to_string(frames);
        return false;
    }
    // Growth can leave much unused capacity. The reallocation is made only when the slack exceeds
    // a quarter of the size, e.g. more than 250 spare for 1000 samples.
    if (sound.samples.capacity() > sound.samples.size() + sound.samples.size() / 4) {
        sound.samples.shrink_to_fit();
    }
    // Set only on success. After a failure the samples may hold a partial decode, so callers must
    // go by the return value.
    sound.channels = outChannels;
    sound.sampleRate = info.samplerate;
    sound.frames = frames;
    return true;
}

} // namespace

bool of::priv::decodeSoundFile(const std::string& path, DecodedSound& sound, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = describe(nullptr);
        return false;
    }
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(path, failed);
    // If the size can't be read the decode still goes ahead; 0 only turns off the reservation up
    // front.
    const bool ok = decodeOpened(file, info, failed ? 0 : static_cast<std::size_t>(bytes), sound, error);
    sf_close(file);
    return ok;
}

// The caller's bytes are read in place and are needed only during this call, as the handle is
// closed before it returns.
bool of::priv::decodeSoundMemory(const void* data, std::size_t size, DecodedSound& sound,
                                 std::string& error) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    // libsndfile keeps a pointer to this local, so it must outlive the handle closed below.
    MemoryFile memory{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        error = describe(nullptr);
        return false;
    }
    const bool ok = decodeOpened(file, info, size, sound, error);
    sf_close(file);
    return ok;
}

// Owns the handle, so that each early return in open() closes it. Its channel count is the file's
// own, before folding.
struct of::priv::SoundFileReader::File {
    SNDFILE* handle = nullptr;
    int channels = 0;
    ~File() {
        if (handle) {
            sf_close(handle);
        }
    }
};

of::priv::SoundFileReader::SoundFileReader() = default;
// Defined here, where File is complete: unique_ptr can't delete the type that the header only
// declares.
of::priv::SoundFileReader::~SoundFileReader() = default;

bool of::priv::SoundFileReader::open(const std::string& path, std::string& error) {
    // The old file is closed first, so after a failed open read() returns 0 and seek() false. The
    // channel count, rate and length are not cleared and still describe the earlier file.
    file.reset();
    SF_INFO info{};
    SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!handle) {
        error = describe(nullptr);
        return false;
    }
    auto opened = std::make_unique<File>();
    opened->handle = handle;
    opened->channels = info.channels;
    if (!checkInfo(info, error)) {
        return false;
    }
    if (isTruncated(handle)) {
        error = "the file is truncated: its data chunk is longer than the file";
        return false;
    }
    // The last frame must be there: a header claiming more than the file holds fails now,
    // not in the middle of playing.
    std::vector<float> last(static_cast<std::size_t>(info.channels));
    // For 1000 frames this seeks to 999, reads one frame and rewinds. Without the rewind the first
    // read() would start at the end.
    if (sf_seek(handle, info.frames - 1, SEEK_SET) < 0 || sf_readf_float(handle, last.data(), 1) != 1 ||
        sf_seek(handle, 0, SEEK_SET) != 0) {
        error = "the file is truncated: its header says " + std::to_string(info.frames) +
                " frames and the last cannot be read";
        return false;
    }
    // Ownership passes to the reader only after every check has succeeded.
    file = std::move(opened);
    outChannels = std::min(info.channels, 2);
    rate = info.samplerate;
    length = info.frames;
    // Sized for the file's own channels, because read() decodes here before folding; doing it now
    // spares read() the allocation.
    raw.assign(blockFrames * static_cast<std::size_t>(info.channels), 0.f);
    return true;
}

// Reads through the scratch block and folds into the caller's buffer, which needs room for frames
// times channels() floats. A request for 40000 frames takes reads of 16384, 16384 and 7232.
std::size_t of::priv::SoundFileReader::read(float* out, std::size_t frames) {
    if (!file) {
        return 0;
    }
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t n = std::min(blockFrames, frames - done);
        const sf_count_t got = sf_readf_float(file->handle, raw.data(), static_cast<sf_count_t>(n));
        if (got <= 0) {
            break;
        }
        fold(raw.data(), static_cast<std::size_t>(got), file->channels,
             out + done * static_cast<std::size_t>(outChannels));
        done += static_cast<std::size_t>(got);
        // A short block means the end or an error, so no further read is tried; the frames already
        // folded still count.
        if (static_cast<std::size_t>(got) < n) {
            break;
        }
    }
    return done;
}

// Moves the position for the next read(), counted in frames from the start. It returns false when
// no file is open or libsndfile refuses the target.
bool of::priv::SoundFileReader::seek(long long frame) {
    return file && sf_seek(file->handle, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}
