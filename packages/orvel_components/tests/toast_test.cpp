/*
 * Tests toasts from the request to the screen. Without a host, ToastBuilder writes requests to
 * ToastRecorder. ToastRunner turns a task's failure or success into a toast and an optional
 * result. A ToastHost stacks toast widgets at the bottom right, avoids buttons and lies above
 * modals. Its toasts close on a timer with a progress bar, by their close control or by a
 * horizontal swipe. HostFixture puts a host in a 900×600 German window, and toastStackPlace is
 * checked on its own with fixed rectangles.
 */
#include "test_window.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/modal.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_components/base/toasts/toast_runner.h"

#include "orvel_testing/event_loop.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using orvel::testing::runUntil;

namespace {
QCoro::Task<int> succeedWith(int value) { co_return value; }
// The co_return makes this a coroutine, so the exception is held in the task and comes out when it
// is awaited, not when the function is called.
QCoro::Task<int> failWith(QString message) {
    throw Exception(message);
    co_return 0;
}

// Each fixture makes a new 900×600 window in German, with a new empty screen by default. It drains
// events so the geometry is settled before a test reads it.
struct HostFixture {
    ToastHost* host;
    std::unique_ptr<App> window;
    explicit HostFixture(QWidget* screen = new QWidget, Brightness brightness = Brightness::light)
        : host(new ToastHost(screen)),
          window(orvel::testing::makeWindow(host, QSize(900, 600), brightness, QLocale(QLocale::German))) {
        orvel::testing::drainEvents();
    }
    // Maps the widget's origin into window coordinates, so the rect can be used with window-level
    // clicks and childAt.
    QRect inWindow(QWidget* widget) const {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    }
    // A click as the platform delivers it: to whatever is topmost at that point of the window.
    void clickAt(QPoint point) {
        // The click goes through the window handle, so hit testing decides which widget gets it;
        // the modal and notice tests depend on this.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
        orvel::testing::drainEvents();
    }
    void saveScreenshot(const QString& name) {
        // Screenshots are written only when the variable names a directory that exists or can be
        // made; otherwise the call does nothing.
        const QString dir = qEnvironmentVariable("TALVO_ARTIFACTS");
        if (!dir.isEmpty() && QDir().mkpath(dir)) {
            window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
        }
    }
};

// The show task is not awaited, so the test goes on while the modal is open; the drain lets it
// appear first.
void openModal(QWidget* position) {
    fireAndForget(
        Modal::show(Modal{ModalBody::simple(
                        [](const ModalCloser&) { return new QLabel(QStringLiteral("Inhalt des Dialogs")); },
                        QStringLiteral("Ein offener Dialog"))},
                    position));
    orvel::testing::drainEvents();
}
} // namespace

// The recorder is cleared first because it keeps earlier requests. An auto-close toast defaults to
// info with 3000 ms, and a simple toast is an error with no auto-close.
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
    // The result starts at 7, so the check below proves the failure reset it to nullopt instead of
    // leaving it untouched.
    std::optional<int> result = 7;
    EXPECT_NO_THROW(result = orvel::testing::await(
                        ToastRunner::runFunctionWithToast([] { return failWith(QStringLiteral("Kein Netz")); }, 2000ms)));
    EXPECT_FALSE(result.has_value());
    ASSERT_EQ(ToastRecorder::shown().size(), 1u);
    const ToastRequest& toast = ToastRecorder::shown()[0];
    EXPECT_EQ(toast.title, QStringLiteral("Fehler beim Aktualisieren der Einstellungen"));
    // The subtitle is the thrown text with its type prefix, and the 2000 ms passed to the runner
    // becomes the toast's auto-close.
    EXPECT_EQ(toast.subtitle, std::optional(QStringLiteral("Exception: Kein Netz")));
    EXPECT_EQ(toast.type, ToastType::error);
    EXPECT_EQ(toast.autoClose, std::optional(2000ms));
}

TEST(ToastRunner, SuccessReturnsTheResultWithTheSuccessToast) {
    ToastRecorder::clear();
    // runFutureWithToast takes a task that has already started, while runFunctionWithToast above
    // takes a function that makes one.
    const std::optional<int> result = orvel::testing::await(ToastRunner::runFutureWithToast(succeedWith(42), 1500ms));
    EXPECT_EQ(result, std::optional(42));
    ASSERT_EQ(ToastRecorder::shown().size(), 1u);
    EXPECT_EQ(ToastRecorder::shown()[0].title, QStringLiteral("Einstellungen erfolgreich aktualisiert"));
    EXPECT_EQ(ToastRecorder::shown()[0].type, ToastType::success);
}

