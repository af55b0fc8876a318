/*
 * Adapts the native event channel to the platform interface. It listens on the hotkey events
 * channel with empty arguments, converts each value to a QVariant before passing it on, and hands
 * errors through unchanged.
 */
#include "hotkey_api/api/method_channel_hotkey_api.h"

#include "talvo_native_tools/plugin_host/channel_values.h"
#include "talvo_native_tools/plugin_host/event_channel_stream.h"

namespace talvo {

MethodChannelHotkeyApi::MethodChannelHotkeyApi(plugin_runtime::BinaryMessenger& messenger) : messenger(messenger) {}

orvel::Subscription MethodChannelHotkeyApi::streamHotkeyEvents(OnEvent onEvent, OnError onError) {
    return listenToEventChannel(
        messenger, kHotkeyEventsChannel, {},
        [onEvent](const plugin_runtime::EncodableValue& event) { onEvent(toQVariant(event)); }, std::move(onError));
}

} // namespace talvo
