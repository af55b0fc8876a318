/*
 * Asks the native side, over the desktop autopaste channel of a binary messenger, to paste text or
 * to name the focused window. Both paste methods share one coroutine: it sends the text as "text"
 * in a map and reads back a boolean. activeWindow sends no arguments and reduces the reply to an
 * optional number.
 */
#include "desktop_autopaste/desktop_autopaste.h"

#include "talvo_native_tools/plugin_host/method_channel_client.h"
#include "talvo_native_tools/plugin_host/native_plugin_host.h"

namespace talvo {
namespace {

// The method and the text are taken by value so they live in the coroutine frame across the
// suspension. The result is true only for a boolean true reply; a null or any other type gives
// false, and failures of the call propagate.
QCoro::Task<bool> paste(plugin_runtime::BinaryMessenger* messenger, std::string method, QString text) {
    plugin_runtime::EncodableMap arguments;
    arguments.emplace("text", text.toStdString());
    auto call = invokeChannelMethod(*messenger, kDesktopAutopasteChannel, std::move(method), std::move(arguments));
    const plugin_runtime::EncodableValue reply = co_await std::move(call);
    const bool* done = reply.getIf<bool>();
    co_return done && *done;
}

} // namespace

DesktopAutopaste::DesktopAutopaste() : messenger(NativePluginHost::instance().messenger()) {}
DesktopAutopaste::DesktopAutopaste(plugin_runtime::BinaryMessenger& messenger) : messenger(messenger) {}

QCoro::Task<bool> DesktopAutopaste::pasteIntoCursor(QString text) {
    return paste(&messenger, "pasteIntoCursor", std::move(text));
}

QCoro::Task<bool> DesktopAutopaste::pasteIntoCursorViaClipboard(QString text) {
    return paste(&messenger, "pasteIntoCursorViaClipboard", std::move(text));
}

QCoro::Task<std::optional<qint64>> DesktopAutopaste::activeWindow() {
    plugin_runtime::BinaryMessenger* channel = &messenger;
    // Unlike the paste methods, any exception from the call is swallowed here and ends in nullopt.
    try {
        auto call = invokeChannelMethod(*channel, kDesktopAutopasteChannel, "activeWindow",
                                        plugin_runtime::EncodableValue());
        const plugin_runtime::EncodableValue reply = co_await std::move(call);
        // Either integer width is accepted. A zero id, or a reply of any other type, falls through
        // to nullopt.
        if (const auto* window = reply.getIf<std::int64_t>(); window && *window != 0) {
            co_return static_cast<qint64>(*window);
        }
        if (const auto* window = reply.getIf<std::int32_t>(); window && *window != 0) {
            co_return static_cast<qint64>(*window);
        }
    } catch (...) {
        // No answer is no knowledge: the caller pastes as it always did.
    }
    co_return std::nullopt;
}

} // namespace talvo
