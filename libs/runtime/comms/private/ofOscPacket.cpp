/*
 * Converts between OSC packets and ofOscMessage or ofOscBundle objects, leaving the message format
 * to liblo and handling the bundle structure itself. Encoding appends to a byte vector, with each
 * bundle element preceded by its length. Decoding walks nested bundles recursively and collects
 * their messages in one flat list, in packet order and without the time tags. The public functions
 * work on a whole packet or nothing: on failure they return the output to its earlier length and
 * leave a reason in `error`.
 */
#include "ofOscPacket.h"

#include <lo/lo.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The terminating zero belongs to the tag: it fills the OSC string to eight bytes, so all eight
// are compared and written.
const char bundleTag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of `p`
// matters. The unsigned type keeps bytes above 127 from being sign-extended: 00 00 01 04 gives
// 260.
std::uint32_t readBigEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

void appendBigEndian32(std::vector<char>& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// Lets a unique_ptr free the liblo message on every return path, early error returns included.
struct MessageDeleter {
    void operator()(lo_message m) const { lo_message_free(m); }
};
using MessagePtr = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageDeleter>;

// Each text completes the phrase "a message with ...", which decodeMessage() puts before it.
std::string describeLoError(int code) {
    switch (code) {
    case LO_ENOPATH:
        return "no address";
    case LO_EINVALIDPATH:
        return "an address that is not a padded string";
    case LO_ENOTYPE:
        return "no type tags";
    case LO_EINVALIDTYPE:
        return "type tags that are not a padded string";
    case LO_EBADTYPE:
        return "an unknown type tag";
    case LO_ESIZE:
        return "arguments that do not fit the packet";
    case LO_EINVALIDARG:
        return "an argument that is not valid for its type";
    case LO_EPAD:
        return "a string that is not padded to four bytes";
    case LO_EALLOC:
        return "no memory for the message";
    default:
        return "an error " + std::to_string(code);
    }
}

// Appends one argument to the liblo message. The cases set `failed` to liblo's result, which is
// checked once after the switch; a blob can also return early with its own reason.
bool addArgument(lo_message m, const ofOscMessage::Arg& arg, std::string& error) {
    int failed = 0;
    switch (arg.type) {
    case OF_OSC_ARG_INT32:
        failed = lo_message_add_int32(m, static_cast<std::int32_t>(arg.number.i));
        break;
    case OF_OSC_ARG_INT64:
        failed = lo_message_add_int64(m, arg.number.i);
        break;
    case OF_OSC_ARG_FLOAT:
        failed = lo_message_add_float(m, static_cast<float>(arg.number.d));
        break;
    case OF_OSC_ARG_DOUBLE:
        failed = lo_message_add_double(m, arg.number.d);
        break;
    case OF_OSC_ARG_STRING:
        // Passed as a C string, so the text ends at its first zero byte.
        failed = lo_message_add_string(m, arg.text.c_str());
        break;
    case OF_OSC_ARG_SYMBOL:
        failed = lo_message_add_symbol(m, arg.text.c_str());
        break;
    case OF_OSC_ARG_CHAR:
        failed = lo_message_add_char(m, static_cast<char>(arg.number.i));
        break;
    case OF_OSC_ARG_TRUE:
        failed = lo_message_add_true(m);
        break;
    case OF_OSC_ARG_FALSE:
        failed = lo_message_add_false(m);
        break;
    case OF_OSC_ARG_NONE:
        failed = lo_message_add_nil(m);
        break;
    case OF_OSC_ARG_TRIGGER:
        failed = lo_message_add_infinitum(m);
        break;
    case OF_OSC_ARG_TIMETAG: {
        // The upper 32 bits are the seconds and the lower 32 the fraction of a second.
        // readArgument() joins them in the same order.
        const lo_timetag tag{static_cast<std::uint32_t>(arg.number.u >> 32),
                             static_cast<std::uint32_t>(arg.number.u)};
        failed = lo_message_add_timetag(m, tag);
        break;
    }
    case OF_OSC_ARG_MIDI: {
        const auto v = static_cast<std::uint32_t>(arg.number.i);
        // The highest byte goes first, so 0x00903C7F becomes 00 90 3C 7F. readArgument() reverses
        // this.
        std::uint8_t bytes[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                 std::uint8_t(v)};
        failed = lo_message_add_midi(m, bytes);
        break;
    }
    case OF_OSC_ARG_BLOB: {
        // Checked before the size is narrowed to the signed 32-bit value that liblo takes.
        if (arg.bytes.size() > of::priv::maxOscPacketSize) {
            error = "a blob of " + std::to_string(arg.bytes.size()) + " bytes, more than a datagram holds";
            return false;
        }
        lo_blob blob = lo_blob_new(static_cast<std::int32_t>(arg.bytes.size()), arg.bytes.data());
        if (blob == nullptr) {
            error = "no memory for a blob";
            return false;
        }
        failed = lo_message_add_blob(m, blob);
        // Freed whether or not the argument was accepted, since the message holds its own copy of
        // the bytes.
        lo_blob_free(blob);
        break;
    }
    }
    if (failed != 0) {
        error = "an argument liblo refused";
        return false;
    }
    return true;
}

// liblo's argument pointers are only 4-byte aligned, less than its union asks for: every
// value is copied out of the bytes.
template <typename T> T load(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Reads one argument that deserialising has already converted to the host's byte order. The types
// without data, such as true, nil and infinitum, do not touch `at`. An unknown type returns false,
// which makes the whole packet fail.
bool readArgument(lo_type type, const char* at, ofOscMessage& message) {
    switch (type) {
    case LO_INT32:
        message.addIntArg(load<std::int32_t>(at));
        return true;
    case LO_INT64:
        message.addInt64Arg(load<std::int64_t>(at));
        return true;
    case LO_FLOAT:
        message.addFloatArg(load<float>(at));
        return true;
    case LO_DOUBLE:
        message.addDoubleArg(load<double>(at));
        return true;
    case LO_STRING:
        message.addStringArg(at);
        return true;
    case LO_SYMBOL:
        message.addSymbolArg(at);
        return true;
    case LO_CHAR:
        // OSC sends a character as a 32-bit value, so all four bytes are read before narrowing;
        // reading just the first would depend on the host's byte order.
        message.addCharArg(static_cast<char>(load<std::int32_t>(at)));
        return true;
    case LO_TRUE:
        message.addBoolArg(true);
        return true;
    case LO_FALSE:
        message.addBoolArg(false);
        return true;
    case LO_NIL:
        message.addNoneArg();
        return true;
    case LO_INFINITUM:
        message.addTriggerArg();
        return true;
    case LO_TIMETAG: {
        const auto tag = load<lo_timetag>(at);
        message.addTimetagArg((std::uint64_t(tag.sec) << 32) | tag.frac);
        return true;
    }
    case LO_MIDI: {
        // MIDI bytes are taken one by one in packet order, so no byte order applies to them: 00 90
        // 3C 7F gives 0x00903C7F.
        const auto* m = reinterpret_cast<const unsigned char*>(at);
        message.addMidiMessageArg((std::uint32_t(m[0]) << 24) | (std::uint32_t(m[1]) << 16) |
                                  (std::uint32_t(m[2]) << 8) | m[3]);
        return true;
    }
    case LO_BLOB: {
        // A blob starts with its 32-bit size and its bytes follow, hence `at + 4` below. A
        // negative size is refused because the cast to size_t would turn it into a huge one.
        const auto size = load<std::int32_t>(at);
        if (size < 0) {
            return false;
        }
        message.addBlobArg(at + 4, static_cast<std::size_t>(size));
        return true;
    }
    }
    return false;
}

// Decodes a single message and appends it only once all its arguments have been read, so `out` is
// unchanged on failure.
bool decodeMessage(const char* data, std::size_t size, std::vector<ofOscMessage>& out, std::string& error) {
    // OSC pads everything to four bytes, so another size cannot be a message. This also guarantees
    // that the copy into size / 4 words below fits exactly.
    if (size == 0 || size % 4 != 0) {
        error = "a message of " + std::to_string(size) + " bytes, not a multiple of four";
        return false;
    }
    // liblo reads words in place: give it an aligned copy that it may also swap.
    std::vector<std::uint32_t> words(size / 4);
    std::memcpy(words.data(), data, size);
    int result = 0;
    MessagePtr decoded(lo_message_deserialise(words.data(), size, &result));
    if (!decoded) {
        error = "a message with " + describeLoError(result);
        return false;
    }
    // The address is the packet's first padded string, which deserialising has checked.
    ofOscMessage message(std::string(reinterpret_cast<const char*>(words.data()), strnlen(data, size)));
    const int count = lo_message_get_argc(decoded.get());
    const char* types = lo_message_get_types(decoded.get());
    lo_arg** argv = lo_message_get_argv(decoded.get());
    for (int i = 0; i < count; ++i) {
        if (!readArgument(static_cast<lo_type>(types[i]), reinterpret_cast<const char*>(argv[i]), message)) {
            error = std::string("an argument of type '") + types[i] + "' that cannot be read";
            return false;
        }
    }
    out.push_back(std::move(message));
    return true;
}

// Takes either a message or a bundle and calls itself for each element of a bundle. On failure,
// messages from earlier elements may already be in `out`; decodeOscPacket() removes them.
bool decodeElement(const char* data, std::size_t size, int depth, std::vector<ofOscMessage>& out,
                   std::string& error) {
    if (size < sizeof(bundleTag) || std::memcmp(data, bundleTag, sizeof(bundleTag)) != 0) {
        return decodeMessage(data, size, out, error);
    }
    // The outermost bundle has depth 0. The limit bounds the recursion, and with it the stack that
    // a packet can use. Messages returned above, so they may still stand inside the deepest bundle
    // allowed.
    if (depth >= of::priv::maxOscBundleDepth) {
        error = "bundles nested more than " + std::to_string(of::priv::maxOscBundleDepth) + " deep";
        return false;
    }
    // The tag and the 8-byte time tag.
    if (size < 16) {
        error = "a bundle of " + std::to_string(size) + " bytes, shorter than its header";
        return false;
    }
    // A bundle of exactly 16 bytes has no elements: the loop is skipped and decoding succeeds
    // without adding a message.
    std::size_t at = 16;
    while (at < size) {
        // `at` never passes `size`, so `size - at` cannot wrap here or below.
        if (size - at < 4) {
            error = "a bundle element without its whole size";
            return false;
        }
        const std::uint32_t length = readBigEndian32(data + at);
        at += 4;
        // Compared with what remains rather than by adding to `at`, which could overflow where
        // size_t has 32 bits. With 12 bytes left, a length of 12 passes and one of 16 is refused.
        // A length of 0 passes here but fails in decodeMessage().
        if (length % 4 != 0 || length > size - at) {
            error = "a bundle element of " + std::to_string(length) + " bytes where " +
                    std::to_string(size - at) + " remain";
            return false;
        }
        if (!decodeElement(data + at, length, depth + 1, out, error)) {
            return false;
        }
        at += length;
    }
    return true;
}

// Writes the 16-byte header, then the messages, then the nested bundles, each group in index
// order. A failure leaves partial output, which encodeOscBundle() cuts off.
bool encodeBundleInto(const ofOscBundle& bundle, std::vector<char>& out, std::string& error) {
    out.insert(out.end(), bundleTag, bundleTag + sizeof(bundleTag));
    // The "immediately" time tag: seconds 0, fraction 1.
    appendBigEndian32(out, 0);
    appendBigEndian32(out, 1);
    // An element's length is known only after it has been encoded, so four zero bytes hold its
    // place and are overwritten afterwards. The place is kept as an index because `out` may move
    // as it grows.
    auto element = [&](auto encode) {
        const std::size_t sizeAt = out.size();
        appendBigEndian32(out, 0);
        if (!encode()) {
            return false;
        }
        // The four length bytes do not count themselves. With `sizeAt` at 16 and `out` grown to
        // 28, the length is 28 - 16 - 4 = 8, written as 00 00 00 08.
        const auto length = static_cast<std::uint32_t>(out.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) {
            out[sizeAt + i] = static_cast<char>(length >> (24 - 8 * i));
        }
        return true;
    };
    for (std::size_t i = 0; i < bundle.getMessageCount(); ++i) {
        if (!element([&] { return of::priv::encodeOscMessage(bundle.getMessageAt(i), out, error); })) {
            return false;
        }
    }
    for (std::size_t i = 0; i < bundle.getBundleCount(); ++i) {
        if (!element([&] { return encodeBundleInto(bundle.getBundleAt(i), out, error); })) {
            return false;
        }
    }
    return true;
}

} // namespace

// Appends one encoded message after whatever `out` already holds, which is how bundle elements are
// built in place. The refusals before the resize leave `out` untouched.
bool of::priv::encodeOscMessage(const ofOscMessage& message, std::vector<char>& out, std::string& error) {
    const std::string& address = message.getAddress();
    if (address.empty() || address[0] != '/') {
        error = "the address \"" + address + "\" does not start with '/'";
        return false;
    }
    MessagePtr encoded(lo_message_new());
    if (!encoded) {
        error = "no memory for the message";
        return false;
    }
    for (const ofOscMessage::Arg& arg : message.getArgs()) {
        if (!addArgument(encoded.get(), arg, error)) {
            return false;
        }
    }
    // liblo computes the exact size first, so the message can be serialised straight into `out`
    // without a buffer in between.
    std::size_t length = lo_message_length(encoded.get(), address.c_str());
    const std::size_t start = out.size();
    out.resize(start + length);
    if (lo_message_serialise(encoded.get(), address.c_str(), out.data() + start, &length) == nullptr) {
        out.resize(start);
        error = "a message liblo could not encode";
        return false;
    }
    out.resize(start + length);
    return true;
}

// Remembers where the bundle starts, so that a failure at any depth removes only what this call
// added.
bool of::priv::encodeOscBundle(const ofOscBundle& bundle, std::vector<char>& out, std::string& error) {
    const std::size_t start = out.size();
    if (!encodeBundleInto(bundle, out, error)) {
        out.resize(start);
        return false;
    }
    return true;
}

// `out` may already hold messages of earlier packets: they are kept, and a failure removes just
// those that this packet added.
bool of::priv::decodeOscPacket(const void* data, std::size_t size, std::vector<ofOscMessage>& out,
                               std::string& error) {
    const std::size_t before = out.size();
    if (data == nullptr || size == 0) {
        error = "an empty packet";
        return false;
    }
    if (!decodeElement(static_cast<const char*>(data), size, 0, out, error)) {
        out.resize(before);
        return false;
    }
    return true;
}
