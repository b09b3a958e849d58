/*
 * Finds serial devices by name, opens one as a raw, non-blocking terminal and moves bytes through
 * it. setup() keeps the descriptor once its steps have worked, and the other calls test it to know
 * whether a port is open. Reads return what is there without waiting, while writes wait for a
 * device that is slow to take bytes. A failed read, write, drain or count of waiting bytes closes
 * the port, and so does a hang-up noticed by a read; setup() has to open it again.
 */
#include "ofSerial.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofSerial";

struct Rate {
    int baud;
    speed_t code;
};

// termios takes codes, not numbers: on Linux B9600 is not 9600. rateCode() wants an exact match,
// so a rate outside this table is refused, not rounded.
constexpr Rate rates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool rateCode(int baud, speed_t& code) {
    for (const Rate& rate : rates) {
        if (rate.baud == baud) {
            code = rate.code;
            return true;
        }
    }
    return false;
}

// A folder that cannot be opened gives an empty list, so a missing serial/by-id is no error. The
// names come in no fixed order.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// A device's ID is its place in the sorted list, so plugging one in can shift the others. The
// order is that of text: ttyUSB10 comes before ttyUSB2, and the serial/by-id entries before both.
// Those entries are normally links to the same devices, so one adapter can be listed twice.
std::vector<ofSerialDeviceInfo> of::priv::listSerialDevices(const std::string& devFolder) {
    std::vector<std::string> paths;
    for (const std::string& name : entries(devFolder)) {
        if (startsWith(name, "ttyUSB") || startsWith(name, "ttyACM")) {
            paths.push_back(devFolder + "/" + name);
        }
    }
    const std::string byId = devFolder + "/serial/by-id";
    for (const std::string& name : entries(byId)) {
        paths.push_back(byId + "/" + name);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<ofSerialDeviceInfo> devices;
    for (const std::string& path : paths) {
        devices.emplace_back(path, path.substr(path.rfind('/') + 1), static_cast<int>(devices.size()));
    }
    return devices;
}

ofSerial::~ofSerial() {
    close();
}

std::vector<ofSerialDeviceInfo> ofSerial::getDeviceList() {
    return of::priv::listSerialDevices("/dev");
}

void ofSerial::listDevices() {
    const auto devices = getDeviceList();
    if (devices.empty()) {
        ofLogNotice(moduleName) << "listDevices(): no serial devices found";
    }
    for (const ofSerialDeviceInfo& device : devices) {
        ofLogNotice(moduleName) << "[" << device.getDeviceID() << "] = " << device.getDevicePath();
    }
}

bool ofSerial::setup(int deviceIndex, int baud) {
    const auto devices = getDeviceList();
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(devices.size())) {
        ofLogError(moduleName) << "setup(): no serial device " << deviceIndex << ", " << devices.size()
                               << " found";
        return false;
    }
    return setup(devices[static_cast<std::size_t>(deviceIndex)].getDevicePath(), baud);
}

bool ofSerial::setup(const std::string& devicePath, int baud) {
    close();
    speed_t code = B0;
    if (!rateCode(baud, code)) {
        ofLogError(moduleName) << "setup(): " << devicePath << ": " << baud << " baud is no standard rate";
        return false;
    }
    // O_NONBLOCK keeps open() from waiting for a carrier signal and later reads and writes from
    // blocking; O_NOCTTY keeps the device from becoming the program's controlling terminal.
    const int opened = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        const int error = errno;
        ofLogError(moduleName) << "setup(): cannot open " << devicePath << ": " << std::strerror(error)
                               << (error == EACCES ? " (serial devices usually need the dialout group)" : "");
        return false;
    }
    auto refuse = [&](const std::string& reason) {
        ofLogError(moduleName) << "setup(): " << devicePath << ": " << reason;
        ::close(opened);
        return false;
    };
    if (!::isatty(opened)) {
        return refuse("not a terminal device");
    }
    // Two programs reading one device would each get half of its bytes.
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // The lock is advisory and ends when the descriptor is closed, so it holds off just those
        // programs that ask for it as well.
        return refuse(errno == EWOULDBLOCK ? "in use by another program" : std::strerror(errno));
    }
    termios options{};
    if (::tcgetattr(opened, &options) != 0) {
        return refuse(std::strerror(errno));
    }
    ::cfmakeraw(&options);
    // Raw mode has set 8 data bits and switched off echo and translation. CLOCAL ignores the modem
    // lines and CREAD turns the receiver on; the next line leaves one stop bit, no parity and no
    // hardware flow control.
    options.c_cflag |= CLOCAL | CREAD;
    options.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // With both at 0 a read returns at once, with 0 bytes when none wait; readBytes() allows for
    // that.
    options.c_cc[VMIN] = 0;
    options.c_cc[VTIME] = 0;
    if (::cfsetispeed(&options, code) != 0 || ::cfsetospeed(&options, code) != 0 ||
        ::tcsetattr(opened, TCSANOW, &options) != 0) {
        return refuse("cannot set " + std::to_string(baud) + " baud: " + std::strerror(errno));
    }
    fd = opened;
    path = devicePath;
    return true;
}

