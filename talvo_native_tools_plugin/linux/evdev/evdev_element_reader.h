#pragma once

#include "hidraw/hidraw_devices.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace talvo_native_tools::linux_hid {

// One input element of a keyboard or mouse, as the Windows raw-input path reports it: a key with its
// set-1 scan code (make code; extended keys share the code of their plain twin), a button (1 left,
// 2 right, 3 middle), wheel notches, or a movement on one axis.
struct EvdevElement {
    enum class Kind { key, button, wheel, motionX, motionY };
    Kind kind = Kind::key;
    int code = 0;  // scan code or button number
    int value = 0; // 1 pressed / 0 released, notches, or movement
    bool operator==(const EvdevElement&) const = default;
};

// Reads the evdev nodes (input/event*) that belong to the hidraw interfaces of one device, on a thread of
// its own, with the same 100 ms poll slices as the report reader. At most one element per input frame, in
// the order keys, buttons, wheel, X, Y, as the raw-input path does.
class EvdevElementReader {
public:
    static constexpr std::chrono::milliseconds kPollSlice{100};
    using OnElement = std::function<void(const EvdevElement&)>;

    EvdevElementReader() = default;
    ~EvdevElementReader();
    EvdevElementReader(const EvdevElementReader&) = delete;
    EvdevElementReader& operator=(const EvdevElementReader&) = delete;

    // False when no evdev node of the device can be opened (not a keyboard or mouse, or not readable).
    bool start(const HidrawDevices& devices, std::uint16_t vendorId, std::uint16_t productId, OnElement onElement);
    void stop();

private:
    void run(OnElement onElement);

    std::vector<int> fds;
    std::thread thread;
    std::atomic<bool> stopFlag{false};
};

// The set-1 scan code of an evdev key code; 0 when it has none.
int scanCodeFromEvdev(int evdevCode);

} // namespace talvo_native_tools::linux_hid
