#pragma once

#include "plugin_runtime/codec.h"
#include "plugin_runtime/host_registrar.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace talvo_native_tools::testing {

using plugin_runtime::EncodableList;
using plugin_runtime::EncodableMap;
using plugin_runtime::EncodableValue;
using plugin_runtime::Envelope;

// The application's side of the channels, driven synchronously.
class PluginHost {
public:
    plugin_runtime::HostRegistrar registrar;
    // Every event received, per channel, in order.
    std::map<std::string, std::vector<Envelope>> events;

    // Waits for a reply that comes later (a paste answers once it is done), running the posted tasks and
    // `whileWaiting` in turns, for at most 20 s.
    Envelope call(const std::string& channel, const std::string& method, EncodableValue arguments = {});
    std::function<void()> whileWaiting = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    Envelope listen(const std::string& channel, EncodableValue arguments = {});
    Envelope cancel(const std::string& channel, EncodableValue arguments = {});

    std::vector<EncodableValue> eventValues(const std::string& channel) const;
};

bool isError(const Envelope& reply, const std::string& code, const std::string& message);

} // namespace talvo_native_tools::testing
