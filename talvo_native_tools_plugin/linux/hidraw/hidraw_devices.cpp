#include "hidraw/hidraw_devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace talvo_native_tools::linux_hid {
namespace {

long nodeNumber(const std::string& name) {
    return std::strtol(name.c_str() + std::string("hidraw").size(), nullptr, 10);
}

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::pair<std::uint16_t, std::uint16_t>> parseHidId(const std::string& uevent) {
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("HID_ID=", 0) != 0) continue;
        unsigned bus = 0, vendor = 0, product = 0;
        char extra = 0;
        if (std::sscanf(line.c_str() + 7, "%x:%x:%x%c", &bus, &vendor, &product, &extra) != 3) return std::nullopt;
        return std::make_pair(static_cast<std::uint16_t>(vendor & 0xFFFF), static_cast<std::uint16_t>(product & 0xFFFF));
    }
    return std::nullopt;
}

HidrawDevices::HidrawDevices(std::filesystem::path sysfsRoot, std::filesystem::path deviceRoot)
    : sysfs(std::move(sysfsRoot)), devices(std::move(deviceRoot)) {}

std::vector<HidrawNode> HidrawDevices::list() const {
    std::vector<HidrawNode> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sysfs, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hidraw", 0) != 0) continue;
        const auto uevent = readSmallFile(entry.path() / "device" / "uevent");
        if (!uevent) continue;
        const auto id = parseHidId(*uevent);
        if (!id) continue;
        nodes.push_back({id->first, id->second, devices / name, entry.path()});
    }
    std::sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) {
        return nodeNumber(a.devicePath.filename().string()) < nodeNumber(b.devicePath.filename().string());
    });
    return nodes;
}

bool HidrawDevices::isConnected(std::uint16_t vendorId, std::uint16_t productId) const {
    const auto nodes = list();
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const HidrawNode& n) { return n.vendorId == vendorId && n.productId == productId; });
}

bool HidrawDevices::sendOutputReport(std::uint16_t vendorId, std::uint16_t productId,
                                     std::span<const std::uint8_t> bytes) const {
    for (const HidrawNode& node : list()) {
        if (node.vendorId != vendorId || node.productId != productId) continue;
        // Non-blocking open: a node nobody serves must not hang the caller.
        const int fd = open(node.devicePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        close(fd);
        return written == static_cast<ssize_t>(bytes.size());
    }
    return false;
}

int HidrawDevices::openForReading(std::uint16_t vendorId, std::uint16_t productId) const {
    for (const HidrawNode& node : list()) {
        if (node.vendorId != vendorId || node.productId != productId) continue;
        const int fd = open(node.devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    return -1;
}

} // namespace talvo_native_tools::linux_hid
