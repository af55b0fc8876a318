#include "hidraw/hidraw_watcher.h"

#include "log_line.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace talvo_native_tools::linux_hid {

HidrawWatcher::HidrawWatcher(std::filesystem::path deviceRoot) : root(std::move(deviceRoot)) {}

HidrawWatcher::~HidrawWatcher() { stop(); }

bool HidrawWatcher::start(OnChange onChange) {
    stop();
    inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (inotifyFd < 0 || wakeFd < 0 ||
        inotify_add_watch(inotifyFd, root.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        logLine("talvo_native_tools: cannot watch " + root.string() + " for HID devices");
        stop();
        return false;
    }
    thread = std::thread(&HidrawWatcher::run, this, std::move(onChange));
    return true;
}

void HidrawWatcher::stop() {
    if (thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(wakeFd, &one, sizeof(one));
        thread.join();
    }
    if (inotifyFd >= 0) close(inotifyFd);
    if (wakeFd >= 0) close(wakeFd);
    inotifyFd = wakeFd = -1;
}

void HidrawWatcher::run(OnChange onChange) {
    alignas(inotify_event) char buffer[4096];
    pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        bool hidraw = false;
        ssize_t got = 0;
        while ((got = read(inotifyFd, buffer, sizeof(buffer))) > 0) {
            for (ssize_t offset = 0; offset < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && std::strncmp(event->name, "hidraw", 6) == 0) hidraw = true;
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (hidraw) onChange();
    }
}

} // namespace talvo_native_tools::linux_hid
