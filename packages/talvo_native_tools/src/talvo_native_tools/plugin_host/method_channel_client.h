#pragma once

#include "plugin_runtime/binary_messenger.h"
#include "plugin_runtime/encodable_value.h"

#include <QCoroTask>

#include <string>

namespace talvo {

// Calls a method of the plugin and answers its result; an error reply throws PlatformException, a method
// the plugin does not serve MissingPluginException.
QCoro::Task<plugin_runtime::EncodableValue> invokeChannelMethod(plugin_runtime::BinaryMessenger& messenger,
                                                                std::string channel, std::string method,
                                                                plugin_runtime::EncodableValue arguments = {});

} // namespace talvo
