#pragma once

#include "hidraw/hidraw_devices.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace talvo_native_tools::linux_hid {

// Reads the input reports of one device on a thread of its own. The reader polls in slices so that stop
// is noticed promptly; it ends by itself when the device goes away.
class HidrawReportReader {
public:
    static constexpr std::chrono::milliseconds kPollSlice{100};
    // Called on the reader thread with one report, report ID first.
    using OnReport = std::function<void(std::vector<std::uint8_t>)>;

    HidrawReportReader() = default;
    ~HidrawReportReader();
    HidrawReportReader(const HidrawReportReader&) = delete;
    HidrawReportReader& operator=(const HidrawReportReader&) = delete;

    // False if no matching node admits reading.
    bool start(const HidrawDevices& devices, std::uint16_t vendorId, std::uint16_t productId, OnReport onReport);
    // Returns once the thread has ended; no onReport call runs after it.
    void stop();
    bool reading() const { return !ended.load(); }

private:
    void run(OnReport onReport);

    int fd = -1;
    std::thread thread;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> ended{true};
};

} // namespace talvo_native_tools::linux_hid
