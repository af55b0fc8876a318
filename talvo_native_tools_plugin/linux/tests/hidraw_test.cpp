#include "hidraw/hidraw_devices.h"
#include "hidraw/hidraw_report_reader.h"
#include "hidraw/hidraw_watcher.h"
#include "device_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace talvo_native_tools::linux_hid;
using namespace std::chrono_literals;
namespace fs = std::filesystem;


namespace {

std::vector<std::pair<int, int>> ids(const std::vector<HidrawNode>& nodes) {
    std::vector<std::pair<int, int>> out;
    for (const auto& n : nodes) out.emplace_back(n.vendorId, n.productId);
    return out;
}

} // namespace

TEST(HidIdParsing, ReadsVendorAndProductOfTheUeventLine) {
    struct Case {
        std::string uevent;
        std::optional<std::pair<std::uint16_t, std::uint16_t>> expected;
    } cases[] = {
        {"HID_ID=0003:00000911:00000C1C\n", std::make_pair(std::uint16_t{0x0911}, std::uint16_t{0x0C1C})},
        {"DRIVER=x\nHID_ID=0005:0000046D:0000B01A\nHID_NAME=y", std::make_pair(std::uint16_t{0x046D}, std::uint16_t{0xB01A})},
        {"HID_NAME=no id\n", std::nullopt},
        {"HID_ID=garbage\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseHidId(c.uevent), c.expected) << c.uevent;
}

TEST(HidrawDevices, ListsEveryNodeInNumberOrderWithDuplicatesAndSkipsUnreadableOnes) {
    DeviceTree tree;
    tree.addDevice("hidraw10", "046D", "C52B");
    tree.addDevice("hidraw1", "0911", "0C1C");
    tree.addDevice("hidraw0", "0911", "0C1C");
    tree.add("hidraw2", "HID_NAME=broken\n");
    fs::create_directories(tree.root / "sys" / "hidraw3"); // vanished while listing: no uevent

    const auto nodes = tree.devices().list();
    EXPECT_EQ(ids(nodes), (std::vector<std::pair<int, int>>{{0x0911, 0x0C1C}, {0x0911, 0x0C1C}, {0x046D, 0xC52B}}));
    EXPECT_EQ(nodes[0].devicePath, tree.node("hidraw0"));
    EXPECT_TRUE(tree.devices().isConnected(0x0911, 0x0C1C));
    EXPECT_FALSE(tree.devices().isConnected(0x0911, 0x0C1D));
}

TEST(HidrawDevices, NoTreeMeansNoDevices) {
    HidrawDevices devices("/nonexistent/sys", "/nonexistent/dev");
    EXPECT_TRUE(devices.list().empty());
    EXPECT_FALSE(devices.isConnected(0x0911, 0x0C1C));
}

TEST(HidrawDevices, WritesOutputReportBytesUnchanged) {
    DeviceTree tree;
    tree.addDevice("hidraw0", "0911", "0C1C");
    const int reader = open(tree.node("hidraw0").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::vector<std::uint8_t> report{2, 0, 0, 0, 0, 0, 48, 0, 0};
    EXPECT_TRUE(tree.devices().sendOutputReport(0x0911, 0x0C1C, report));
    std::vector<std::uint8_t> got(32);
    const ssize_t n = read(reader, got.data(), got.size());
    got.resize(n > 0 ? n : 0);
    EXPECT_EQ(got, report);
    close(reader);
    EXPECT_FALSE(tree.devices().sendOutputReport(0x0911, 0x0C1D, report));
}

TEST(HidrawDevices, NodeThatCannotBeOpenedIsNotWrittenAndDoesNotBlock) {
    DeviceTree tree;
    tree.addDevice("hidraw0", "0911", "0C1C"); // nobody serves this FIFO: opening it for writing fails
    EXPECT_FALSE(tree.devices().sendOutputReport(0x0911, 0x0C1C, std::vector<std::uint8_t>{2, 0}));
}

namespace {
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> received;

    void add(std::vector<std::uint8_t> report) {
        std::lock_guard lock(mutex);
        received.push_back(std::move(report));
        changed.notify_all();
    }
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return received.size() >= count; });
    }
};
} // namespace

TEST(HidrawReportReader, DeliversEachReportReportIdFirstAndEndsWhenTheDeviceGoes) {
    DeviceTree tree;
    tree.addDevice("hidraw0", "046D", "C52B");
    tree.addDevice("hidraw1", "0911", "0C1C");
    Reports reports;
    HidrawReportReader reader;
    ASSERT_TRUE(reader.start(tree.devices(), 0x0911, 0x0C1C, [&](auto r) { reports.add(std::move(r)); }));
    const int device = open(tree.node("hidraw1").c_str(), O_WRONLY);
    ASSERT_GE(device, 0);

    const std::vector<std::uint8_t> press{0x80, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<std::uint8_t> release{0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(write(device, press.data(), press.size()), 9);
    ASSERT_TRUE(reports.waitFor(1));
    ASSERT_EQ(write(device, release.data(), release.size()), 9);
    ASSERT_TRUE(reports.waitFor(2));
    EXPECT_EQ(reports.received, (std::vector<std::vector<std::uint8_t>>{press, release}));

    close(device); // unplugged
    for (int i = 0; i < 100 && reader.reading(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(reader.reading());
    const auto before = std::chrono::steady_clock::now();
    reader.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
}

TEST(HidrawReportReader, StopWhileNothingArrivesIsPrompt) {
    DeviceTree tree;
    tree.addDevice("hidraw0", "0911", "0C1C");
    HidrawReportReader reader;
    ASSERT_TRUE(reader.start(tree.devices(), 0x0911, 0x0C1C, [](auto) {}));
    const int device = open(tree.node("hidraw0").c_str(), O_WRONLY);
    std::this_thread::sleep_for(150ms);
    const auto before = std::chrono::steady_clock::now();
    reader.stop();
    // The reader looks at its stop flag at least every 100 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
    close(device);
}

TEST(HidrawReportReader, AbsentDeviceIsNotStarted) {
    DeviceTree tree;
    HidrawReportReader reader;
    EXPECT_FALSE(reader.start(tree.devices(), 0x0911, 0x0C1C, [](auto) {}));
    EXPECT_FALSE(reader.reading());
}

TEST(HidrawWatcher, ReportsNodesComingAndGoing) {
    DeviceTree tree;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::size_t> listsSeen;
    HidrawWatcher watcher(tree.root / "dev");
    const HidrawDevices devices = tree.devices();
    ASSERT_TRUE(watcher.start([&] {
        std::lock_guard lock(mutex);
        listsSeen.push_back(devices.list().size());
        changed.notify_all();
    }));
    auto waitForList = [&](std::size_t size) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return !listsSeen.empty() && listsSeen.back() == size; });
    };
    tree.addDevice("hidraw0", "0911", "0C1C");
    EXPECT_TRUE(waitForList(1));
    tree.addDevice("hidraw1", "0911", "0C1C");
    EXPECT_TRUE(waitForList(2));
    tree.remove("hidraw0");
    EXPECT_TRUE(waitForList(1));
    watcher.stop();
    const auto seen = listsSeen.size();
    tree.addDevice("hidraw5", "0911", "0C1C");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(listsSeen.size(), seen);
}

TEST(HidrawWatcher, MissingDirectoryFailsCleanly) {
    HidrawWatcher watcher("/nonexistent/dev");
    EXPECT_FALSE(watcher.start([] {}));
}
