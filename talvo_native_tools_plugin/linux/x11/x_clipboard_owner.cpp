/*
 * Owns the X CLIPBOARD selection through its own connection and a 1x1 window, and serves the owned
 * text from a background thread. That thread's loop answers selection requests and runs tasks
 * posted through runOnThread, which is how other threads reach the connection; an eventfd wakes
 * its poll. The mutex guards owning, text, fetchedByFocus, focusClient, tasks and stopping. The
 * condition variable lets waitForFocusedFetch learn when the focused window's client has taken the
 * text. own and currentText call start() first, and release does nothing until the thread runs.
 */
#include "x11/x_clipboard_owner.h"

#include "log_line.h"
#include "x11/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <future>

namespace talvo_native_tools::linux_x11 {
namespace {

struct Atoms {
    Atom clipboard, targets, utf8, text, textPlainUtf8, property;
};

Atoms atoms(Display* display) {
    return {XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "TARGETS", False),
            XInternAtom(display, "UTF8_STRING", False), XInternAtom(display, "TEXT", False),
            XInternAtom(display, "text/plain;charset=utf-8", False),
            XInternAtom(display, "TALVO_CLIPBOARD", False)};
}

// Every window of one client shares the bits outside the server's resource-id mask. Xlib keeps that mask
// private; the connection setup of a short-lived XCB connection tells it.
unsigned long clientBitsMask(const std::string& displayName) {
    xcb_connection_t* connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    unsigned long mask = 0;
    // For a resource_id_mask of 0x001FFFFF, the complement cut to 32 bits is 0xFFE00000, so window
    // 0x04A00007 maps to client 0x04A00000. A failed connection gives mask 0, which maps every
    // focus to client 0.
    if (!xcb_connection_has_error(connection)) mask = ~static_cast<unsigned long>(xcb_get_setup(connection)->resource_id_mask);
    xcb_disconnect(connection);
    return mask & 0xFFFFFFFFUL;
}

} // namespace

XClipboardOwner::XClipboardOwner(std::string displayName) : displayName(std::move(displayName)) {}

XClipboardOwner::~XClipboardOwner() {
    if (thread.joinable()) {
        {
            std::lock_guard lock(mutex);
            // run() reads stopping under this mutex after it drains events, so setting it and then
            // waking the poll ends the thread at its next pass.
            stopping = true;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(wakeFd, &one, sizeof(one));
        thread.join();
    }
    // The connection is closed only after the join, since the thread uses it until run() returns.
    if (display) DisplayCloser()(display);
    if (wakeFd >= 0) close(wakeFd);
}

bool XClipboardOwner::start() {
    if (thread.joinable()) return true;
    if (!display) {
        DisplayPtr opened = openDisplay(displayName, "the clipboard");
        if (!opened) return false;
        // Keeping the raw pointer leaves the closing to the destructor. A connection opened before
        // a later failure is reused on the next start().
        display = opened.release();
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        clientMask = clientBitsMask(displayName);
        // The sync makes the window exist on the server before it is named as selection owner or
        // requestor.
        XSync(display, False);
    }
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) return false;
    thread = std::thread(&XClipboardOwner::run, this);
    return true;
}

void XClipboardOwner::runOnThread(std::function<void()> task) {
    std::promise<void> done;
    auto finished = done.get_future();
    {
        std::lock_guard lock(mutex);
        // The task and the promise are captured by reference. They stay valid because this call
        // waits on the future until the thread has run the lambda.
        tasks.push_back([&task, &done] {
            task();
            done.set_value();
        });
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd, &one, sizeof(one));
    finished.wait();
}

void XClipboardOwner::run() {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handleEvent(event);
        }
        std::deque<std::function<void()>> pending;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            pending.swap(tasks);
        }
        for (auto& task : pending) task();
        // A task may have pulled events into Xlib's queue, which poll on the socket would not
        // report, so the loop drains again before sleeping.
        if (!pending.empty()) continue;
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & (POLLHUP | POLLERR)) fds[0].fd = -1; // the server is gone: only tasks remain
        if (fds[1].revents) {
            std::uint64_t count = 0;
            // The read resets the non-blocking eventfd counter, so several writes wake the poll
            // only once.
            [[maybe_unused]] auto got = read(wakeFd, &count, sizeof(count));
        }
    }
}

