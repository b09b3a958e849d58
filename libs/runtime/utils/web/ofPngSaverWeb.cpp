// PNG files in the browser: written at once on the one thread there is (ofFileWriterWeb),
// into the page's file system, with an encoder of its own (the build has no libpng): rows
// in stored deflate blocks. Saved files and recorded folders reach the person as downloads.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ofLog.h"
#include "ofPngSaver.h"
#include "ofSavedFiles.h"

namespace {

const char* const moduleName = "ofPngSaver";

// Built once, on the first call, and shared by every later one. Each entry is the CRC of a single
// byte value, reduced bit by bit with the reflected polynomial. For n = 128, seven shifts bring c
// to 1 and the eighth step finds the low bit set, so t[128] is 0xEDB88320 itself.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Serves both the PNG chunks and the zip entries. Passing an earlier result as `crc` carries on
// from it, because the inversion here undoes the one at the return. No bytes at all give 0.
std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    const auto& table = crcTable();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// High byte first, the order PNG uses for its numbers. The zip fields and the deflate block
// lengths need the low byte first and go through putLE16 and putLE32 instead.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putLE16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void putLE32(std::vector<unsigned char>& out, std::uint32_t v) {
    putLE16(out, v & 0xFFFF);
    putLE16(out, v >> 16);
}

void chunk(std::vector<unsigned char>& out, const char type[5], const std::vector<unsigned char>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Marked after the length has gone out, because a chunk's CRC covers its type and data but not
    // its length. IEND, with no data, still gets a CRC over its four letters.
    const std::size_t start = out.size();
    // Four characters only: the fifth element of the array is the string's terminator and must not
    // reach the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// Relies on encodePng having checked the image: positive sizes, and tightly packed rows of 3 bytes
// a pixel. A 2 x 2 image has a stride of 6, so `raw` holds 14 bytes and `z` ends up with 25: 2 of
// header, 5 of block header, the 14, and 4 of checksum.
std::vector<unsigned char> encodePngBytes(const of::priv::PngImage& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    // Each row starts with filter type 0 (none).
    std::vector<unsigned char> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const unsigned char* row = image.pixels.data() + stride * static_cast<std::size_t>(y);
        raw.insert(raw.end(), row, row + stride);
    }
    // A zlib stream of stored blocks, at most 65535 bytes each.
    std::vector<unsigned char> z = {0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // The block's first byte is 1 for the last block and 0 before it. With 70000 raw bytes the
    // first pass writes 65535 bytes marked 0, the second the remaining 4465 marked 1. `raw` must
    // not be empty, or the stream would have no final block.
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        putLE16(z, static_cast<std::uint32_t>(n));
        // A stored block repeats its length as a one's complement, which a decoder compares with
        // the first. A full block of 65535 gives 0 here.
        putLE16(z, static_cast<std::uint32_t>(~n & 0xFFFF));
        for (std::size_t i = at; i < at + n; ++i) {
            // Adler-32 runs over the uncompressed bytes and carries on across blocks, so `a` and
            // `b` live outside the loop. Reducing at each byte keeps both below 65521, so they fit
            // the two halves of one 32-bit value.
            a = (a + raw[i]) % 65521;
            b = (b + a) % 65521;
        }
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    // The checksum closes the stream high byte first, unlike the block lengths.
    put32(z, (b << 16) | a);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    // 8 bits, RGB, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// Replaces whatever `bytes` held. A file that cannot be opened gives false; an empty one counts as
// read and leaves `bytes` empty.
bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A zip of stored (uncompressed) entries: PNGs gain nothing from deflate.
std::vector<unsigned char>
zipFiles(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& files) {
    std::vector<unsigned char> zip;
    std::vector<unsigned char> directory;
    for (const auto& file : files) {
        // Taken before anything of this entry is appended, since the directory record must point
        // at the start of the entry's local header.
        const std::uint32_t offset = static_cast<std::uint32_t>(zip.size());
        const std::uint32_t crc = crc32(file.second.data(), file.second.size());
        const auto size = static_cast<std::uint32_t>(file.second.size());
        const auto nameSize = static_cast<std::uint32_t>(file.first.size());
        putLE32(zip, 0x04034b50);
        putLE16(zip, 10);
        putLE16(zip, 0);
        putLE16(zip, 0);
        // 1980-01-01 00:00: the page has no trustworthy local time zone.
        putLE16(zip, 0);
        // The date packs the year since 1980 from bit 9, the month from bit 5 and the day from bit
        // 0: (0 << 9) | (1 << 5) | 1 = 0x21.
        putLE16(zip, 0x21);
        putLE32(zip, crc);
        // Written twice, as compressed and as original size; the two agree because entries are
        // stored as they are.
        putLE32(zip, size);
        putLE32(zip, size);
        putLE16(zip, nameSize);
        putLE16(zip, 0);
        zip.insert(zip.end(), file.first.begin(), file.first.end());
        zip.insert(zip.end(), file.second.begin(), file.second.end());

        // The directory repeats each entry's fields but has to follow all the entries, so it grows
        // in a buffer of its own while the loop runs.
        putLE32(directory, 0x02014b50);
        putLE16(directory, 20);
        putLE16(directory, 10);
        putLE16(directory, 0);
        putLE16(directory, 0);
        putLE16(directory, 0);
        putLE16(directory, 0x21);
        putLE32(directory, crc);
        putLE32(directory, size);
        putLE32(directory, size);
        putLE16(directory, nameSize);
        putLE16(directory, 0);
        putLE16(directory, 0);
        putLE16(directory, 0);
        putLE16(directory, 0);
        putLE32(directory, 0);
        putLE32(directory, offset);
        directory.insert(directory.end(), file.first.begin(), file.first.end());
    }
    // Must be read before the directory is appended. One 100-byte file named "a.png" puts the
    // directory at 30 + 5 + 100 = 135; its record takes 46 + 5 = 51 bytes and the end record 22,
    // 208 in all.
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    putLE32(zip, 0x06054b50);
    putLE16(zip, 0);
    putLE16(zip, 0);
    // The count goes in twice, for this disk and for the whole archive, which here are the same.
    // With no files the result is just the 22-byte end record, an empty zip.
    putLE16(zip, static_cast<std::uint32_t>(files.size()));
    putLE16(zip, static_cast<std::uint32_t>(files.size()));
    putLE32(zip, static_cast<std::uint32_t>(directory.size()));
    putLE32(zip, directoryOffset);
    putLE16(zip, 0);
    return zip;
}

// clang-format off
EM_JS(void, offerDownload, (const char* name, const unsigned char* data, int size, const char* type), {
    if (typeof document === 'undefined') return;
    var blob = new Blob([HEAPU8.slice(data, data + size)], {type: UTF8ToString(type)});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    if (Module['onOfferedDownload']) Module['onOfferedDownload'](link.download, blob);
});
// clang-format on

} // namespace

// A new zero-filled buffer on each call; nothing is kept for reuse.
std::vector<unsigned char> of::priv::takePixelBuffer(std::size_t size) {
    return std::vector<unsigned char>(size);
}

void of::priv::queuePngWrite(PngImage image, std::shared_ptr<FileWriteGroup> group) {
    // Copied out before the image is moved from on the next line, which would leave its path
    // unspecified.
    const std::string path = image.path;
    // The lambda owns the image through the shared pointer, so a copy of the lambda shares the
    // pixels instead of duplicating them. In this build queueFileWrite runs it before returning,
    // and a failure is recorded for the next report.
    auto shared = std::make_shared<PngImage>(std::move(image));
    queueFileWrite(
        path, [shared](std::FILE* out, std::string& error) { return encodePng(*shared, out, error); },
        std::move(group));
}

// Needs at least width * height * 3 bytes, 921600 for 640 x 480; a longer buffer is accepted and
// its tail ignored. Only the refusal sets `error`: after a short write it stays as it was, and
// writeFileAtomically supplies the text.
bool of::priv::encodePng(const PngImage& image, std::FILE* out, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3) {
        error =
            "no pixels to write (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")";
        return false;
    }
    const std::vector<unsigned char> png = encodePngBytes(image);
    return std::fwrite(png.data(), 1, png.size(), out) == png.size();
}

