#pragma once

#include "hidraw/hidraw_devices.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace talvo_native_tools::linux_hid {

// A stand-in for /sys/class/hidraw and /dev: FIFOs play the device nodes (no HID hardware, no uhid here).
namespace fs = std::filesystem;

class DeviceTree {
public:
    DeviceTree() {
        char pattern[] = "/tmp/talvo-hidraw-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root / "sys");
        fs::create_directories(root / "dev");
    }
    ~DeviceTree() { fs::remove_all(root); }

    void add(const std::string& name, const std::string& uevent) {
        fs::create_directories(root / "sys" / name / "device");
        std::ofstream(root / "sys" / name / "device" / "uevent") << uevent;
        mkfifo((root / "dev" / name).c_str(), 0600);
    }
    void addDevice(const std::string& name, const char* vendor, const char* product) {
        add(name, std::string("DRIVER=hid-generic\nHID_ID=0003:0000") + vendor + ":0000" + product +
                      "\nHID_NAME=Test\n");
    }
    // The evdev node of a keyboard or mouse interface, as the kernel links it below the HID device.
    void addEvdev(const std::string& hidraw, const std::string& event) {
        fs::create_directories(root / "sys" / hidraw / "device" / "input" / "input7" / event);
        fs::create_directories(root / "dev" / "input");
        mkfifo((root / "dev" / "input" / event).c_str(), 0600);
    }
    void remove(const std::string& name) {
        fs::remove_all(root / "sys" / name);
        fs::remove(root / "dev" / name);
    }
    HidrawDevices devices() const { return HidrawDevices(root / "sys", root / "dev"); }
    fs::path node(const std::string& name) const { return root / "dev" / name; }

    fs::path root;
};

} // namespace talvo_native_tools::linux_hid