void XClipboardOwner::handleEvent(XEvent& event) {
    const Atoms a = atoms(display);
    if (event.type == SelectionClear && event.xselectionclear.selection == a.clipboard) {
        std::lock_guard lock(mutex);
        owning = false;
        return;
    }
    if (event.type != SelectionRequest) return;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // A None property in the reply is a refusal. It stays None for targets that are not offered,
    // or when the clipboard is not owned.
    reply.property = None;
    // Obsolete clients pass no property: the target then names it.
    const Atom property = request.property == None ? request.target : request.property;

    std::unique_lock lock(mutex);
    if (request.selection == a.clipboard && owning) {
        if (request.target == a.targets) {
            const Atom offered[] = {a.targets, a.utf8, a.text, a.textPlainUtf8};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 4);
            reply.property = property;
        } else if (request.target == a.utf8 || request.target == a.text || request.target == a.textPlainUtf8) {
            // A TEXT request gets the bytes typed as UTF8_STRING; the other two targets keep their
            // own type.
            XChangeProperty(display, request.requestor, property, request.target == a.text ? a.utf8 : request.target,
                            8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
            reply.property = property;
            // A focusClient of 0 accepts any requestor. Otherwise only a window of the focused
            // window's client counts, so a fetch by another client does not end the wait.
            if (focusClient == 0 || (request.requestor & clientMask) == focusClient) {
                fetchedByFocus = true;
                changed.notify_all();
            }
        }
    }
    lock.unlock();
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

std::optional<std::string> XClipboardOwner::currentText(std::chrono::milliseconds timeout) {
    if (!start()) return std::nullopt;
    std::optional<std::string> result;
    runOnThread([&] { result = fetchOnThread(timeout); });
    return result;
}

std::optional<std::string> XClipboardOwner::fetchOnThread(std::chrono::milliseconds timeout) {
    const Atoms a = atoms(display);
    {
        std::lock_guard lock(mutex);
        // While we own the clipboard, our text is the answer, since a conversion would be
        // addressed to this very thread.
        if (owning) return text;
    }
    if (XGetSelectionOwner(display, a.clipboard) == None) return std::nullopt;
    // Deleting first keeps a value left by an earlier fetch from being read as the answer.
    XDeleteProperty(display, window, a.property);
    XConvertSelection(display, a.clipboard, a.utf8, a.property, window, CurrentTime);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify || event.xselection.requestor != window) {
                // Other events, including requests made to this owner, are still served while
                // waiting.
                handleEvent(event);
                continue;
            }
            if (event.xselection.property == None) return std::nullopt;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            std::optional<std::string> value;
            // The property is deleted as it is read. The length is in 32-bit units, so up to 64
            // MiB is asked for.
            if (XGetWindowProperty(display, window, a.property, 0, 0x1000000, True, AnyPropertyType, &type, &format,
                                   &count, &after, &data) == Success &&
                format == 8 && (type == a.utf8 || type == XA_STRING)) {
                value = std::string(reinterpret_cast<const char*>(data), count);
            }
            // Texts too large for one property (INCR transfers) are not kept.
            if (data) XFree(data);
            return value;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            logLine("talvo_native_tools: the clipboard owner did not answer; its text is not kept");
            return std::nullopt;
        }
        fd.revents = 0;
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

bool XClipboardOwner::own(const std::string& newText) {
    if (!start()) return false;
    bool owned = false;
    runOnThread([&] {
        ownOnThread(newText);
        std::lock_guard lock(mutex);
        owned = owning;
    });
    return owned;
}

void XClipboardOwner::ownOnThread(const std::string& newText) {
    const Atoms a = atoms(display);
    Window focus = None;
    int revert = 0;
    // The focus is read before the selection is taken, so focusClient names the window that had
    // the focus at this moment.
    XGetInputFocus(display, &focus, &revert);
    XSetSelectionOwner(display, a.clipboard, window, CurrentTime);
    // XSetSelectionOwner returns no reply, so asking for the owner shows whether the server took
    // it.
    const bool owner = XGetSelectionOwner(display, a.clipboard) == window;
    std::lock_guard lock(mutex);
    owning = owner;
    text = newText;
    // A fetch seen for earlier text must not end the wait for this one.
    fetchedByFocus = false;
    focusClient = (focus == None || focus == PointerRoot) ? 0 : (focus & clientMask);
}

void XClipboardOwner::release() {
    if (!thread.joinable()) return;
    runOnThread([this] {
        const Atoms a = atoms(display);
        {
            std::lock_guard lock(mutex);
            // There is nothing to give up if another client has since taken the clipboard or the
            // last own() failed.
            if (!owning) return;
            owning = false;
            text.clear();
        }
        XSetSelectionOwner(display, a.clipboard, None, CurrentTime);
        XFlush(display);
    });
}

bool XClipboardOwner::waitForFocusedFetch(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // Returns at once if the flag is already set, and false after the timeout. handleEvent sets
    // the flag and notifies on the owner thread.
    return changed.wait_for(lock, timeout, [this] { return fetchedByFocus; });
}

} // namespace talvo_native_tools::linux_x11
