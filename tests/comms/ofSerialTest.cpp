#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <chrono>
#include <string>
#include <thread>

#include "ofSerial.h"
#include "ofTestLogChannel.h"

namespace fs = boost::filesystem;

namespace {

// A pseudo-terminal pair: the test speaks through the master as a device would, the serial
// port opens the slave by its path.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;
    Pty() {
        char name[256] = "";
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            path = name;
            // The master writes raw bytes too, whatever the slave's settings.
            termios raw{};
            ::tcgetattr(master, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(master, TCSANOW, &raw);
        }
    }
    ~Pty() {
        if (slave >= 0) {
            ::close(slave);
        }
        if (master >= 0) {
            ::close(master);
        }
    }
};

std::string readAll(ofSerial& serial, std::size_t count) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        char buffer[64];
        const long n = serial.readBytes(buffer, sizeof(buffer));
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return got;
}

} // namespace

TEST(ofSerialTest, BytesCrossAPseudoTerminalBothWays) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    ofSerial serial;
    ASSERT_TRUE(serial.setup(pty.path, 115200));
    EXPECT_TRUE(serial.isInitialized());
    EXPECT_EQ(serial.readByte(), OF_SERIAL_NO_DATA);
    EXPECT_EQ(serial.available(), 0);

    // Every byte value, the ones a terminal would translate or eat included.
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    ASSERT_EQ(::write(pty.master, all.data(), all.size()), 256);
    EXPECT_EQ(readAll(serial, 256), all);

    ASSERT_EQ(serial.writeBytes("hello\r\n"), 7);
    EXPECT_TRUE(serial.writeByte(0));
    serial.drain();
    char echoed[8] = {};
    std::size_t got = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got < 8 && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::read(pty.master, echoed + got, 8 - got);
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    EXPECT_EQ(std::string(echoed, 8), std::string("hello\r\n\0", 8));

    ASSERT_EQ(::write(pty.master, "xyz", 3), 3);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (serial.available() < 3 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(serial.available(), 3);
    EXPECT_EQ(serial.readByte(), 'x');
    serial.flush();
    EXPECT_EQ(serial.readByte(), OF_SERIAL_NO_DATA);
}

TEST(ofSerialTest, FailuresNameTheDeviceAndTheReason) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    ofTestLogCapture log;
    ofSerial serial;
    EXPECT_FALSE(serial.setup("/dev/no-such-serial", 9600));
    EXPECT_FALSE(serial.setup(pty.path, 12345));
    EXPECT_FALSE(serial.setup("/dev/null", 9600));
    ofSerial first;
    ASSERT_TRUE(first.setup(pty.path, 9600));
    EXPECT_FALSE(serial.setup(pty.path, 9600));
    char byte[1];
    EXPECT_EQ(serial.readBytes(byte, 1), OF_SERIAL_ERROR);
    EXPECT_FALSE(serial.isInitialized());

    // The other end going away ends the device.
    ::close(pty.master);
    pty.master = -1;
    ::close(pty.slave);
    pty.slave = -1;
    EXPECT_EQ(first.readByte(), OF_SERIAL_ERROR);
    EXPECT_FALSE(first.isInitialized());

    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[ error ] ofSerial: setup(): cannot open /dev/no-such-serial: No such file or directory",
                  "[ error ] ofSerial: setup(): " + pty.path + ": 12345 baud is no standard rate",
                  "[ error ] ofSerial: setup(): /dev/null: not a terminal device",
                  "[ error ] ofSerial: setup(): " + pty.path + ": in use by another program",
                  "[ error ] ofSerial: readBytes(): not set up, call setup(device, baud) first",
                  "[ error ] ofSerial: readBytes(): " + pty.path + ": the device hung up, closing it",
              }));
}

TEST(ofSerialTest, DeviceListHasUsbAndAcmDevicesAndStableNames) {
    const fs::path dev = fs::temp_directory_path() / fs::unique_path("serial-dev-%%%%%%");
    fs::create_directories(dev / "serial" / "by-id");
    for (const char* name : {"ttyUSB1", "ttyACM0", "ttyS0", "tty1", "null", "ttyUSB0"}) {
        fs::ofstream(dev / name).close();
    }
    fs::create_symlink("../../ttyACM0", dev / "serial" / "by-id" / "usb-Board_123-if00");

    const auto devices = of::priv::listSerialDevices(dev.string());
    ASSERT_EQ(devices.size(), 4u);
    const std::string root = dev.string();
    EXPECT_EQ(devices[0].getDevicePath(), root + "/serial/by-id/usb-Board_123-if00");
    EXPECT_EQ(devices[0].getDeviceName(), "usb-Board_123-if00");
    EXPECT_EQ(devices[1].getDevicePath(), root + "/ttyACM0");
    EXPECT_EQ(devices[2].getDeviceName(), "ttyUSB0");
    EXPECT_EQ(devices[3].getDeviceName(), "ttyUSB1");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(devices[static_cast<std::size_t>(i)].getDeviceID(), i);
    }
    fs::remove_all(dev);
}