void ofSerial::close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool ofSerial::failed(const char* operation, int error) {
    ofLogError(moduleName) << operation << "(): " << path << ": " << std::strerror(error) << ", closing it";
    close();
    return false;
}

int ofSerial::available() {
    if (fd < 0) {
        return 0;
    }
    int count = 0;
    if (::ioctl(fd, FIONREAD, &count) != 0) {
        failed("available", errno);
        return 0;
    }
    return count;
}

// Returns up to `length` bytes, possibly fewer, and 0 when none wait, so a caller needing a fixed
// size has to collect them over several calls.
long ofSerial::readBytes(unsigned char* buffer, std::size_t length) {
    if (fd < 0) {
        ofLogError(moduleName) << "readBytes(): not set up, call setup(device, baud) first";
        return OF_SERIAL_ERROR;
    }
    if (length == 0) {
        return 0;
    }
    for (;;) {
        const ssize_t count = ::read(fd, buffer, length);
        if (count > 0) {
            return static_cast<long>(count);
        }
        // errno has a meaning after -1 alone, so the count is tested first. The hang-up is looked
        // for when a read brings nothing, so bytes still queued are delivered before the port
        // closes.
        if (count == 0 || errno == EAGAIN) {
            // A raw terminal reads 0 bytes both when none is waiting and when the device is
            // gone: only the hang-up tells them apart.
            pollfd state{fd, POLLIN, 0};
            if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                ofLogError(moduleName) << "readBytes(): " << path << ": the device hung up, closing it";
                close();
                return OF_SERIAL_ERROR;
            }
            return 0;
        }
        if (errno != EINTR) {
            failed("readBytes", errno);
            return OF_SERIAL_ERROR;
        }
    }
}

int ofSerial::readByte() {
    unsigned char byte = 0;
    const long count = readBytes(&byte, 1);
    if (count == 1) {
        return byte;
    }
    return count == 0 ? OF_SERIAL_NO_DATA : OF_SERIAL_ERROR;
}

// Returns the number of bytes taken, which is below `length` after a failure or a stall, so
// callers have to compare the two. OF_SERIAL_ERROR is for a port that was not open.
long ofSerial::writeBytes(const unsigned char* buffer, std::size_t length) {
    if (fd < 0) {
        ofLogError(moduleName) << "writeBytes(): not set up, call setup(device, baud) first";
        return OF_SERIAL_ERROR;
    }
    std::size_t written = 0;
    while (written < length) {
        const ssize_t count = ::write(fd, buffer + written, length - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && errno != EAGAIN) {
            failed("writeBytes", errno);
            return static_cast<long>(written);
        }
        // The device's buffer is full: wait for it to take more.
        pollfd ready{fd, POLLOUT, 0};
        // The second starts anew after each partial write, so a slow device can hold the call
        // longer in all. A stall leaves the port open.
        if (::poll(&ready, 1, 1000) <= 0) {
            ofLogError(moduleName) << "writeBytes(): " << path << " took no bytes for a second; " << written
                                   << " of " << length << " written";
            return static_cast<long>(written);
        }
    }
    return static_cast<long>(written);
}

bool ofSerial::writeByte(unsigned char byte) {
    return writeBytes(&byte, 1) == 1;
}

// Throws bytes away: received but unread ones for `flushIn`, written but unsent ones for
// `flushOut`. To wait for output to go out, use drain().
void ofSerial::flush(bool flushIn, bool flushOut) {
    if (fd < 0 || (!flushIn && !flushOut)) {
        return;
    }
    ::tcflush(fd, flushIn && flushOut ? TCIOFLUSH : (flushIn ? TCIFLUSH : TCOFLUSH));
}

// Blocks until the written bytes are sent. A signal ends the wait early and is not treated as a
// failure.
void ofSerial::drain() {
    if (fd >= 0 && ::tcdrain(fd) != 0 && errno != EINTR) {
        failed("drain", errno);
    }
}
