#include "win_test_support.h"

#include "windows/win_hid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace talvo_native_tools::testing {
namespace {

using windows::WinHidAccess;
using windows::WinHidReportListener;

// No SpeechMike is plugged into this machine; Wine has HID devices of its own, which we neither
// count on nor count.
constexpr DeviceId kAbsent{0x0911, 0x0C1C};

TEST(WindowsHidTest, ListsPresentInterfacesAndAnswersByIds) {
    WinHidAccess hid({});
    const auto devices = hid.listDevices();
    for (const auto& d : devices) EXPECT_TRUE(hid.isDeviceConnected(d)) << deviceKey(d);
    EXPECT_EQ(std::count(devices.begin(), devices.end(), kAbsent), 0);
    EXPECT_FALSE(hid.isDeviceConnected(kAbsent));
    const std::uint8_t led[9] = {2, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(hid.sendOutputReport(kAbsent, led));
}

TEST(WindowsHidTest, AReportListenerForAnAbsentDeviceFallsBackAndStopsAtOnce) {
    RecordingSink sink;
    WinHidReportListener listener({});
    listener.start(kAbsent, &sink);
    EXPECT_FALSE(listener.reading());
    EXPECT_TRUE(listener.fallingBack());
    pumpFor(50);
    const DWORD start = GetTickCount();
    listener.stop();
    EXPECT_LT(GetTickCount() - start, 200u);
    EXPECT_FALSE(listener.fallingBack());
    EXPECT_TRUE(sink.values.empty());
}

TEST(WindowsHidTest, AReaderOnAPresentDeviceStopsWithinItsWait) {
    WinHidAccess hid({});
    // Wine's own virtual devices appear a moment after the prefix starts, if at all.
    std::vector<DeviceId> devices;
    pumpUntil([&] { return !(devices = hid.listDevices()).empty(); }, 2000);
    if (devices.empty()) GTEST_SKIP() << "no HID interface on this system";
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    TaskPoster post = [&](std::function<void()> task) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(task));
    };
    RecordingSink sink;
    WinHidReportListener listener(post);
    listener.start(devices.front(), &sink);
    pumpFor(250);
    const DWORD start = GetTickCount();
    listener.stop();
    EXPECT_LT(GetTickCount() - start, 1100u) << "the reader notices the stop within its 100 ms wait";
    // Whatever the reader handed over before stop is dropped, not sent through a forgotten sink.
    std::lock_guard lock(mutex);
    for (auto& task : posted) task();
    EXPECT_TRUE(sink.values.empty());
}

TEST(WindowsHidTest, TheWatcherSendsTheDeviceListAtOnce) {
    RecordingSink sink;
    windows::WinHidWatcher watcher;
    watcher.start(&sink);
    ASSERT_EQ(sink.values.size(), 1u);
    EXPECT_TRUE(sink.values[0].is<plugin_runtime::EncodableList>());
    WinHidAccess hid({});
    EXPECT_EQ(sink.values[0], deviceListValue(hid.listDevices()));
    watcher.stop();
    pumpFor(20);
    EXPECT_EQ(sink.values.size(), 1u);
}

TEST(WindowsHidTest, AnElementListenerForAnAbsentDeviceSendsNothing) {
    RecordingSink sink;
    windows::WinHidListener listener;
    listener.start(kAbsent, &sink);
    sendKey('K', true);
    sendKey('K', false);
    pumpFor(100);
    listener.stop();
    EXPECT_TRUE(sink.values.empty());
}

} // namespace
} // namespace talvo_native_tools::testing
