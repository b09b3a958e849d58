#pragma once

// A serial device (a microcontroller's USB port, an adapter, a pseudo-terminal) as a raw
// byte stream: 8 data bits, no parity, one stop bit, no flow control. Reads never block;
// writes wait for the device at most a second. Failures are error entries naming the
// device and the system's reason.

#include <cstddef>
#include <string>
#include <vector>

enum : int { OF_SERIAL_NO_DATA = -2, OF_SERIAL_ERROR = -1 };

class ofSerialDeviceInfo {
public:
    ofSerialDeviceInfo() = default;
    ofSerialDeviceInfo(std::string path, std::string name, int id)
        : devicePath(std::move(path)), deviceName(std::move(name)), deviceID(id) {}

    // "/dev/ttyACM0", or a stable "/dev/serial/by-id/usb-..." link.
    const std::string& getDevicePath() const { return devicePath; }
    // The last part of the path: "ttyACM0", "usb-...".
    const std::string& getDeviceName() const { return deviceName; }
    // The device's index in getDeviceList().
    int getDeviceID() const { return deviceID; }

private:
    std::string devicePath;
    std::string deviceName;
    int deviceID = -1;
};

class ofSerial {
public:
    ofSerial() = default;
    ~ofSerial();
    ofSerial(const ofSerial&) = delete;
    ofSerial& operator=(const ofSerial&) = delete;

    // USB serial adapters (ttyUSB*), USB modems such as most boards (ttyACM*) and the stable
    // names under /dev/serial/by-id, sorted by path.
    std::vector<ofSerialDeviceInfo> getDeviceList();
    // Logs the list, one notice per device.
    void listDevices();

    // Opens the device at a standard rate (50 to 4 000 000 baud). False, with an error entry,
    // when the device cannot be opened, is no terminal, is in use or refuses the rate.
    bool setup(const std::string& path, int baud);
    // The device of that index in getDeviceList().
    bool setup(int deviceIndex, int baud);
    void close();
    bool isInitialized() const { return fd >= 0; }
    const std::string& getDevicePath() const { return path; }

    // Bytes that can be read now, 0 when none or not set up.
    int available();
    // Up to `length` bytes; the count read, 0 when none is waiting, OF_SERIAL_ERROR on a
    // failure (the device is closed then: a device that was unplugged gives no more).
    long readBytes(unsigned char* buffer, std::size_t length);
    long readBytes(char* buffer, std::size_t length) {
        return readBytes(reinterpret_cast<unsigned char*>(buffer), length);
    }
    // The next byte, OF_SERIAL_NO_DATA when none is waiting, OF_SERIAL_ERROR on a failure.
    int readByte();
    // The count written: all of them unless the device failed or took none for a second.
    long writeBytes(const unsigned char* buffer, std::size_t length);
    long writeBytes(const char* buffer, std::size_t length) {
        return writeBytes(reinterpret_cast<const unsigned char*>(buffer), length);
    }
    long writeBytes(const std::string& text) { return writeBytes(text.data(), text.size()); }
    bool writeByte(unsigned char byte);
    // Drops what was received and not read, and what was written and not yet sent.
    void flush(bool flushIn = true, bool flushOut = true);
    // Waits until what was written has been sent.
    void drain();

private:
    bool failed(const char* operation, int error);

    int fd = -1;
    std::string path;
};

namespace of {
namespace priv {
// The list getDeviceList() gives, from a folder that stands for /dev.
std::vector<ofSerialDeviceInfo> listSerialDevices(const std::string& devFolder);
} // namespace priv
} // namespace of
