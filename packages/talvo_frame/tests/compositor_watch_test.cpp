/*
 * Checks that the compositor watch notices a compositor process starting and stopping on the test
 * display, and that a translucent container's background switches between opaque and see-through
 * with it. The container is built before the compositor exists and is never told about the change,
 * so its `background()` must read the watch's current state on each call. The test needs a display
 * with no compositor running and the `xcompmgr` program on the path.
 */
#include "talvo_frame/compositor_watch.h"
#include "talvo_frame/translucent_container.h"

#include "orvel_testing/event_loop.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using orvel::testing::runUntil;

namespace {

// A compositor appears on the bare test display and goes again: the window turns translucent and back to
// opaque, and the translucency setting's own background follows.
TEST(CompositorWatch, FollowsACompositorComingAndGoing) {
    auto& watch = talvo::CompositorWatch::instance();
    // Re-reads the display first, so the opaque check below starts from the display's real state.
    watch.refresh();
    ASSERT_FALSE(watch.active()) << "a compositor already runs on the test display";
    talvo::PlatformTranslucentContainer container(talvo::AppSettings::defaults(), nullptr);
    EXPECT_EQ(container.background().alpha(), 255) << "translucent without a compositor";

    const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    ASSERT_FALSE(program.isEmpty()) << "xcompmgr is missing (scripts/debian-packages.txt installs it)";
    QProcess compositor;
    compositor.start(program, {});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    // Polls the event loop for up to ten seconds, because the watch learns of the compositor
    // asynchronously.
    EXPECT_TRUE(runUntil([&] { return watch.active(); }, std::chrono::seconds(10)))
        << "the compositor went unnoticed";
    EXPECT_LT(container.background().alpha(), 255);

    compositor.terminate();
    compositor.waitForFinished(5000);
    EXPECT_TRUE(runUntil([&] { return !watch.active(); }, std::chrono::seconds(10)))
        << "the compositor's end went unnoticed";
    // Same container, no new settings: only the watch's state has changed.
    EXPECT_EQ(container.background().alpha(), 255);
}

} // namespace
