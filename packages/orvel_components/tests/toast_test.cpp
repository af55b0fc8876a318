#include "test_window.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_components/base/toasts/toast_runner.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/error_text.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using orvel::testing::runUntil;

namespace {
QCoro::Task<int> succeedWith(int value) { co_return value; }
QCoro::Task<int> failWith(QString message) {
    throw Exception(message);
    co_return 0;
}

struct HostFixture {
    ToastHost* host = new ToastHost(new QWidget);
    std::unique_ptr<App> window = orvel::testing::makeWindow(host, QSize(900, 600));
    HostFixture() { orvel::testing::drainEvents(); }
};
} // namespace

TEST(ToastBuilder, WithoutAHostToastsGoToTheRecorder) {
    ToastRecorder::clear();
    ToastBuilder::showAutoCloseToast(QStringLiteral("Gespeichert"));
    ToastBuilder::showSimpleToast(QStringLiteral("Fehler"), QStringLiteral("Details"));
    ASSERT_EQ(ToastRecorder::shown().size(), 2u);
    EXPECT_EQ(ToastRecorder::shown()[0].title, QStringLiteral("Gespeichert"));
    EXPECT_EQ(ToastRecorder::shown()[0].type, ToastType::info);
    EXPECT_EQ(ToastRecorder::shown()[0].autoClose, std::optional(3000ms));
    EXPECT_EQ(ToastRecorder::shown()[1].type, ToastType::error);
    EXPECT_EQ(ToastRecorder::shown()[1].subtitle, std::optional(QStringLiteral("Details")));
    EXPECT_FALSE(ToastRecorder::shown()[1].autoClose.has_value());
}

TEST(ToastRunner, FailureIsShownWithItsTextAndNotPassedOn) {
    ToastRecorder::clear();
    std::optional<int> result = 7;
    EXPECT_NO_THROW(result = orvel::testing::await(
                        ToastRunner::runFunctionWithToast([] { return failWith(QStringLiteral("Kein Netz")); }, 2000ms)));
    EXPECT_FALSE(result.has_value());
    ASSERT_EQ(ToastRecorder::shown().size(), 1u);
    const ToastRequest& toast = ToastRecorder::shown()[0];
    EXPECT_EQ(toast.title, QStringLiteral("Fehler beim Aktualisieren der Einstellungen"));
    EXPECT_EQ(toast.subtitle, std::optional(QStringLiteral("Exception: Kein Netz")));
    EXPECT_EQ(toast.type, ToastType::error);
    EXPECT_EQ(toast.autoClose, std::optional(2000ms));
}

TEST(ToastRunner, SuccessReturnsTheResultWithTheSuccessToast) {
    ToastRecorder::clear();
    const std::optional<int> result = orvel::testing::await(ToastRunner::runFutureWithToast(succeedWith(42), 1500ms));
    EXPECT_EQ(result, std::optional(42));
    ASSERT_EQ(ToastRecorder::shown().size(), 1u);
    EXPECT_EQ(ToastRecorder::shown()[0].title, QStringLiteral("Einstellungen erfolgreich aktualisiert"));
    EXPECT_EQ(ToastRecorder::shown()[0].type, ToastType::success);
}

TEST(ToastHost, ToastsStackAtTheBottomRight) {
    HostFixture f;
    ToastRecorder::clear();
    ToastBuilder::showAutoCloseToast(QStringLiteral("Erster"));
    ASSERT_EQ(f.host->toasts().size(), 1);
    EXPECT_TRUE(ToastRecorder::shown().empty());
    ToastWidget* first = f.host->toasts()[0];
    EXPECT_EQ(first->geometry().right() + 1, 900 - kToastRightMargin);
    EXPECT_EQ(first->geometry().bottom() + 1, 600 - kToastBottomMargin);

    ToastBuilder::showSimpleToast(QStringLiteral("Zweiter"), QStringLiteral("Untertitel"));
    ASSERT_EQ(f.host->toasts().size(), 2);
    ToastWidget* second = f.host->toasts()[1];
    EXPECT_EQ(second->geometry().bottom() + 1, 600 - kToastBottomMargin);
    EXPECT_EQ(first->geometry().bottom() + 1 + kToastSpacing, second->geometry().top());
    EXPECT_EQ(first->geometry().right(), second->geometry().right());
}

