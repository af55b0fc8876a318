/*
 * Hosts signed-out screens in tests. SetUp installs the window recorder and builds an application
 * core over the temporary directory. A test picks a server with useServer or usePreset, otherwise
 * show uses a fixed local address. show builds the widget below providers for all three cores'
 * blocs inside a themed window, and the helpers find visible buttons or tappables and click them.
 * TearDown destroys the window before removing the recorder.
 */
#pragma once

#include "talvo_app/core/login_core.h"

#include "test_cores.h"
#include "window_recorder.h"
#include "find_widget.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/themes/app.h"
#include "orvel_testing/event_loop.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace talvo::testing {

// The signed-out screens' surroundings: the application, server and login cores' blocs in a themed
// window of the login shell's size.
class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // From here on, window requests from the screens land in `windows`, where tests can read
        // them.
        DesktopWindowUtils::install(windows);
        appCore = makeAppCore(directory.path());
        orvel::testing::drainEvents();
    }
    void TearDown() override {
        // The window goes first, and events are drained, so work it leaves pending still finds the
        // recorder installed.
        window.reset();
        orvel::testing::drainEvents();
        DesktopWindowUtils::install(nullptr);
    }

    void useServer(const QString& apiUrl) {
        serverCore = makeServerCore(apiUrl);
        // The login core is rebuilt on the new server core, so calling either use method after
        // show leaves the shown window on the old blocs.
        loginCore = buildLoginCore(*serverCore);
    }
    void usePreset() {
        serverCore = orvel::testing::await(buildServerCore(std::nullopt, memoryCredentialStores()));
        loginCore = buildLoginCore(*serverCore);
    }
    void acceptTerms() {
        // The await and the drain let the setting reach every bloc listener before the test goes
        // on.
        orvel::testing::await(appCore->appSettingsBloc->updateAppSettingsBuilder([](const AppSettings& s) {
            AppSettingsChanges changes;
            changes.acceptedAppTerms = true;
            return s.copyWith(changes);
        }));
        orvel::testing::drainEvents();
    }

    // Shows what `build` makes below every provider; `build` gets the context to look blocs up from.
    QWidget* show(const std::function<QWidget*(QWidget* context)>& build, QSize size = QSize(450, 600),
                  orvel::Brightness brightness = orvel::Brightness::light) {
        if (!serverCore) {
            useServer(QStringLiteral("http://127.0.0.1:9"));
        }
        // Only one window exists at a time: the old one and its pending events are cleared before
        // the new providers are built.
        window.reset();
        orvel::testing::drainEvents();
        auto holder = new QWidget;
        // Definers are collected in the order application, server, login.
        std::vector<orvel::BlocDefiner> definers = appCore->blocDefiners();
        for (const auto& list : {serverCore->blocDefiners(), loginCore->blocDefiners()}) {
            definers.insert(definers.end(), list.begin(), list.end());
        }
        window = std::make_unique<orvel::App>(brightness, QLocale(QLocale::German),
                                              orvel::MultiBlocProvider::build(definers, holder));
        auto layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // `build` gets the holder, which sits below the providers, so lookups from it find every
        // bloc.
        QWidget* built = build(holder);
        layout->addWidget(built);
        window->resize(size);
        window->show();
        orvel::testing::drainEvents();
        return built;
    }

    template <typename T = orvel::Button>
    T* buttonLabelled(const QString& label) {
        // The first visible button with this exact label is chosen. If it is not a T the result is
        // nullptr, and the search does not go on.
        for (auto candidate : talvo::testing::findWidgets<orvel::Button>(window.get())) {
            if (candidate->label() == label && candidate->isVisibleTo(window.get())) {
                return dynamic_cast<T*>(candidate);
            }
        }
        return nullptr;
    }
    orvel::Tappable* tappableWithTooltip(const QString& tooltip) {
        for (auto candidate : talvo::testing::findWidgets<orvel::Tappable>(window.get())) {
            if (candidate->tooltipText() == tooltip && candidate->isVisibleTo(window.get())) {
                return candidate;
            }
        }
        return nullptr;
    }
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        // A control of a modal that has just opened can be visible before its panel has been laid out:
        // a click into its empty rectangle would miss it.
        const QPointer<QWidget> target(widget);
        // The QPointer turns a widget deleted while waiting into a failed wait instead of a
        // dangling pointer.
        ASSERT_TRUE(orvel::testing::runUntil([&] { return target && !target->rect().isEmpty(); }));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Needs a login core, from useServer, usePreset or show.
    LoginState loginState() const { return loginCore->loginNavigationBloc->state().value(); }
    void saveScreenshot(const QString& name) {
        // Screenshots are saved only when TALVO_ARTIFACTS is set and a window is shown.
        const QString dir = qEnvironmentVariable("TALVO_ARTIFACTS");
        if (!dir.isEmpty() && window) {
            window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }

    // Members are destroyed in reverse order. So the window goes first and the temporary directory
    // last, after the cores whose database and files lie in it.
    QTemporaryDir directory;
    std::shared_ptr<WindowRecorder> windows = std::make_shared<WindowRecorder>();
    std::shared_ptr<AppCore> appCore;
    std::shared_ptr<ServerCore> serverCore;
    std::shared_ptr<LoginCore> loginCore;
    std::unique_ptr<orvel::App> window;
};

} // namespace talvo::testing
