/*
 * Declares the native-tools plugin: its eight channel names, the handlers the channels are bound
 * to, and the state that ties each event stream to a back-end component and its sink. Components
 * hold raw sink pointers while the plugin owns the sinks, so each sink map sits beside its
 * listener map under the same key.
 */
#pragma once

#include "backend.h"
#include "keyboard_listener.h"

#include "plugin_runtime/event_channel.h"
#include "plugin_runtime/method_channel.h"
#include "plugin_runtime/plugin_registrar.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace talvo_native_tools {

using plugin_runtime::EncodableValue;
using plugin_runtime::MethodCall;
using plugin_runtime::MethodResult;
using plugin_runtime::StreamHandlerError;

// The eight channels of the native tools, in the order they are created.
inline constexpr const char* kToolsChannel = "talvo_native_tools";
// Takes "autoPasteText" with a string "text" and an optional bool "via_clipboard".
inline constexpr const char* kAutopasteChannel = "talvo_native_tools/autopaste";
inline constexpr const char* kKeyboardEventChannel = "talvo_native_tools/keyboard_listener_event";
// Only "clearHotkeyListeners" is handled on this channel.
inline constexpr const char* kKeyboardMethodChannel = "talvo_native_tools/keyboard_listener_method";
inline constexpr const char* kHidEventChannel = "talvo_native_tools/usb_hid_event";
inline constexpr const char* kHidReportChannel = "talvo_native_tools/usb_hid_report";
inline constexpr const char* kHidConnectionChannel = "talvo_native_tools/usb_hid_connection";
// Takes "isDeviceConnected", "listDevices" and "sendData".
inline constexpr const char* kHidMethodChannel = "talvo_native_tools/usb_hid_method";

class TalvoNativeToolsPlugin : public plugin_runtime::Plugin {
public:
    // Opens the channels on the registrar, binds them to a new plugin and hands both to the host.
    static void RegisterWithRegistrar(std::unique_ptr<plugin_runtime::PluginRegistrar> registrar,
                                      std::shared_ptr<PlatformBackend> backend);

    explicit TalvoNativeToolsPlugin(std::shared_ptr<PlatformBackend> backend);
    ~TalvoNativeToolsPlugin() override;

    // Each handler answers notImplemented for method names it does not know.
    void handleToolsCall(const MethodCall& call, MethodResult result);
    void handleAutopasteCall(const MethodCall& call, MethodResult result);
    void handleKeyboardMethodCall(const MethodCall& call, MethodResult result);
    void handleHidMethodCall(const MethodCall& call, MethodResult result);

    // Listen and cancel return a StreamHandlerError only for bad arguments and nullopt otherwise.
    std::optional<StreamHandlerError> listenKeyboard(const EncodableValue& args, std::unique_ptr<EventSink> sink);
    std::optional<StreamHandlerError> cancelKeyboard(const EncodableValue& args);
    std::optional<StreamHandlerError> listenHid(const EncodableValue& args, std::unique_ptr<EventSink> sink);
    std::optional<StreamHandlerError> cancelHid(const EncodableValue& args);
    std::optional<StreamHandlerError> listenReports(const EncodableValue& args, std::unique_ptr<EventSink> sink);
    std::optional<StreamHandlerError> cancelReports(const EncodableValue& args);
    std::optional<StreamHandlerError> listenConnection(const EncodableValue& args, std::unique_ptr<EventSink> sink);
    std::optional<StreamHandlerError> cancelConnection(const EncodableValue& args);

private:
    void isDeviceConnected(const EncodableValue& args, MethodResult result);
    void sendData(const EncodableValue& args, MethodResult result);
    void clearKeyboard();

    // Declared first so that it outlives every component it made.
    std::shared_ptr<PlatformBackend> backend;

    // Built from a hook that the back end creates in the constructor; the hook is installed only
    // once keys are added.
    KeyboardListener keyboardListener;
    std::unique_ptr<EventSink> keyboardSink;
    // Keyed by deviceKey; each sink map uses the same keys as its listener map.
    std::map<std::string, std::unique_ptr<HidListener>> hidListeners;
    std::map<std::string, std::unique_ptr<EventSink>> hidListenerSinks;
    // Keyed by deviceKey plus ":report".
    std::map<std::string, std::unique_ptr<HidReportListener>> reportListeners;
    std::map<std::string, std::unique_ptr<EventSink>> reportSinks;
    // A single watcher made in the constructor is reused across every listen and cancel.
    std::unique_ptr<HidWatcher> deviceWatcher;
    std::unique_ptr<EventSink> connectionSink;
};

} // namespace talvo_native_tools
