#pragma once

#include "hotkey_api/models/hotkey_event.h"
#include "orvel_utils/data_subject/subscription.h"

#include <exception>
#include <functional>

namespace talvo::HotkeyApi {

// One HotkeyEvent per channel event; a channel event that does not parse arrives as an error.
orvel::Subscription streamHotkeyEvents(std::function<void(const HotkeyEvent&)> onEvent,
                                       std::function<void(std::exception_ptr)> onError);

} // namespace talvo::HotkeyApi
