#pragma once

#include "backend.h"

#include <cstdint>
#include <map>
#include <memory>

namespace talvo_native_tools {

// Reports presses and releases of registered virtual keys, desktop-wide, as {"keyCode", "status"} maps.
// The hook is installed by the first AddKey and removed by Clear; it never blocks a stroke.
class KeyboardListener {
public:
    explicit KeyboardListener(std::unique_ptr<KeyboardHook> hook);
    ~KeyboardListener();
    KeyboardListener(const KeyboardListener&) = delete;
    KeyboardListener& operator=(const KeyboardListener&) = delete;

    void AddKey(std::int32_t keyCode, EventSink* sink);
    void Clear();

    bool hookInstalled() const { return installed; }
    std::size_t keyCount() const { return registeredKeys.size(); }

private:
    void onStroke(const KeyStroke& stroke);

    std::map<std::int32_t, EventSink*> registeredKeys;
    bool installed = false;
    std::unique_ptr<KeyboardHook> hook;
};

} // namespace talvo_native_tools
