// Watches the display from outside for the start-up benchmark (run.sh), so that the measured program
// needs no hook of its own:
//   talvo_screen_watch clear                      paints the root window in a colour no screen of ours
//                                                 uses; run before each start, while nothing is mapped
//   talvo_screen_watch window <pid>               waits until a window of that process is mapped and
//                                                 drawn; prints "drawn <ms since the epoch> x y w h"
//   talvo_screen_watch rect <x> <y> <w> <h>       waits until that part of the screen is drawn; prints
//                                                 "drawn <ms since the epoch>"
//   talvo_screen_watch since <pid> <rect file>    follows the windows of that process from their mapping
//                                                 on and keeps when each 16x16 tile of them last changed;
//                                                 once "x y w h" is in the file, waits until that part is
//                                                 drawn and prints "drawn <ms since the epoch>": the
//                                                 moment since which every tile over it looks as it does
//                                                 now. A control found late (through the accessibility
//                                                 tree) is thus dated by its pixels, not by its finding.
// "Drawn": nine in ten pixels no longer show the root's colour. A mapped window that has not painted yet
// shows what lay below it (Qt leaves its windows without a background), so this is its first frame.
// Gives up after 120 s (exit status 1).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Magenta: no theme of ours paints it, and Xvfb's 24-bit visual shows it exactly.
constexpr unsigned long kRootColour = 0xff00ff;
constexpr auto kGiveUp = std::chrono::seconds(120);
constexpr auto kPollEvery = std::chrono::milliseconds(2);

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

bool drawn(Display* display, const Rect& rect) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.w),
                  static_cast<unsigned>(rect.h), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    long root = 0;
    for (int y = 0; y < rect.h; ++y) {
        for (int x = 0; x < rect.w; ++x) {
            root += (XGetPixel(image, x, y) & 0xffffff) == kRootColour ? 1 : 0;
        }
    }
    XDestroyImage(image);
    return root * 10 < static_cast<long>(rect.w) * rect.h;
}

std::optional<long> pidOf(Display* display, Window window) {
    static const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<long> pid;
    if (type == XA_CARDINAL && format == 32 && items == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    XFree(data);
    return pid;
}

// The screen rectangle of a mapped top-level window of the process (no window manager: the top-levels
// are the root's children).
std::optional<Rect> windowOf(Display* display, long pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<Rect> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width > 1 && attributes.height > 1 && pidOf(display, children[i]) == pid) {
            found = Rect{attributes.x, attributes.y, attributes.width, attributes.height};
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

template <typename Predicate> bool pollUntil(Predicate predicate) {
    const auto end = std::chrono::steady_clock::now() + kGiveUp;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(kPollEvery);
    }
    return true;
}

// Xvfb's 24-bit visual comes as 32 bits a pixel: read straight, XGetPixel per pixel would make the
// watcher itself a load on the program it watches.
unsigned long pixel(const XImage* image, int x, int y) {
    if (image->bits_per_pixel == 32) {
        return *reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line + x * 4) &
               0xffffff;
    }
    return XGetPixel(const_cast<XImage*>(image), x, y) & 0xffffff;
}

// When each tile of the watched windows last changed, in screen coordinates.
class TileHistory {
public:
    static constexpr int kTile = 16;

    void sample(Display* display, const Rect& window) {
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), window.x, window.y,
                      static_cast<unsigned>(window.w), static_cast<unsigned>(window.h), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return;
        }
        const long long now = nowMs();
        for (int ty = window.y / kTile; ty * kTile < window.y + window.h; ++ty) {
            for (int tx = window.x / kTile; tx * kTile < window.x + window.w; ++tx) {
                std::uint64_t hash = 1469598103934665603ull;
                for (int y = std::max(ty * kTile, window.y);
                     y < std::min((ty + 1) * kTile, window.y + window.h); ++y) {
                    for (int x = std::max(tx * kTile, window.x);
                         x < std::min((tx + 1) * kTile, window.x + window.w); ++x) {
                        hash = (hash ^ pixel(image, x - window.x, y - window.y)) * 1099511628211ull;
                    }
                }
                auto& tile = tiles_[{tx, ty}];
                if (tile.since == 0 || tile.hash != hash) {
                    tile = {hash, now};
                }
            }
        }
        XDestroyImage(image);
    }

    // Since when every tile over the rectangle looks as it does now; a tile never seen counts as new.
    long long unchangedSince(const Rect& rect) const {
        long long since = 0;
        for (int ty = rect.y / kTile; ty * kTile < rect.y + rect.h; ++ty) {
            for (int tx = rect.x / kTile; tx * kTile < rect.x + rect.w; ++tx) {
                const auto tile = tiles_.find({tx, ty});
                since = std::max(since, tile == tiles_.end() ? nowMs() : tile->second.since);
            }
        }
        return since;
    }

private:
    struct Tile {
        std::uint64_t hash = 0;
        long long since = 0;
    };
    std::map<std::pair<int, int>, Tile> tiles_;
};

std::optional<Rect> rectIn(const char* path) {
    std::ifstream file(path);
    Rect rect;
    if (file >> rect.x >> rect.y >> rect.w >> rect.h && rect.w > 0 && rect.h > 0) {
        return rect;
    }
    return std::nullopt;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: talvo_screen_watch clear | window <pid> | rect <x> <y> <w> <h> | since <pid> <rect file>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const char* command = argc > 1 ? argv[1] : "";
    int status = 0;
    if (std::strcmp(command, "clear") == 0 && argc == 2) {
        XSetWindowBackground(display, DefaultRootWindow(display), kRootColour);
        XClearWindow(display, DefaultRootWindow(display));
        XSync(display, False);
    } else if (std::strcmp(command, "window") == 0 && argc == 3) {
        const long pid = std::atol(argv[2]);
        std::optional<Rect> rect;
        const bool ok = pollUntil([&] {
            rect = windowOf(display, pid);
            return rect && drawn(display, *rect);
        });
        if (ok) {
            std::printf("drawn %lld %d %d %d %d\n", nowMs(), rect->x, rect->y, rect->w, rect->h);
        }
        status = ok ? 0 : 1;
    } else if (std::strcmp(command, "rect") == 0 && argc == 6) {
        const Rect rect{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        if (rect.w <= 0 || rect.h <= 0) {
            return usage();
        }
        const bool ok = pollUntil([&] { return drawn(display, rect); });
        if (ok) {
            std::printf("drawn %lld\n", nowMs());
        }
        status = ok ? 0 : 1;
    } else if (std::strcmp(command, "since") == 0 && argc == 4) {
        const long pid = std::atol(argv[2]);
        TileHistory history;
        std::optional<Rect> control;
        const bool ok = pollUntil([&] {
            if (const auto window = windowOf(display, pid)) {
                history.sample(display, *window);
            }
            if (!control) {
                control = rectIn(argv[3]);
            }
            return control && drawn(display, *control);
        });
        if (ok) {
            std::printf("drawn %lld\n", history.unchangedSince(*control));
        }
        status = ok ? 0 : 1;
    } else {
        status = usage();
    }
    XCloseDisplay(display);
    return status;
}
