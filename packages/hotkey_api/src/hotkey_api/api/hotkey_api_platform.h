#pragma once

#include "orvel_utils/data_subject/subscription.h"

#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>

namespace talvo {

// Where global key events come from: by default the native "hotkey_api/events" event channel.
class HotkeyApiPlatform {
public:
    using OnEvent = std::function<void(const QVariant& event)>;
    using OnError = std::function<void(std::exception_ptr error)>;

    virtual ~HotkeyApiPlatform() = default;
    // Listens to the channel (without arguments) until the subscription ends.
    virtual orvel::Subscription streamHotkeyEvents(OnEvent onEvent, OnError onError) = 0;

    static std::shared_ptr<HotkeyApiPlatform> instance();
    static void setInstance(std::shared_ptr<HotkeyApiPlatform> platform);
};

} // namespace talvo
