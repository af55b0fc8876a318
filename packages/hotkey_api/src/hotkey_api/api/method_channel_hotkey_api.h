#pragma once

#include "hotkey_api/api/hotkey_api_platform.h"

#include "plugin_runtime/binary_messenger.h"

namespace talvo {

inline constexpr const char* kHotkeyEventsChannel = "hotkey_api/events";

// Global key events from the native "hotkey_api/events" event channel, listened to without arguments.
class MethodChannelHotkeyApi : public HotkeyApiPlatform {
public:
    // The messenger must outlive this object (the plugin host's lives for the process).
    explicit MethodChannelHotkeyApi(plugin_runtime::BinaryMessenger& messenger);
    orvel::Subscription streamHotkeyEvents(OnEvent onEvent, OnError onError) override;

private:
    plugin_runtime::BinaryMessenger& messenger;
};

} // namespace talvo
