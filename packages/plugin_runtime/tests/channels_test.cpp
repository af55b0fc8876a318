/*
 * Drives the channels end to end through an in-process HostRegistrar with a PluginRegistrar on
 * top, so every send is delivered and answered synchronously. The tests cover method dispatch and
 * its fallbacks, the listen/cancel state of event channels, and event delivery to a host-side
 * client. They also cover the task queue across threads and at shutdown, plugin destruction
 * through handOver, and the ABI check on the handle.
 */
#include "plugin_runtime/event_channel.h"
#include "plugin_runtime/event_channel_client.h"
#include "plugin_runtime/host_registrar.h"
#include "plugin_runtime/method_channel.h"
#include "plugin_runtime/plugin_registrar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace plugin_runtime {
namespace {

// Relies on synchronous delivery: the callback must already have run when invokeMethod returns, or
// answered stays false and the test fails.
Envelope callSync(BinaryMessenger& messenger, const std::string& channel, const std::string& method,
                  EncodableValue args = {}) {
    Envelope reply;
    bool answered = false;
    MethodChannel(messenger, channel).invokeMethod(method, std::move(args), [&](const Envelope& e) {
        reply = e;
        answered = true;
    });
    EXPECT_TRUE(answered);
    return reply;
}

// Logs its own destruction, so a test can see when the host released the plugin.
struct Recorder : Plugin {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* log) : log(log) {}
    ~Recorder() override { log->push_back("plugin destroyed"); }
};

// A stream whose handlers log what they were given; "fail" arguments make them fail.
struct StreamFixture : ::testing::Test {
    HostRegistrar host;
    // Declared after host, so it is built once host exists, since members initialize in
    // declaration order and this one reads host.handle().
    std::unique_ptr<PluginRegistrar> registrar = std::make_unique<PluginRegistrar>(host.handle());
    std::vector<std::string> log;
    std::unique_ptr<EventSink> sink;
    std::vector<Envelope> events;

    void SetUp() override {
        StreamHandler handler;
        // Keeps the sink so the test can emit events. A "fail" argument returns an error before
        // the sink is stored, so that sink is dropped.
        handler.onListen = [this](const EncodableValue& args, std::unique_ptr<EventSink> s) -> std::optional<StreamHandlerError> {
            log.push_back("listen " + toDebugString(args));
            if (args == EncodableValue("fail")) return StreamHandlerError{"E", "listen failed", "detail"};
            sink = std::move(s);
            return std::nullopt;
        };
        handler.onCancel = [this](const EncodableValue& args) -> std::optional<StreamHandlerError> {
            log.push_back("cancel " + toDebugString(args));
            // The sink is dropped before the failure check, so even a failing cancel ends the
            // stream.
            sink.reset();
            if (args == EncodableValue("fail")) return StreamHandlerError{"C", "cancel failed", 7};
            return std::nullopt;
        };
        EventChannel(*registrar, "events").setStreamHandler(std::move(handler));
        // Collects what the plugin emits on "events", decoding each message as an envelope and
        // acknowledging it with an empty reply.
        host.messenger().setMessageHandler("events", [this](std::span<const std::uint8_t> m, BinaryReply reply) {
            events.push_back(decodeEnvelope(m));
            reply({});
        });
    }
};

