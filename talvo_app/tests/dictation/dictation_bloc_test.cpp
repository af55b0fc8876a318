// The bloc's own part: which input device a take is recorded from, the pre-warm, and bringing the newest
// take of the history list into view.
#include "dictation_test_support.h"

#include "audio_test_support.h"

#include "orvel_testing/event_loop.h"

#include <QListWidget>
#include <QPropertyAnimation>
#include <QScrollBar>

using namespace std::chrono;
using namespace talvo;
using namespace talvo::testing;
using orvel::testing::await;
using orvel::testing::runUntil;

namespace {

class DictationBlocTest : public DictationTest {
protected:
    bool listed(const QString& id) {
        for (const auto& device : bloc->inputDevices().value()) {
            if (device.id == id) return true;
        }
        return false;
    }
    // The sound server's device list follows a plug-in a moment later.
    bool reloadUntilListed(const QString& id, bool wanted) {
        return runUntil([&] {
            await(bloc->reloadInputDevices());
            return listed(id) == wanted;
        });
    }
    void recordsFrom(const QString& source) {
        startTake(source);
        await(bloc->stopRecording()); // too short; nothing is sent
    }
    bool preWarmed() { return controller().dictationController()->recorder()->capture().isPrepared(); }
};

TEST_F(DictationBlocTest, TakesUseTheChosenDeviceOnlyWhileItIsThere) {
    makeBloc();
    EXPECT_EQ(bloc->selectedInputDeviceId().value(), std::nullopt);
    EXPECT_EQ(bloc->selectedInputDevice(), std::nullopt);
    recordsFrom(QStringLiteral("pipemic"));
    EXPECT_FALSE(preWarmed()) << "the default device is not pre-warmed";

    // Chosen, but not plugged in: the default device records, and one notice says so.
    changeSettings({.inputDeviceId = orvel::SelectedValue<QString>(QStringLiteral("headsetmic"))});
    EXPECT_EQ(bloc->selectedInputDeviceId().value(), QStringLiteral("headsetmic"));
    EXPECT_EQ(bloc->selectedInputDevice(), std::nullopt);
    recordsFrom(QStringLiteral("pipemic"));
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].title, DictationBloc::kChosenMicrophoneMissingTitle());

    TestMicrophone headset(QStringLiteral("headsetmic"), TestMicrophone::Kind::silent);
    ASSERT_TRUE(headset.plugged());
    ASSERT_TRUE(reloadUntilListed(QStringLiteral("headsetmic"), true));
    ASSERT_TRUE(bloc->selectedInputDevice().has_value());
    EXPECT_EQ(bloc->selectedInputDevice()->id, QStringLiteral("headsetmic"));
    recordsFrom(QStringLiteral("headsetmic"));

    // Every settings record pre-warms the chosen device once it is listed.
    changeSettings({.floating = true});
    EXPECT_TRUE(runUntil([&] { return preWarmed(); }));

    headset.unplug();
    ASSERT_TRUE(reloadUntilListed(QStringLiteral("headsetmic"), false));
    EXPECT_EQ(bloc->selectedInputDevice(), std::nullopt);
    recordsFrom(QStringLiteral("pipemic"));
}

// The microphones are not read while the program starts (that starts the sound server's client); a take
// before they were read still records from the chosen one, and a program that draws no screen reads them
// a few seconds after its start.
TEST_F(DictationBlocTest, MicrophonesAreReadAfterTheStartYetTheFirstTakeUsesTheChosenOne) {
    TestMicrophone headset(QStringLiteral("headsetmic"), TestMicrophone::Kind::silent);
    ASSERT_TRUE(headset.plugged());
    changeSettings({.inputDeviceId = orvel::SelectedValue<QString>(QStringLiteral("headsetmic"))});
    struct Case {
        const char* name;
        bool takeFirst;
    };
    for (const Case& c : {Case{"a take right after the start", true}, Case{"no screen and no take", false}}) {
        SCOPED_TRACE(c.name);
        bloc = DictationBloc::create(database, *session, settingsBloc, signedInLocalBackend(), fileStore,
                                     DictationRecordingEnvironment{.clock = clock.clock()});
        orvel::testing::drainEvents();
        EXPECT_FALSE(bloc->watchingInputDevices());
        EXPECT_TRUE(bloc->inputDevices().value().isEmpty()) << "nothing read while starting";
        if (c.takeFirst) {
            recordsFrom(QStringLiteral("headsetmic"));
            EXPECT_TRUE(listed(QStringLiteral("headsetmic")));
        } else {
            EXPECT_TRUE(runUntil([&] { return listed(QStringLiteral("headsetmic")); },
                                 DictationBloc::kHiddenStartDeviceDelay + seconds(5)));
            EXPECT_TRUE(runUntil([&] { return preWarmed(); })) << "the chosen microphone is made ready";
        }
        EXPECT_TRUE(bloc->watchingInputDevices());
        EXPECT_TRUE(toasts().empty());
        bloc.reset();
        orvel::testing::drainEvents();
    }
}

class HistoryScroll : public DictationTest {
protected:
    void SetUp() override {
        DictationTest::SetUp();
        if (IsSkipped()) return;
        makeBloc(unreachableBackend());
        list = std::make_unique<QListWidget>();
        for (int i = 0; i < 200; ++i) {
            list->addItem(QStringLiteral("take %1").arg(i));
        }
        list->resize(300, 200);
        list->show();
        ASSERT_TRUE(runUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    }
    QScrollBar* bar() { return list->verticalScrollBar(); }
    std::unique_ptr<QListWidget> list;
};

TEST_F(HistoryScroll, StopBringsTheNewestEndIntoViewWithAnEaseOut) {
    bloc->historyScrollController().attach(list.get());
    bar()->setValue(0);
    await(bloc->stopRecording());
    auto* animation = bar()->findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 300);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic);
    EXPECT_LT(bar()->value(), bar()->maximum()) << "it moves, it does not jump";
    EXPECT_TRUE(runUntil([&] { return bar()->value() == bar()->maximum(); }));

    // A list laid out newest first from the top goes to its top.
    bloc->historyScrollController().attach(list.get(), HistoryScrollController::NewestEnd::top);
    await(bloc->stopRecording());
    EXPECT_TRUE(runUntil([&] { return bar()->value() == 0; }));
}

TEST_F(HistoryScroll, NothingMovesWithoutAVisibleList) {
    bar()->setValue(10);
    await(bloc->stopRecording());
    EXPECT_FALSE(bloc->historyScrollController().hasVisibleList());

    bloc->historyScrollController().attach(list.get());
    list->hide();
    await(bloc->stopRecording());
    orvel::testing::drainEvents();
    EXPECT_EQ(bar()->findChild<QPropertyAnimation*>(), nullptr);
    EXPECT_EQ(bar()->value(), 10);

    list.reset(); // the compact home screen replaced the expanded one
    await(bloc->stopRecording());
    EXPECT_FALSE(bloc->historyScrollController().hasVisibleList());
}

} // namespace
