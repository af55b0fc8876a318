/*
 * Implements the eight native-tools channels on top of a PlatformBackend. Method calls are checked
 * for argument shape; a failed check answers BAD_ARGS, and otherwise the call goes straight to the
 * back end. Each event stream's sink is owned by the plugin while a back-end component holds its
 * raw pointer. Every listen stops any component already running under the same key before its sink
 * is replaced, and every cancel stops the component before releasing the sink. HID streams are
 * keyed per device by deviceKey, and report streams add ":report".
 */
#include "talvo_native_tools_plugin.h"

#include "arguments.h"

#include <utility>
#include <vector>

namespace talvo_native_tools {

using plugin_runtime::ByteArray;
using plugin_runtime::EncodableList;
using plugin_runtime::EncodableMap;
using plugin_runtime::EventChannel;
using plugin_runtime::MethodChannel;
using plugin_runtime::StreamHandler;

namespace {

constexpr const char* kBadArgs = "BAD_ARGS";

StreamHandlerError badArgs(const char* message) { return StreamHandlerError{kBadArgs, message, false}; }

void answerBadArgs(MethodResult& result, const char* message) { result.error(kBadArgs, message, false); }

// The device named by a stream's arguments, or the argument error of that stream.
struct StreamDevice {
    // streamDevice sets exactly one of these two.
    std::optional<DeviceId> device;
    std::optional<StreamHandlerError> error;
};

// A non-map argument gives "Missing args"; when int32At yields nothing for either id, the error is
// "Missing vendorId/productId".
StreamDevice streamDevice(const EncodableValue& args) {
    const auto* map = asMap(args);
    if (!map) return {std::nullopt, badArgs("Missing args")};
    auto vendor = int32At(*map, "vendorId");
    auto product = int32At(*map, "productId");
    if (!vendor || !product) return {std::nullopt, badArgs("Missing vendorId/productId")};
    return {DeviceId{low16(*vendor), low16(*product)}, std::nullopt};
}

// Routes every call on the channel to the given member function of the plugin, with the result
// moved in.
template <typename Plugin, typename Method> void bindMethods(MethodChannel& channel, Plugin* plugin, Method method) {
    channel.setMethodCallHandler(
        [plugin, method](const MethodCall& call, MethodResult result) { (plugin->*method)(call, std::move(result)); });
}

template <typename Plugin, typename Listen, typename Cancel>
void bindStream(EventChannel& channel, Plugin* plugin, Listen listen, Cancel cancel) {
    StreamHandler handler;
    // Listen and cancel are bound the same way, and whatever error they return goes back to the
    // channel.
    handler.onListen = [plugin, listen](const EncodableValue& args, std::unique_ptr<EventSink> sink) {
        return (plugin->*listen)(args, std::move(sink));
    };
    handler.onCancel = [plugin, cancel](const EncodableValue& args) { return (plugin->*cancel)(args); };
    channel.setStreamHandler(std::move(handler));
}

} // namespace

void TalvoNativeToolsPlugin::RegisterWithRegistrar(std::unique_ptr<plugin_runtime::PluginRegistrar> registrar,
                                                   std::shared_ptr<PlatformBackend> backend) {
    auto& messenger = registrar->messenger();
    // The channels are opened in the order the header lists them.
    MethodChannel tools(messenger, kToolsChannel);
    MethodChannel autopaste(messenger, kAutopasteChannel);
    EventChannel keyboardEvents(messenger, kKeyboardEventChannel);
    MethodChannel keyboardMethods(messenger, kKeyboardMethodChannel);
    EventChannel hidEvents(messenger, kHidEventChannel);
    EventChannel hidReports(messenger, kHidReportChannel);
    EventChannel hidConnection(messenger, kHidConnectionChannel);
    MethodChannel hidMethods(messenger, kHidMethodChannel);

    auto plugin = std::make_unique<TalvoNativeToolsPlugin>(std::move(backend));
    // Handlers capture this raw pointer; the plugin object itself goes to handOver with the
    // registrar.
    auto* p = plugin.get();
    using P = TalvoNativeToolsPlugin;
    bindMethods(tools, p, &P::handleToolsCall);
    bindMethods(autopaste, p, &P::handleAutopasteCall);
    bindMethods(keyboardMethods, p, &P::handleKeyboardMethodCall);
    bindMethods(hidMethods, p, &P::handleHidMethodCall);
    bindStream(keyboardEvents, p, &P::listenKeyboard, &P::cancelKeyboard);
    bindStream(hidEvents, p, &P::listenHid, &P::cancelHid);
    bindStream(hidReports, p, &P::listenReports, &P::cancelReports);
    bindStream(hidConnection, p, &P::listenConnection, &P::cancelConnection);

    plugin_runtime::PluginRegistrar::handOver(std::move(registrar), std::move(plugin));
}

TalvoNativeToolsPlugin::TalvoNativeToolsPlugin(std::shared_ptr<PlatformBackend> backend)
    : backend(std::move(backend)),
      keyboardListener(this->backend->createKeyboardHook()),
      deviceWatcher(this->backend->hid().createWatcher()) {}

// No component may ever hold a released sink: each one is stopped before its sink goes.
TalvoNativeToolsPlugin::~TalvoNativeToolsPlugin() {
    // Each component is stopped before its sinks are released: the watcher first, then report
    // listeners, element listeners and finally the keyboard.
    deviceWatcher->stop();
    connectionSink.reset();
    for (auto& [key, listener] : reportListeners) listener->stop();
    reportListeners.clear();
    reportSinks.clear();
    for (auto& [key, listener] : hidListeners) listener->stop();
    hidListeners.clear();
    hidListenerSinks.clear();
    keyboardListener.Clear();
    keyboardSink.reset();
}

void TalvoNativeToolsPlugin::handleToolsCall(const MethodCall& call, MethodResult result) {
    if (call.method == "getPlatformVersion") {
        result.success(backend->platformVersion());
        return;
    }
    result.notImplemented();
}

void TalvoNativeToolsPlugin::handleAutopasteCall(const MethodCall& call, MethodResult result) {
    if (call.method != "autoPasteText") {
        result.notImplemented();
        return;
    }
    const auto* args = asMap(call.arguments);
    if (!args) return answerBadArgs(result, "Missing arguments");
    const auto* textValue = plugin_runtime::findValue(*args, "text");
    const auto* text = textValue ? textValue->getIf<std::string>() : nullptr;
    if (!text) return answerBadArgs(result, "Missing text");
    const auto* via = plugin_runtime::findValue(*args, "via_clipboard");
    // Only a present bool equal to true selects the clipboard; a missing key, false or a value of
    // another type all mean typing.
    const bool viaClipboard = via && via->is<bool>() && *via->getIf<bool>();
    auto& paste = backend->autoPaste();
    if (viaClipboard)
        paste.pasteViaClipboard(*text, answerPasteWith(std::move(result)));
    else
        paste.typeText(*text, answerPasteWith(std::move(result)));
}

void TalvoNativeToolsPlugin::handleKeyboardMethodCall(const MethodCall& call, MethodResult result) {
    if (call.method != "clearHotkeyListeners") {
        result.notImplemented();
        return;
    }
    // Removes the hook and every registered key, then releases the keyboard sink, the same as a
    // stream cancel.
    clearKeyboard();
    result.success();
}

void TalvoNativeToolsPlugin::handleHidMethodCall(const MethodCall& call, MethodResult result) {
    if (call.method == "isDeviceConnected") return isDeviceConnected(call.arguments, std::move(result));
    // listDevices reads no arguments and answers at once with the back end's list.
    if (call.method == "listDevices") return result.success(deviceListValue(backend->hid().listDevices()));
    if (call.method == "sendData") return sendData(call.arguments, std::move(result));
    result.notImplemented();
}

void TalvoNativeToolsPlugin::isDeviceConnected(const EncodableValue& args, MethodResult result) {
    const auto* map = asMap(args);
    if (!map) return answerBadArgs(result, "Missing args");
    const auto* vendor = plugin_runtime::findValue(*map, "vendorId");
    const auto* product = plugin_runtime::findValue(*map, "productId");
    if (!vendor || !product) return answerBadArgs(result, "Missing vendorId/productId");
    // Unlike the stream handlers, this checks the id types explicitly and gives non-integers a
    // message of their own.
    if (!vendor->is<std::int32_t>() || !product->is<std::int32_t>())
        return answerBadArgs(result, "vendorId/productId must be integers");
    DeviceId device{low16(*vendor->getIf<std::int32_t>()), low16(*product->getIf<std::int32_t>())};
    result.success(backend->hid().isDeviceConnected(device));
}

void TalvoNativeToolsPlugin::sendData(const EncodableValue& args, MethodResult result) {
    const auto* map = asMap(args);
    if (!map) return answerBadArgs(result, "Missing args");
    const auto* vendor = plugin_runtime::findValue(*map, "vendorId");
    const auto* product = plugin_runtime::findValue(*map, "productId");
    const auto* data = plugin_runtime::findValue(*map, "data");
    if (!vendor || !product || !data) return answerBadArgs(result, "Missing vendorId/productId/data");
    if (!vendor->is<std::int32_t>() || !product->is<std::int32_t>() ||
        !(data->is<ByteArray>() || data->is<EncodableList>()))
        return answerBadArgs(result, "Invalid argument types");
    std::vector<std::uint8_t> bytes;
    // A byte array is copied as it is.
    if (const auto* raw = data->getIf<ByteArray>()) {
        bytes = *raw;
    } else {
        // From a list, only int32 elements are kept, each masked to its low byte, so 300 becomes
        // 44 and -1 becomes 255. Other elements are skipped without an error.
        for (const auto& element : *data->getIf<EncodableList>())
            if (const auto* i = element.getIf<std::int32_t>()) bytes.push_back(static_cast<std::uint8_t>(*i & 0xFF));
    }
    DeviceId device{low16(*vendor->getIf<std::int32_t>()), low16(*product->getIf<std::int32_t>())};
    // Answers whatever sendOutputReport returns; an empty byte vector is passed on as well.
    result.success(backend->hid().sendOutputReport(device, bytes));
}

void TalvoNativeToolsPlugin::clearKeyboard() {
    // The hook and keys go before the sink, since the registered keys point at it.
    keyboardListener.Clear();
    keyboardSink.reset();
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::listenKeyboard(const EncodableValue& args,
                                                                        std::unique_ptr<EventSink> sink) {
    const auto* map = asMap(args);
    if (!map) return badArgs("Missing args");
    const auto* keyCodes = plugin_runtime::findValue(*map, "keyCodes");
    const auto* list = keyCodes ? keyCodes->getIf<EncodableList>() : nullptr;
    if (!list) return badArgs("Missing keyCodes");
    // Every code in the list is registered against the same sink. Non-integer elements are
    // skipped, and an empty list registers nothing.
    for (const auto& element : *list)
        if (const auto* code = element.getIf<std::int32_t>()) keyboardListener.AddKey(*code, sink.get());
    // The pointers handed to AddKey stay valid, because moving the unique_ptr keeps the same sink
    // object.
    keyboardSink = std::move(sink);
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::cancelKeyboard(const EncodableValue&) {
    clearKeyboard();
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::listenHid(const EncodableValue& args,
                                                                   std::unique_ptr<EventSink> sink) {
    auto parsed = streamDevice(args);
    if (parsed.error) return parsed.error;
    // One listener per device, keyed "vendor:product", for example "2321:3100".
    const std::string key = deviceKey(*parsed.device);
    if (auto old = hidListeners.find(key); old != hidListeners.end()) {
        // A repeated listen on the same device stops the old listener before its sink is
        // overwritten below.
        old->second->stop();
        hidListeners.erase(old);
    }
    auto listener = backend->hid().createListener();
    // The listener starts before it and its sink are stored; the raw pointer stays valid after the
    // sink moves into the map.
    listener->start(*parsed.device, sink.get());
    hidListeners[key] = std::move(listener);
    hidListenerSinks[key] = std::move(sink);
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::cancelHid(const EncodableValue& args) {
    auto parsed = streamDevice(args);
    if (parsed.error) return parsed.error;
    const std::string key = deviceKey(*parsed.device);
    // Cancelling a device with no listener does nothing to the listeners, and the sink entry is
    // erased either way.
    if (auto it = hidListeners.find(key); it != hidListeners.end()) {
        it->second->stop();
        hidListeners.erase(it);
    }
    hidListenerSinks.erase(key);
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::listenReports(const EncodableValue& args,
                                                                       std::unique_ptr<EventSink> sink) {
    auto parsed = streamDevice(args);
    if (parsed.error) return parsed.error;
    // The suffix keeps report keys apart from element keys, for example "2321:3100:report".
    const std::string key = deviceKey(*parsed.device) + ":report";
    if (auto old = reportListeners.find(key); old != reportListeners.end()) {
        old->second->stop();
        reportListeners.erase(old);
    }
    auto listener = backend->hid().createReportListener();
    listener->start(*parsed.device, sink.get());
    reportListeners[key] = std::move(listener);
    reportSinks[key] = std::move(sink);
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::cancelReports(const EncodableValue& args) {
    auto parsed = streamDevice(args);
    if (parsed.error) return parsed.error;
    const std::string key = deviceKey(*parsed.device) + ":report";
    if (auto it = reportListeners.find(key); it != reportListeners.end()) {
        // Stopped before its sink entry is erased below.
        it->second->stop();
        reportListeners.erase(it);
    }
    reportSinks.erase(key);
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::listenConnection(const EncodableValue&,
                                                                          std::unique_ptr<EventSink> sink) {
    // The watcher's start passes through its stop, so the old sink is no longer referenced once replaced.
    deviceWatcher->start(sink.get());
    // This assignment releases the previous connection sink, which the restarted watcher no longer
    // refers to.
    connectionSink = std::move(sink);
    return std::nullopt;
}

std::optional<StreamHandlerError> TalvoNativeToolsPlugin::cancelConnection(const EncodableValue&) {
    // Stopped first so that the watcher sends nothing to the sink released next.
    deviceWatcher->stop();
    connectionSink.reset();
    return std::nullopt;
}

} // namespace talvo_native_tools