TEST(MethodChannelTest, DispatchesCallsAndAnswersUnknownOnesAsNotImplemented) {
    HostRegistrar host;
    PluginRegistrar registrar(host.handle());
    MethodChannel(registrar, "tools").setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == "echo") return result.success(call.arguments);
        // Returning without an answer destroys the MethodResult, and its destructor sends
        // notImplemented.
        if (call.method == "silent") return; // dropping the result must still answer
        result.notImplemented();
    });
    EXPECT_EQ(callSync(host.messenger(), "tools", "echo", EncodableList{1, "a"}).value,
              EncodableValue(EncodableList{1, "a"}));
    EXPECT_EQ(callSync(host.messenger(), "tools", "other").kind, Envelope::Kind::notImplemented);
    EXPECT_EQ(callSync(host.messenger(), "tools", "silent").kind, Envelope::Kind::notImplemented);
    // No handler exists on "nobody", so the host replies with the empty message, which decodes as
    // notImplemented.
    EXPECT_EQ(callSync(host.messenger(), "nobody", "echo").kind, Envelope::Kind::notImplemented);

    Envelope reply;
    // A single byte that decodeMethodCall rejects, so the channel replies with a MALFORMED error
    // envelope.
    host.messenger().send("tools", {0xFF}, [&](std::span<const std::uint8_t> bytes) { reply = decodeEnvelope(bytes); });
    EXPECT_EQ(reply.kind, Envelope::Kind::error);
    EXPECT_EQ(reply.code, "MALFORMED");
}

TEST_F(StreamFixture, ListenCancelAndEvents) {
    EXPECT_EQ(callSync(host.messenger(), "events", "listen", 1).kind, Envelope::Kind::success);
    // Both events land in events synchronously, before the size check.
    sink->success("first");
    sink->error("E1", "bad", 3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Envelope::Kind::success);
    EXPECT_EQ(events[0].value, EncodableValue("first"));
    EXPECT_EQ(events[1].code, "E1");
    EXPECT_EQ(callSync(host.messenger(), "events", "cancel", 2).kind, Envelope::Kind::success);
    // The first cancel made the stream inactive, so a second cancel is refused with the fixed code
    // "error".
    auto again = callSync(host.messenger(), "events", "cancel", 3);
    EXPECT_EQ(again.code, "error");
    EXPECT_EQ(again.message, "No active stream to cancel");
    EXPECT_EQ(log, (std::vector<std::string>{"listen 1", "cancel 2"}));
}

TEST_F(StreamFixture, ListenAgainCancelsFirstWithTheNewArguments) {
    callSync(host.messenger(), "events", "listen", 1);
    // The second listen calls onCancel with its own argument 2 before calling onListen, which
    // gives the middle "cancel 2" entry.
    callSync(host.messenger(), "events", "listen", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"listen 1", "cancel 2", "listen 2"}));

    ::testing::internal::CaptureStderr();
    // The stream is active here. onCancel fails with code C and details 7, which only goes to
    // stderr as "7" via toDebugString. onListen then fails too, and that error becomes the reply.
    EXPECT_EQ(callSync(host.messenger(), "events", "listen", "fail").kind, Envelope::Kind::error);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Failed to cancel existing stream: C, cancel failed, 7"), std::string::npos) << written;
}

TEST_F(StreamFixture, ListenErrorsCarryNoDetailsAndLeaveTheChannelInactive) {
    auto reply = callSync(host.messenger(), "events", "listen", "fail");
    EXPECT_EQ(reply.code, "E");
    EXPECT_EQ(reply.message, "listen failed");
    // The "detail" given by onListen is not forwarded for listen errors.
    EXPECT_TRUE(reply.details.isNull());
    EXPECT_EQ(callSync(host.messenger(), "events", "cancel").message, "No active stream to cancel");
}

TEST_F(StreamFixture, CancelErrorsAreRepliedAndTheChannelStillEnds) {
    callSync(host.messenger(), "events", "listen", 1);
    auto reply = callSync(host.messenger(), "events", "cancel", "fail");
    EXPECT_EQ(reply.code, "C");
    // Unlike listen errors, cancel errors keep their details.
    EXPECT_EQ(reply.details, EncodableValue(7));
    EXPECT_EQ(callSync(host.messenger(), "events", "cancel").message, "No active stream to cancel");
}

