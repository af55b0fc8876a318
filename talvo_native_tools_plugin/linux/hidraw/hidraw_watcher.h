#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace talvo_native_tools::linux_hid {

// Notices hidraw nodes appearing in or leaving the device directory (inotify), on a thread of its own.
class HidrawWatcher {
public:
    // Called on the watcher thread after one or more nodes came or went.
    using OnChange = std::function<void()>;

    explicit HidrawWatcher(std::filesystem::path deviceRoot = "/dev");
    ~HidrawWatcher();
    HidrawWatcher(const HidrawWatcher&) = delete;
    HidrawWatcher& operator=(const HidrawWatcher&) = delete;

    bool start(OnChange onChange);
    // Returns once the thread has ended; no onChange call runs after it.
    void stop();

private:
    void run(OnChange onChange);

    std::filesystem::path root;
    int inotifyFd = -1;
    int wakeFd = -1;
    std::thread thread;
};

} // namespace talvo_native_tools::linux_hid
