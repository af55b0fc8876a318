#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talvo_native_tools::linux_hid {

struct HidrawNode {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::filesystem::path devicePath; // the node to open, under the device root
    std::filesystem::path sysfsPath;  // its class directory, under the sysfs root
};

// The hidraw nodes of the system: one per HID interface (top-level collection), so a device with several
// interfaces appears several times. The roots are parameters so that tests can stand a tree of their own
// in for /sys/class/hidraw and /dev.
class HidrawDevices {
public:
    explicit HidrawDevices(std::filesystem::path sysfsRoot = "/sys/class/hidraw",
                           std::filesystem::path deviceRoot = "/dev");

    // In node-number order; entries whose identity cannot be read are skipped.
    std::vector<HidrawNode> list() const;
    bool isConnected(std::uint16_t vendorId, std::uint16_t productId) const;
    // Writes the report (report ID first) to the first matching node that opens for writing; false if none
    // does or the write fails (other nodes are not tried then).
    bool sendOutputReport(std::uint16_t vendorId, std::uint16_t productId, std::span<const std::uint8_t> bytes) const;
    // Opens the first matching node that admits reading (non-blocking); -1 if none.
    int openForReading(std::uint16_t vendorId, std::uint16_t productId) const;

    const std::filesystem::path& deviceRoot() const { return devices; }

private:
    std::filesystem::path sysfs;
    std::filesystem::path devices;
};

// vendor and product of a uevent text's HID_ID line ("HID_ID=0003:00000911:00000C1C").
std::optional<std::pair<std::uint16_t, std::uint16_t>> parseHidId(const std::string& uevent);

} // namespace talvo_native_tools::linux_hid