// Hands the failure back to the caller instead of recording it for the report, as queuePngWrite
// does. Capturing by reference works because the encoder runs before writeFileAtomically returns.
bool of::priv::writePng(const PngImage& image, std::string& error) {
    return writeFileAtomically(
        image.path, [&image](std::FILE* out, std::string& e) { return encodePng(image, out, e); }, error);
}

void of::priv::offerSavedFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        // The write failed and was reported already.
        return;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    // The script copies the bytes out of the heap with slice() before returning, so `bytes` may be
    // freed straight after.
    offerDownload(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), "image/png");
}

void of::priv::offerSavedFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    // A folder that cannot be opened yields an end iterator, so the loop runs zero times; only the
    // code tells that from an empty folder, which goes on to be offered as an empty zip.
    if (error) {
        ofLogError(moduleName) << "offerSavedFolder(): could not list \"" << folder
                               << "\": " << error.message();
        return;
    }
    // Directory order is unspecified. This compares text, so "10.png" sorts before "2.png";
    // numbers padded with zeros keep frames in sequence.
    std::sort(names.begin(), names.end());
    std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
    for (const std::string& name : names) {
        std::vector<unsigned char> bytes;
        if (readFile((std::filesystem::path(folder) / name).string(), bytes)) {
            files.emplace_back(name, std::move(bytes));
        }
    }
    std::string base = std::filesystem::path(folder).filename().string();
    // A trailing slash leaves no file name: for "out/frames/" the parent path is "out/frames",
    // which gives "frames.zip".
    if (base.empty()) {
        base = std::filesystem::path(folder).parent_path().filename().string();
    }
    const std::string zipName = (base.empty() ? "frames" : base) + ".zip";
    const std::vector<unsigned char> zip = zipFiles(files);
    offerDownload(zipName.c_str(), zip.data(), static_cast<int>(zip.size()), "application/zip");
}