// The record button at the bottom right stays uncovered; a window without room above it still shows the
// toast.
TEST(ToastHost, ToastsLeaveKeptClearControlsUncovered) {
    struct Case {
        const char* name;
        QSize window;
        bool clear;
    };
    for (const Case& c : {Case{"room above the button", QSize(450, 600), true},
                          Case{"compact window", QSize(320, 120), false}}) {
        SCOPED_TRACE(c.name);
        auto screen = new QWidget;
        auto button = new QWidget(screen);
        auto host = new ToastHost(screen);
        auto window = orvel::testing::makeWindow(host, c.window);
        button->setGeometry(c.window.width() - 80, c.window.height() - 72, 64, 64);
        keepClearOfToasts(button);
        orvel::testing::drainEvents();
        ToastBuilder::showAutoCloseToast(QStringLiteral("Aufzeichnung in die Zwischenablage kopiert"));
        ToastBuilder::showAutoCloseToast(QStringLiteral("Noch eine"));
        orvel::testing::drainEvents();
        ASSERT_EQ(host->toasts().size(), 2);
        const QRect buttonArea(button->mapTo(host, QPoint(0, 0)), button->size());
        if (c.clear) {
            for (ToastWidget* toast : host->toasts()) {
                EXPECT_TRUE(host->rect().contains(toast->geometry()));
                EXPECT_FALSE(toast->geometry().intersects(buttonArea));
            }
        } else {
            EXPECT_TRUE(host->rect().contains(host->toasts().last()->geometry()))
                << "the newest is shown whole";
        }
    }
}

TEST(ToastHost, AutoCloseToastClosesAfterThreeSecondsWithItsBar) {
    HostFixture f;
    ToastBuilder::showAutoCloseToast(QStringLiteral("Gespeichert"), {3000ms, std::nullopt, ToastType::success});
    ASSERT_EQ(f.host->toasts().size(), 1);
    ToastWidget* toast = f.host->toasts()[0];
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= 1500; }, 3s);
    const QImage image = toast->grab().toImage();
    const int y = image.height() - 2;
    const QColor filled = image.pixelColor(30, y);
    const QColor track = image.pixelColor(image.width() - 30, y);
    EXPECT_TRUE(orvel::testing::near(filled, standardGreen(), 4)) << filled.name().toStdString();
    EXPECT_FALSE(orvel::testing::near(track, standardGreen(), 10)) << track.name().toStdString();
    EXPECT_GT(toast->remaining(), 0.3);
    EXPECT_LT(toast->remaining(), 0.7);
    EXPECT_EQ(f.host->toasts().size(), 1);
    EXPECT_TRUE(runUntil([&] { return f.host->toasts().isEmpty(); }, 3s));
    EXPECT_GE(clock.elapsed(), 2900);
}

TEST(ToastHost, SimpleToastStaysUntilClosed) {
    HostFixture f;
    ToastBuilder::showSimpleToast(QStringLiteral("Aufnahme fehlgeschlagen"));
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= 3500; }, 5s);
    ASSERT_EQ(f.host->toasts().size(), 1);
    Tappable* close = f.host->toasts()[0]->closeButton();
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(f.host->toasts().isEmpty());
}

TEST(ToastHost, CloseControlIsNamedInTheLanguageOfItsWindow) {
    for (const auto& [locale, name] : {std::pair{QLocale(QLocale::English), "Close"},
                                       std::pair{QLocale(QLocale::German), "Schließen"}}) {
        HostFixture f;
        f.window->setLocale(locale);
        ToastBuilder::showSimpleToast(QStringLiteral("Aufnahme fehlgeschlagen"));
        ASSERT_EQ(f.host->toasts().size(), 1);
        EXPECT_EQ(f.host->toasts()[0]->closeButton()->accessibleName(), QString::fromUtf8(name));
    }
}

TEST(ToastHost, HorizontalSwipeDismisses) {
    HostFixture f;
    ToastBuilder::showSimpleToast(QStringLiteral("Wischen"));
    ToastWidget* toast = f.host->toasts()[0];
    const QPoint start(40, toast->height() / 2);
    QTest::mousePress(toast, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), toast->mapToGlobal(QPointF(start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(toast, &move);
    QMouseEvent further(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), toast->mapToGlobal(QPointF(start + QPoint(30, 0))) + QPointF(90, 0),
                        Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(toast, &further);
    QTest::mouseRelease(toast, Qt::LeftButton, {}, start + QPoint(120, 0));
    EXPECT_TRUE(f.host->toasts().isEmpty());
}