TEST(EventChannelClientTest, ReceivesEventsOfTheStream) {
    HostRegistrar host;
    PluginRegistrar registrar(host.handle());
    std::unique_ptr<EventSink> sink;
    StreamHandler handler;
    handler.onListen = [&](const EncodableValue&, std::unique_ptr<EventSink> s) -> std::optional<StreamHandlerError> {
        sink = std::move(s);
        sink->success(EncodableValue("hello"));
        return std::nullopt;
    };
    EventChannel(registrar, "stream").setStreamHandler(std::move(handler));
    std::vector<Envelope> received;
    Envelope reply;
    EventChannelClient client(host.messenger(), "stream");
    // onListen emits "hello" during the listen call. The client installed its event handler before
    // sending, so it still receives it.
    client.listen({}, [&](const Envelope& e) { received.push_back(e); }, [&](const Envelope& r) { reply = r; });
    // endOfStream sends the empty message, which reaches onEvent as a notImplemented envelope.
    sink->endOfStream();
    EXPECT_EQ(reply.kind, Envelope::Kind::success);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].value, EncodableValue("hello"));
    EXPECT_EQ(received[1].kind, Envelope::Kind::notImplemented) << "end of stream";
}

TEST(RegistrarTest, PostedTasksRunInOrderOnThePlatformThread) {
    HostRegistrar host;
    PluginRegistrar registrar(host.handle());
    std::vector<int> order;
    std::atomic<int> notified{0};
    host.setTaskNotifier([&] { ++notified; });
    auto post = registrar.taskPoster();
    std::thread worker([&] {
        // Posted from another thread. Each post calls the notifier, which gives the 100
        // notifications.
        for (int i = 0; i < 100; ++i) post([&order, i] { order.push_back(i); });
    });
    worker.join();
    // Nothing runs until runPendingTasks runs the tasks on this thread, in posting order.
    EXPECT_TRUE(order.empty()) << "tasks wait for the platform thread";
    EXPECT_EQ(host.runPendingTasks(), 100u);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(notified.load(), 100);
}

TEST(RegistrarTest, TasksLeftAtShutdownAreReleasedUnrun) {
    auto token = std::make_shared<int>(0);
    bool ran = false;
    {
        HostRegistrar host;
        // The temporary wrapper dies at the end of the statement, but the task stays queued in the
        // host and holds the second token reference.
        PluginRegistrar(host.handle()).postTask([token, &ran] { ran = true; });
        EXPECT_EQ(token.use_count(), 2);
    }
    // The host's destructor called the task with run 0, which freed the lambda and its token copy
    // without running it.
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(RegistrarTest, TheHostDestroysThePluginAndItsBindings) {
    std::vector<std::string> log;
    {
        HostRegistrar host;
        auto registrar = std::make_unique<PluginRegistrar>(host.handle());
        MethodChannel(*registrar, "a").setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(1); });
        // The wrapper registered "a". After handOver, destroyPlugins destroys the plugin and then
        // clears "a".
        PluginRegistrar::handOver(std::move(registrar), std::make_unique<Recorder>(&log));
        EXPECT_TRUE(host.hasPluginHandler("a"));
        host.destroyPlugins();
        EXPECT_FALSE(host.hasPluginHandler("a"));
        EXPECT_EQ(log, std::vector<std::string>{"plugin destroyed"});
    }
    // The plugin was destroyed exactly once; the host's destructor found no plugins left.
    EXPECT_EQ(log.size(), 1u);
}

TEST(RegistrarTest, RefusesAHandleOfAnotherAbi) {
    HostRegistrar host;
    TalvoPluginRegistrar other = *host.handle();
    // The same function pointers with a different ABI version are enough to make the handle
    // invalid.
    other.abi_version = TALVO_PLUGIN_ABI_VERSION + 1;
    EXPECT_FALSE(PluginRegistrar(&other).isValid());
    EXPECT_FALSE(PluginRegistrar(nullptr).isValid());
    EXPECT_TRUE(PluginRegistrar(host.handle()).isValid());
}

} // namespace
} // namespace plugin_runtime
