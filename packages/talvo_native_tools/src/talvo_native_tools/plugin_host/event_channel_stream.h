#pragma once

#include "orvel_utils/data_subject/subscription.h"
#include "plugin_runtime/binary_messenger.h"
#include "plugin_runtime/encodable_value.h"

#include <exception>
#include <functional>
#include <string>

namespace talvo {

// One stream of a plugin event channel: subscribing makes it the channel's receiver and sends "listen"
// with the arguments; ending the subscription sends "cancel" with the same arguments and stops delivery on
// the channel. Streams of one channel share it: the one subscribed last receives the events. Error events
// arrive as PlatformException; error replies to "listen"/"cancel" go to the uncaught-error handler, while a
// channel that nobody serves (the plugin did not load) is only logged.
orvel::Subscription listenToEventChannel(plugin_runtime::BinaryMessenger& messenger, const std::string& channel,
                                         plugin_runtime::EncodableValue arguments,
                                         std::function<void(const plugin_runtime::EncodableValue&)> onEvent,
                                         std::function<void(std::exception_ptr)> onError);

} // namespace talvo