// With a host alive, toasts go to its widgets and not to the recorder. QRect::right and bottom are
// inclusive, so +1 gives the edge, for example 900 minus the right margin.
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
    // The newest toast takes the bottom place, and the older one moves up by its own height plus
    // kToastSpacing.
    EXPECT_EQ(first->geometry().bottom() + 1 + kToastSpacing, second->geometry().top());
    EXPECT_EQ(first->geometry().right(), second->geometry().right());
}

// A button at the bottom right (the record button) stays uncovered; a window without room above it still
// shows the toast.
TEST(ToastHost, ToastsLeaveAButtonAtTheirPlaceUncovered) {
    // When clear is set, every toast must be inside the host and off the button. The 320×120
    // window has no room above the button, so there only the newest toast must be shown whole.
    struct Case {
        const char* name;
        QSize window;
        bool clear;
    };
    for (const Case& c : {Case{"room above the button", QSize(450, 600), true},
                          Case{"compact window", QSize(320, 120), false}}) {
        SCOPED_TRACE(c.name);
        auto screen = new QWidget;
        auto button = new QPushButton(screen);
        auto host = new ToastHost(screen);
        auto window = orvel::testing::makeWindow(host, c.window);
        // The 64 px button ends 16 px from the right edge (width − 80 + 64) and 8 px from the
        // bottom edge (height − 72 + 64), at the place toasts would take by default.
        button->setGeometry(c.window.width() - 80, c.window.height() - 72, 64, 64);
        orvel::testing::drainEvents();
        ToastBuilder::showAutoCloseToast(QStringLiteral("Aufzeichnung in die Zwischenablage kopiert"));
        ToastBuilder::showAutoCloseToast(QStringLiteral("Noch eine"));
        orvel::testing::drainEvents();
        ASSERT_EQ(host->toasts().size(), 2);
        // The button's rect is taken in host coordinates, the same system as the toast geometries.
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

// At 1.5 s of a 3 s toast, the bar on row height − 2 is green 30 px from the left but not 30 px
// from the right. remaining() lies between 0.3 and 0.7, and the toast goes after about 3 s, with
// 100 ms allowed for timer slack.
TEST(ToastHost, AutoCloseToastClosesAfterThreeSecondsWithItsBar) {
    HostFixture f;
    ToastBuilder::showAutoCloseToast(QStringLiteral("Gespeichert"), {3000ms, std::nullopt, ToastType::success});
    ASSERT_EQ(f.host->toasts().size(), 1);
    ToastWidget* toast = f.host->toasts()[0];
    QElapsedTimer clock;
    clock.start();
    // runUntil waits while the event loop keeps running, so the toast's timer and painting go on.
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
    // Waits 3.5 s, longer than the 3 s auto-close, to show that a simple toast does not close by
    // itself.
    runUntil([&] { return clock.elapsed() >= 3500; }, 5s);
    ASSERT_EQ(f.host->toasts().size(), 1);
    Tappable* close = f.host->toasts()[0]->closeButton();
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // No events are drained after the click, so the toast is expected to leave the list at once.
    EXPECT_TRUE(f.host->toasts().isEmpty());
}

TEST(ToastHost, CloseControlIsNamedInTheLanguageOfItsWindow) {
    for (const auto& [locale, name] : {std::pair{QLocale(QLocale::English), "Close"},
                                       std::pair{QLocale(QLocale::German), "Schließen"}}) {
        HostFixture f;
        // The locale is changed on the window after the fixture is built and before the toast is
        // shown; the close control's accessible name must follow it.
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
    // The press starts 40 px into the toast at half its height.
    const QPoint start(40, toast->height() / 2);
    QTest::mousePress(toast, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), toast->mapToGlobal(QPointF(start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(toast, &move);
    // This move keeps the local point of the first move, but its global point is 90 px further. In
    // screen terms the drag is 120 px, the same as the release offset.
    QMouseEvent further(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), toast->mapToGlobal(QPointF(start + QPoint(30, 0))) + QPointF(90, 0),
                        Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(toast, &further);
    QTest::mouseRelease(toast, Qt::LeftButton, {}, start + QPoint(120, 0));
    EXPECT_TRUE(f.host->toasts().isEmpty());
}

// Both orders are tested: the modal opened before the toast and after it. Each needs the toast on
// top at its centre and a click on its close control that leaves the modal open.
TEST(ToastHost, ToastsLieAboveAnOpenModalAndTakeTheirOwnClicks) {
    const struct {
        const char* name;
        bool modalFirst;
        Brightness brightness;
    } cases[] = {
        {"toast-over-modal-light", true, Brightness::light},
        {"modal-after-toast-dark", false, Brightness::dark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture f(new QWidget, c.brightness);
        if (c.modalFirst) {
            openModal(f.host);
        }
        ToastBuilder::showSimpleToast(QStringLiteral("Aufnahme fehlgeschlagen"),
                                      QStringLiteral("Der Server antwortet nicht"));
        if (!c.modalFirst) {
            openModal(f.host);
        }
        orvel::testing::drainEvents();
        // QPointer becomes null if the overlay is deleted, so the last check fails instead of
        // reading a deleted object.
        QPointer<ModalOverlay> overlay = f.window->findChild<ModalOverlay*>();
        ASSERT_TRUE(overlay && overlay->isVisible());
        ASSERT_EQ(f.host->toasts().size(), 1);
        ToastWidget* toast = f.host->toasts()[0];
        // The widget that childAt finds at the toast's centre must be the toast or one of its
        // children, or a click there would reach the modal.
        QWidget* topmost = f.window->childAt(f.inWindow(toast).center());
        EXPECT_TRUE(topmost == toast || toast->isAncestorOf(topmost))
            << "the toast is drawn over the modal's layer";
        f.saveScreenshot(QString::fromLatin1(c.name));

        Tappable* close = toast->closeButton();
        f.clickAt(f.inWindow(close).center());
        EXPECT_TRUE(f.host->toasts().isEmpty()) << "the toast's close button got the click";
        EXPECT_TRUE(overlay && overlay->isVisible()) << "the modal beneath stays open";
    }
}

// The stack is 360×80 in a 900×600 area, so its left edge is 900 − margin − 360 and its default
// top is 600 − margin − 80. A control under those columns pushes the stack to spacing + 80 above
// the control's top, and the upper of two rows decides. A control only on the left changes
// nothing, and controls filling the whole height leave the default place.
TEST(ToastPlacement, MovesUpJustEnoughToLeaveControlsFree) {
    const QRect area(0, 0, 900, 600);
    const QSize stack(360, 80);
    const int right = 900 - kToastRightMargin - 360;
    const int standardTop = 600 - kToastBottomMargin - 80;
    const struct {
        const char* name;
        QList<QRect> controls;
        int top;
    } cases[] = {
        {"nothing to avoid", {}, standardTop},
        {"a control on the left only", {QRect(0, 540, 300, 40)}, standardTop},
        {"a full-width bottom button", {QRect(50, 530, 800, 44)}, 530 - kToastSpacing - 80},
        {"two rows of buttons",
         {QRect(50, 530, 800, 44), QRect(600, 470, 200, 40)},
         470 - kToastSpacing - 80},
        {"controls from top to bottom", {QRect(500, 0, 400, 290), QRect(500, 300, 400, 300)}, standardTop},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toastStackPlace(area, stack, c.controls), QRect(right, c.top, 360, 80)) << c.name;
    }
}

// A screen with a full-width button at the foot: the notice must sit kToastSpacing above the
// button, stay at the right margin and let the button take clicks below it.
TEST(ToastHost, ANoticeLeavesTheScreensButtonFreeAndFollowsTheScreen) {
    // A screen like the terms page: text that fills it, one wide button at its foot.
    auto screen = new QWidget;
    auto column = new QVBoxLayout(screen);
    auto text = new QLabel(QStringLiteral("Willkommen. Bitte lesen Sie die Bedingungen."));
    text->setWordWrap(true);
    column->addWidget(text, 1);
    int accepted = 0;
    auto accept = new Button(QStringLiteral("Akzeptieren"), [&accepted] { ++accepted; });
    column->addWidget(accept);
    HostFixture f(screen);
    ToastBuilder::showAutoCloseToast(
        QStringLiteral("Diktiergeräte nicht verfügbar"),
        {std::chrono::seconds(10), QStringLiteral("Die Erweiterung fehlt."), ToastType::warning});
    ASSERT_EQ(f.host->toasts().size(), 1);
    ToastWidget* toast = f.host->toasts()[0];
    const QRect button = f.inWindow(accept);
    EXPECT_FALSE(toast->geometry().intersects(button));
    EXPECT_EQ(toast->geometry().bottom() + 1 + kToastSpacing, button.top());
    EXPECT_EQ(toast->geometry().right() + 1, 900 - kToastRightMargin);
    f.saveScreenshot(QStringLiteral("notice-above-button-light"));
    // The click is right of the button's centre, under the columns the notice covers, and must
    // reach the button while the notice stays.
    f.clickAt(button.center() + QPoint(button.width() / 4, 0));
    EXPECT_EQ(accepted, 1) << "the button under the notice's corner takes its click";
    EXPECT_EQ(f.host->toasts().size(), 1);

    // The screen changes while the notice is up (here: the button goes): the notice returns to its place.
    accept->hide();
    // This is waited for and not checked at once, because the notice moves back only after the
    // screen's layout changes.
    EXPECT_TRUE(runUntil([&] { return toast->geometry().bottom() + 1 == 600 - kToastBottomMargin; }, 2s));
}
