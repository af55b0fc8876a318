#include "x11/x_raw_key_listener.h"

#include "log_line.h"
#include "plugin_runtime/evdev_virtual_keys.h"
#include "x11/x_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace talvo_native_tools::linux_x11 {
namespace {

// X keycodes are evdev codes shifted by 8 on servers using the evdev keycodes.
constexpr int kEvdevOffset = 8;

bool selectRawKeys(Display* display) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        logLine("talvo_native_tools: the X server has no XInput extension; global keys are not available");
        return false;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success) {
        logLine("talvo_native_tools: the X server lacks XInput 2.2; global keys are not available");
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    return true;
}

} // namespace

XRawKeyListener::XRawKeyListener(std::string displayName) : displayName(std::move(displayName)) {}

XRawKeyListener::~XRawKeyListener() { stop(); }

bool XRawKeyListener::start(OnKey onKey) {
    stop();
    DisplayPtr display = openDisplay(displayName, "global keys");
    if (!display) return false;
    if (!keycodesAreEvdev(display.get())) {
        logLine("talvo_native_tools: the X server's keycodes are not evdev codes; global keys are not available");
        return false;
    }
    if (!selectRawKeys(display.get())) return false;
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) return false;
    thread = std::thread(&XRawKeyListener::run, this, display.release(), std::move(onKey));
    return true;
}

void XRawKeyListener::stop() {
    if (thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(wakeFd, &one, sizeof(one));
        thread.join();
    }
    if (wakeFd >= 0) {
        close(wakeFd);
        wakeFd = -1;
    }
}

void XRawKeyListener::run(Display* rawDisplay, OnKey onKey) {
    DisplayPtr display(rawDisplay);
    int opcode = 0, event = 0, error = 0;
    XQueryExtension(display.get(), "XInputExtension", &opcode, &event, &error);
    std::set<int> held;
    pollfd fds[2] = {{ConnectionNumber(display.get()), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        while (XPending(display.get()) > 0) {
            XEvent xevent;
            XNextEvent(display.get(), &xevent);
            XGenericEventCookie* cookie = &xevent.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode ||
                !XGetEventData(display.get(), cookie)) {
                continue;
            }
            if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
                const int evdev = raw->detail - kEvdevOffset;
                const bool down = cookie->evtype == XI_RawKeyPress;
                // A press of a held key (a second keyboard) or a release of a free one changes nothing.
                const bool changed = down ? held.insert(evdev).second : held.erase(evdev) > 0;
                if (changed) onKey(RawKeyEvent{plugin_runtime::virtualKeyFromEvdev(evdev), evdev, down});
            }
            XFreeEventData(display.get(), cookie);
        }
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            logLine("talvo_native_tools: the X connection of the key listener closed");
            return;
        }
    }
}

} // namespace talvo_native_tools::linux_x11
