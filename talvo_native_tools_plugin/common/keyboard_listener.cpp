/*
 * Maps virtual keys to sinks and installs the shared hook at most once until Clear. Each stroke on
 * a registered key is sent to that key's sink as a down or up status.
 */
#include "keyboard_listener.h"

namespace talvo_native_tools {

using plugin_runtime::EncodableMap;

KeyboardListener::KeyboardListener(std::unique_ptr<KeyboardHook> hook) : hook(std::move(hook)) {}

KeyboardListener::~KeyboardListener() { Clear(); }

void KeyboardListener::AddKey(std::int32_t keyCode, EventSink* sink) {
    // Adding the same key again replaces its sink.
    registeredKeys[keyCode] = sink;
    if (installed) return;
    // A refused hook is not retried until the next Clear: the listener stays "installed" without strokes.
    installed = true;
    if (hook) hook->install([this](const KeyStroke& stroke) { onStroke(stroke); });
}

void KeyboardListener::Clear() {
    registeredKeys.clear();
    if (!installed) return;
    if (hook) hook->uninstall();
    installed = false;
}

void KeyboardListener::onStroke(const KeyStroke& stroke) {
    auto it = registeredKeys.find(stroke.virtualKey);
    // Unregistered keys and keys registered with a null sink are ignored.
    if (it == registeredKeys.end() || !it->second) return;
    it->second->success(EncodableMap{{"keyCode", stroke.virtualKey}, {"status", stroke.down ? "down" : "up"}});
}

} // namespace talvo_native_tools
