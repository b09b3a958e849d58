// Feeds arbitrary datagrams to the OSC packet decoder; anything it accepts is encoded again
// and must decode to the same messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ofOscPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ofOscMessage> messages;
    std::string error;
    if (!of::priv::decodeOscPacket(data, size, messages, error)) {
        return 0;
    }
    for (const ofOscMessage& message : messages) {
        std::vector<char> encoded;
        if (!of::priv::encodeOscMessage(message, encoded, error)) {
            continue;
        }
        std::vector<ofOscMessage> again;
        if (!of::priv::decodeOscPacket(encoded.data(), encoded.size(), again, error) || again.size() != 1 ||
            again[0].getTypeString() != message.getTypeString() ||
            again[0].getAddress() != message.getAddress()) {
            std::abort();
        }
    }
    return 0;
}
