/*
 * Loads the plugin over the scripted back end and checks that the clipboard paste and the typed
 * paste each reach it with the text unchanged. The text includes non-ASCII characters and a
 * newline, and a back end told to fail makes the paste resolve to false.
 */
#include "fake_plugin.h"

#include "desktop_autopaste/desktop_autopaste.h"

#include "orvel_testing/event_loop.h"

namespace talvo::testing {
namespace {

TEST(DesktopAutopaste, BothModesReachTheNativePasteWithTheExactText) {
    loadFakePlugin();
    DesktopAutopaste autopaste;
    EXPECT_TRUE(orvel::testing::await(autopaste.pasteIntoCursorViaClipboard(QStringLiteral("Grüße, 世界!"))));
    EXPECT_TRUE(orvel::testing::await(autopaste.pasteIntoCursor(QStringLiteral("line\nfeed"))));
    EXPECT_EQ(fakeLog(), (std::vector<std::string>{"paste Grüße, 世界!", "type line\nfeed"}));
    talvo_fake_native_set_operations_succeed(0);
    EXPECT_FALSE(orvel::testing::await(autopaste.pasteIntoCursor(QStringLiteral("x"))));
}

} // namespace
} // namespace talvo::testing
