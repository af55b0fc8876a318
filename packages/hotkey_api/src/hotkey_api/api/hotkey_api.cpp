/*
 * Keeps the process-wide source of raw hotkey events and turns its variants into HotkeyEvent
 * values. The source is created on first use with the plugin host's messenger; setInstance
 * replaces it for every later call. streamHotkeyEvents wraps the caller's callbacks so that
 * parsing happens before delivery.
 */
#include "hotkey_api/api/hotkey_api.h"

#include "hotkey_api/api/hotkey_api_platform.h"
#include "hotkey_api/api/method_channel_hotkey_api.h"
#include "talvo_native_tools/plugin_host/native_plugin_host.h"
#include "orvel_utils/utils/error_text.h"

namespace talvo {
namespace {

std::shared_ptr<HotkeyApiPlatform>& platformSlot() {
    // A function-local static, so the default is built on the first call to instance() or
    // setInstance(), even when it is replaced at once.
    static std::shared_ptr<HotkeyApiPlatform> platform = std::make_shared<MethodChannelHotkeyApi>(NativePluginHost::instance().messenger());
    return platform;
}

} // namespace

std::shared_ptr<HotkeyApiPlatform> HotkeyApiPlatform::instance() { return platformSlot(); }
void HotkeyApiPlatform::setInstance(std::shared_ptr<HotkeyApiPlatform> platform) { platformSlot() = std::move(platform); }

orvel::Subscription HotkeyApi::streamHotkeyEvents(std::function<void(const HotkeyEvent&)> onEvent,
                                                  std::function<void(std::exception_ptr)> onError) {
    return HotkeyApiPlatform::instance()->streamHotkeyEvents(
        [onEvent, onError](const QVariant& raw) {
            HotkeyEvent event;
            // A value that is not a map, or a map that fromMap rejects, goes to onError and the
            // event is dropped. onEvent runs outside the try, so exceptions it throws are not sent
            // to onError.
            try {
                if (raw.typeId() != QMetaType::QVariantMap) {
                    throw HotkeyEventError("HotkeyEvent must be a map");
                }
                event = HotkeyEvent::fromMap(raw.toMap());
            } catch (...) {
                onError(std::current_exception());
                return;
            }
            onEvent(event);
        },
        onError);
}

} // namespace talvo
