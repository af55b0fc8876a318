/*
 * Serves the hotkey event stream and the paste method channel. One desktop keyboard hook is
 * created with the plugin, installed when the stream is listened to, and removed on cancel or
 * destruction. Its strokes are filtered to the hotkey table, and strokes injected by the
 * auto-paste are dropped; the rest become "down", "repeat" or "up" events, tracked through the set
 * of held keys. Paste calls check for a string "text" argument and hand it to the back end's
 * AutoPaste, which answers later through the wrapped result.
 */
#include "desktop_services_plugin.h"

#include "arguments.h"

#include <array>
#include <utility>

namespace talvo_native_tools {

using plugin_runtime::EncodableMap;
using plugin_runtime::EncodableValue;
using plugin_runtime::EventChannel;
using plugin_runtime::MethodCall;
using plugin_runtime::MethodChannel;
using plugin_runtime::MethodResult;
using plugin_runtime::StreamHandler;
using plugin_runtime::StreamHandlerError;

bool isHotkeyTableKey(std::int32_t vk) {
    // Four contiguous ranges of 26, 10, 12 and 10 codes are checked first. With the 47 singles and
    // the 2 further codes below, they make up the 107 keys.
    if ((vk >= 0x41 && vk <= 0x5A) || (vk >= 0x30 && vk <= 0x39) || (vk >= 0x70 && vk <= 0x7B) ||
        (vk >= 0x60 && vk <= 0x69))
        return true;
    static constexpr std::array<std::int32_t, 47> singles{
        0x10, 0xA0, 0xA1, 0x11, 0xA2, 0xA3, 0x12, 0xA4, 0xA5, 0x5B, 0x5C, 0x0D, 0x1B, 0x08, 0x09, 0x20,
        0xBD, 0xBB, 0xDB, 0xDD, 0xDC, 0xBA, 0xDE, 0xC0, 0xBC, 0xBE, 0xBF, 0x14, 0x2C, 0x91, 0x13, 0x2D,
        0x24, 0x21, 0x2E, 0x23, 0x22, 0x27, 0x25, 0x28, 0x26, 0x90, 0x6F, 0x6A, 0x6D, 0x6B, 0x6E};
    static constexpr std::array<std::int32_t, 2> menuAndPower{0x5D, 0x5E};
    for (auto k : singles)
        if (k == vk) return true;
    for (auto k : menuAndPower)
        if (k == vk) return true;
    return false;
}

void DesktopServicesPlugin::RegisterWithRegistrar(std::unique_ptr<plugin_runtime::PluginRegistrar> registrar,
                                                  std::shared_ptr<PlatformBackend> backend) {
    auto& messenger = registrar->messenger();
    EventChannel hotkeys(messenger, kHotkeyEventsChannel);
    MethodChannel autopaste(messenger, kDesktopAutopasteChannel);
    auto plugin = std::make_unique<DesktopServicesPlugin>(std::move(backend));
    // The channel handlers keep only this raw pointer; ownership of the plugin passes to handOver
    // together with the registrar.
    auto* p = plugin.get();
    StreamHandler handler;
    handler.onListen = [p](const EncodableValue& args, std::unique_ptr<EventSink> sink) {
        return p->listenHotkeys(args, std::move(sink));
    };
    handler.onCancel = [p](const EncodableValue& args) { return p->cancelHotkeys(args); };
    hotkeys.setStreamHandler(std::move(handler));
    autopaste.setMethodCallHandler(
        [p](const MethodCall& call, MethodResult result) { p->handleAutopasteCall(call, std::move(result)); });
    plugin_runtime::PluginRegistrar::handOver(std::move(registrar), std::move(plugin));
}

DesktopServicesPlugin::DesktopServicesPlugin(std::shared_ptr<PlatformBackend> backend)
    : backend(std::move(backend)), hook(this->backend->createKeyboardHook()) {}

DesktopServicesPlugin::~DesktopServicesPlugin() {
    // The hook is removed before the sink is released, so no stroke can reach a destroyed sink.
    stopHook();
    hotkeySink.reset();
}

void DesktopServicesPlugin::handleAutopasteCall(const MethodCall& call, MethodResult result) {
    if (call.method == "activeWindow")
        return result.success(EncodableValue(backend->activeWindow()));
    const bool typing = call.method == "pasteIntoCursor";
    // Any method other than the three names handled here is not implemented.
    if (!typing && call.method != "pasteIntoCursorViaClipboard") {
        result.notImplemented();
        return;
    }
    const auto* args = asMap(call.arguments);
    // Arguments must be a map holding a string "text"; any other shape ends in BAD_ARGS before the
    // back end is touched.
    if (!args) return result.error("BAD_ARGS", "Missing arguments", false);
    const auto* textValue = plugin_runtime::findValue(*args, "text");
    const auto* text = textValue ? textValue->getIf<std::string>() : nullptr;
    if (!text) return result.error("BAD_ARGS", "Missing text", false);
    auto& paste = backend->autoPaste();
    if (typing)
        paste.typeText(*text, answerPasteWith(std::move(result)));
    else
        paste.pasteViaClipboard(*text, answerPasteWith(std::move(result)));
}

std::optional<StreamHandlerError> DesktopServicesPlugin::listenHotkeys(const EncodableValue&,
                                                                      std::unique_ptr<EventSink> sink) {
    // A repeated listen first removes the running hook and forgets held keys, so the previous sink
    // is released only after its hook is gone.
    stopHook();
    hotkeySink = std::move(sink);
    // The flag is set whatever install answers, so a refused hook still gets uninstall on the next
    // stop.
    hookInstalled = true;
    hook->install([this](const KeyStroke& stroke) { onStroke(stroke); });
    return std::nullopt;
}

std::optional<StreamHandlerError> DesktopServicesPlugin::cancelHotkeys(const EncodableValue&) {
    stopHook();
    hotkeySink.reset();
    return std::nullopt;
}

void DesktopServicesPlugin::stopHook() {
    if (hookInstalled) hook->uninstall();
    hookInstalled = false;
    // Held keys are cleared because up strokes missed while the hook is out would otherwise turn
    // the next press into "repeat".
    heldKeys.clear();
}

void DesktopServicesPlugin::onStroke(const KeyStroke& stroke) {
    // Injected strokes, strokes after cancel and keys outside the table are dropped before they
    // touch heldKeys.
    if (stroke.injectedByTalvo || !hotkeySink || !isHotkeyTableKey(stroke.virtualKey)) return;
    const char* type = "up";
    if (stroke.down)
        type = heldKeys.insert(stroke.virtualKey).second ? "down" : "repeat";
    else
        heldKeys.erase(stroke.virtualKey);
    hotkeySink->success(EncodableMap{{"key", stroke.virtualKey}, {"type", type}});
}

} // namespace talvo_native_tools
