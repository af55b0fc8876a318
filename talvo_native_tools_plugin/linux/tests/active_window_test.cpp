// The focused top-level window as the built plugin library reports it on "desktop_autopaste", on the test
// X display: with a window manager's _NET_ACTIVE_WINDOW and without one.
#include "plugin_host.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <dlfcn.h>

#include <cstdlib>

namespace talvo_native_tools::testing {
namespace {

using Register = void (*)(TalvoPluginRegistrarRef);

// Two top-level windows of the test's own, one with a child that can take the focus.
struct Desktop {
    Desktop() : display(XOpenDisplay(nullptr)) {
        root = DefaultRootWindow(display);
        first = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
        second = XCreateSimpleWindow(display, root, 120, 0, 100, 100, 0, 0, 0);
        field = XCreateSimpleWindow(display, second, 10, 10, 50, 20, 0, 0, 0);
        for (Window w : {first, second, field})
            XMapWindow(display, w);
        XSync(display, False);
    }
    ~Desktop() {
        XDeleteProperty(display, root, XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
        XDestroyWindow(display, first);
        XDestroyWindow(display, second);
        XCloseDisplay(display);
    }
    void focus(Window w) {
        XSetInputFocus(display, w, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    void announceActive(Window w) {
        const unsigned long value = w;
        XChangeProperty(display, root, XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(display, False);
    }
    Display* display;
    Window root, first, second, field;
};

TEST(ActiveWindow, ThePluginNamesTheFocusedTopLevelWindow) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    void* library = dlopen(TALVO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto services =
        reinterpret_cast<Register>(dlsym(library, "TalvoDesktopServicesPluginCApiRegisterWithRegistrar"));
    ASSERT_NE(services, nullptr);
    PluginHost host;
    services(host.registrar.handle());
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr);
    auto active = [&] { return host.call("desktop_autopaste", "activeWindow").value; };

    struct Case {
        const char* name;
        Window focus;
        Window announced; // None: no window manager
        Window expected;
    };
    for (const auto& c : std::vector<Case>{
             {"no window manager: the focused window", desktop.first, None, desktop.first},
             {"no window manager: a child's top level", desktop.field, None, desktop.second},
             {"the window manager's word wins", desktop.field, desktop.first, desktop.first},
         }) {
        SCOPED_TRACE(c.name);
        if (c.announced != None)
            desktop.announceActive(c.announced);
        desktop.focus(c.focus);
        EXPECT_EQ(active(), EncodableValue(static_cast<std::int64_t>(c.expected)));
    }
    host.registrar.destroyPlugins();
}

} // namespace
} // namespace talvo_native_tools::testing
