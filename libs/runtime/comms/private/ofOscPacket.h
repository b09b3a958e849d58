#pragma once

// OSC packets to and from bytes. Messages are encoded and decoded by liblo; bundles are
// framed here, so that their messages come out in order however deeply they nest.

#include <cstddef>
#include <string>
#include <vector>

#include "ofOscMessage.h"

namespace of {
namespace priv {

// The largest payload of one UDP datagram.
constexpr std::size_t maxOscPacketSize = 65507;
// Bundles nested deeper than this are refused as malformed.
constexpr int maxOscBundleDepth = 16;

// Appends the encoded message to `out`; false with the reason in `error` (an address that
// does not start with '/', or an argument liblo refuses).
bool encodeOscMessage(const ofOscMessage& message, std::vector<char>& out, std::string& error);
// A bundle with the "immediately" time tag: its messages first, then its bundles.
bool encodeOscBundle(const ofOscBundle& bundle, std::vector<char>& out, std::string& error);

// Appends every message of the packet, in order, to `out`. A malformed packet adds nothing,
// returns false and says why in `error`.
bool decodeOscPacket(const void* data, std::size_t size, std::vector<ofOscMessage>& out, std::string& error);

} // namespace priv
} // namespace of
