#pragma once

// OSC messages and bundles: an address and typed arguments, as sent by ofOscSender and
// received by ofOscReceiver. The argument types are OSC 1.0's with the common extensions;
// each has its type tag as its value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ofOscArgType : char {
    OF_OSC_ARG_INT32 = 'i',
    OF_OSC_ARG_INT64 = 'h',
    OF_OSC_ARG_FLOAT = 'f',
    OF_OSC_ARG_DOUBLE = 'd',
    OF_OSC_ARG_STRING = 's',
    OF_OSC_ARG_SYMBOL = 'S',
    OF_OSC_ARG_CHAR = 'c',
    OF_OSC_ARG_TRUE = 'T',
    OF_OSC_ARG_FALSE = 'F',
    OF_OSC_ARG_NONE = 'N',
    OF_OSC_ARG_TRIGGER = 'I',
    OF_OSC_ARG_TIMETAG = 't',
    OF_OSC_ARG_BLOB = 'b',
    OF_OSC_ARG_MIDI = 'm',
};

class ofOscMessage {
public:
    ofOscMessage() = default;
    explicit ofOscMessage(std::string address) : address(std::move(address)) {}

    void clear();
    void setAddress(const std::string& address) { this->address = address; }
    const std::string& getAddress() const { return address; }

    ofOscMessage& addIntArg(std::int32_t value);
    ofOscMessage& addInt64Arg(std::int64_t value);
    ofOscMessage& addFloatArg(float value);
    ofOscMessage& addDoubleArg(double value);
    ofOscMessage& addStringArg(const std::string& value);
    ofOscMessage& addSymbolArg(const std::string& value);
    ofOscMessage& addCharArg(char value);
    ofOscMessage& addBoolArg(bool value);
    ofOscMessage& addNoneArg();
    ofOscMessage& addTriggerArg();
    // NTP format: seconds since 1900 in the high 32 bits, the fraction in the low ones.
    ofOscMessage& addTimetagArg(std::uint64_t value);
    ofOscMessage& addBlobArg(const void* data, std::size_t size);
    ofOscMessage& addBlobArg(const std::vector<unsigned char>& data) {
        return addBlobArg(data.data(), data.size());
    }
    // Port, status, data 1, data 2.
    ofOscMessage& addMidiMessageArg(std::uint32_t value);

    std::size_t getNumArgs() const { return args.size(); }
    // An index past the last argument reads as OF_OSC_ARG_NONE, with an error entry.
    ofOscArgType getArgType(std::size_t index) const;
    // "int32", "float", "string", "blob", ...
    std::string getArgTypeName(std::size_t index) const;
    // The type tags of all arguments in order ("ifs" for an int, a float and a string).
    std::string getTypeString() const;

    // Numbers convert between each other (and booleans read as 0 or 1); a string or blob
    // asked for as a number, or a number as a string, reads as 0 or "" with an error entry.
    std::int32_t getArgAsInt(std::size_t index) const;
    std::int32_t getArgAsInt32(std::size_t index) const { return getArgAsInt(index); }
    std::int64_t getArgAsInt64(std::size_t index) const;
    float getArgAsFloat(std::size_t index) const;
    double getArgAsDouble(std::size_t index) const;
    // Strings, symbols and chars; other types are an error.
    std::string getArgAsString(std::size_t index) const;
    bool getArgAsBool(std::size_t index) const;
    std::uint64_t getArgAsTimetag(std::size_t index) const;
    std::uint32_t getArgAsMidiMessage(std::size_t index) const;
    // A blob's bytes; an empty one for any other type, with an error entry.
    const std::vector<unsigned char>& getArgAsBlob(std::size_t index) const;

    // Where a received message came from; empty and 0 for one made here.
    const std::string& getRemoteHost() const { return remoteHost; }
    int getRemotePort() const { return remotePort; }
    void setRemoteEndpoint(const std::string& host, int port) {
        remoteHost = host;
        remotePort = port;
    }

    struct Arg {
        ofOscArgType type;
        // Every number, char, timetag and MIDI value.
        union {
            std::int64_t i;
            double d;
            std::uint64_t u;
        } number{};
        // Strings and symbols; blobs' bytes are in `bytes`.
        std::string text;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Arg>& getArgs() const { return args; }

private:
    const Arg* argAt(std::size_t index, const char* operation) const;
    std::int64_t readInteger(std::size_t index, const char* operation) const;
    double readReal(std::size_t index, const char* operation) const;
    ofOscMessage& addNumber(ofOscArgType type, std::int64_t value);

    std::string address;
    std::vector<Arg> args;
    std::string remoteHost;
    int remotePort = 0;
};

// Messages and bundles sent together; a receiver delivers their messages in order, depth
// first. Bundles are sent to be acted on at once (the "immediately" time tag).
class ofOscBundle {
public:
    void clear() {
        messages.clear();
        bundles.clear();
    }
    void addMessage(const ofOscMessage& message) { messages.push_back(message); }
    void addBundle(const ofOscBundle& bundle) { bundles.push_back(bundle); }

    std::size_t getMessageCount() const { return messages.size(); }
    std::size_t getBundleCount() const { return bundles.size(); }
    // An index past the end gives an empty message or bundle, with an error entry.
    const ofOscMessage& getMessageAt(std::size_t index) const;
    const ofOscBundle& getBundleAt(std::size_t index) const;

private:
    std::vector<ofOscMessage> messages;
    std::vector<ofOscBundle> bundles;
};
