#pragma once

#include "backend.h"

#include "plugin_runtime/event_channel.h"
#include "plugin_runtime/method_channel.h"
#include "plugin_runtime/plugin_registrar.h"

#include <memory>
#include <optional>
#include <set>

namespace talvo_native_tools {

inline constexpr const char* kHotkeyEventsChannel = "hotkey_api/events";
inline constexpr const char* kDesktopAutopasteChannel = "desktop_autopaste";

// True for the virtual keys the application's hotkey table knows (107 keys).
bool isHotkeyTableKey(std::int32_t virtualKey);

// The two native services the application needs besides the native tools: global key events for the
// dictation hotkey and paste-into-cursor. Strokes that our own auto-paste injected never reach the
// hotkey stream, so dictated text cannot trigger the hotkey.
class DesktopServicesPlugin : public plugin_runtime::Plugin {
public:
    static void RegisterWithRegistrar(std::unique_ptr<plugin_runtime::PluginRegistrar> registrar,
                                      std::shared_ptr<PlatformBackend> backend);

    explicit DesktopServicesPlugin(std::shared_ptr<PlatformBackend> backend);
    ~DesktopServicesPlugin() override;

    void handleAutopasteCall(const plugin_runtime::MethodCall& call, plugin_runtime::MethodResult result);
    std::optional<plugin_runtime::StreamHandlerError> listenHotkeys(const plugin_runtime::EncodableValue& args,
                                                                    std::unique_ptr<EventSink> sink);
    std::optional<plugin_runtime::StreamHandlerError> cancelHotkeys(const plugin_runtime::EncodableValue& args);

private:
    void onStroke(const KeyStroke& stroke);
    void stopHook();

    std::shared_ptr<PlatformBackend> backend;
    std::unique_ptr<KeyboardHook> hook;
    bool hookInstalled = false;
    std::set<std::int32_t> heldKeys;
    std::unique_ptr<EventSink> hotkeySink;
};

} // namespace talvo_native_tools
