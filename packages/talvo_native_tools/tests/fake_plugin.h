#pragma once

#include "talvo_native_tools/plugin_host/native_plugin_host.h"

#include "fake_native.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::testing {

// The real plugin library, built over the scripted back end, loaded through the host as the application
// loads it.
inline void loadFakePlugin() {
    ASSERT_TRUE(NativePluginHost::instance().load(QStringLiteral(TALVO_FAKE_PLUGIN_PATH)));
    talvo_fake_native_reset();
}

inline std::vector<std::string> fakeLog() {
    std::vector<std::string> log;
    for (size_t i = 0; i < talvo_fake_native_log_size(); ++i) log.emplace_back(talvo_fake_native_log_entry(i));
    return log;
}

inline bool fakeLogContains(const std::string& entry) {
    for (const auto& line : fakeLog())
        if (line == entry) return true;
    return false;
}

} // namespace talvo::testing
