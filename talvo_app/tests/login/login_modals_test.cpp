/*
 * Drives the server-selection and forgot-password modals inside LoginFixture's window. A test
 * opens a modal as a coroutine and collects its outcome into a shared Pending object or flag; it
 * then finds tiles, text fields and buttons by their visible text, clicks them and waits with
 * runUntil for the outcome or the modal's state. ScriptedPeer provides a local server that answers
 * or one that has closed. One test runs only against the server named by TALVO_LOCAL_SERVER_URL,
 * and CustomApiUrl checks the address rules without any window.
 */
#include "talvo_app/widgets/login/change_server_config_modal.h"
#include "talvo_app/widgets/login/forgot_password_modal.h"

#include "../support/find_widget.h"
#include "../support/login_fixture.h"
#include "scripted_peer.h"

#include "orvel_components/base/modals/modal.h"
#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// done turns true only after value is set, so a test reads value only once done holds.
template <typename T>
struct Pending {
    std::optional<T> value;
    bool done = false;
};

// A modal still open at the end of a test closes in the tear-down, after the test's own variables are
// gone: what the helpers write to is shared with them.
template <typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Pending<T>> into) {
    // If the task is still suspended when the test ends, it finishes later and writes into the
    // shared object, which stays alive as long as the coroutine holds its pointer.
    into->value = co_await std::move(task);
    into->done = true;
}

// The same as collect, for tasks that return nothing.
QCoro::Task<> collectVoid(QCoro::Task<> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}

class LoginModalsTest : public talvo::testing::LoginFixture {
protected:
    // The open ones: a closed overlay is hidden at once and deleted later.
    QList<orvel::ModalOverlay*> overlays() {
        // Hidden overlays are skipped; the helpers treat the last overlay in this list as the top
        // one.
        QList<orvel::ModalOverlay*> open;
        for (auto overlay : talvo::testing::findWidgets<orvel::ModalOverlay>(window.get())) {
            if (overlay->isVisible()) {
                open.append(overlay);
            }
        }
        return open;
    }
    // Only tiles visible within the window count, so tiles of a hidden overlay are not found.
    orvel::Tile* tile(const QString& title) {
        for (auto candidate : talvo::testing::findWidgets<orvel::Tile>(window.get())) {
            if (candidate->titleLabel()->text() == title && candidate->isVisibleTo(window.get())) {
                return candidate;
            }
        }
        return nullptr;
    }
    // The first text field in the top overlay, or nullptr when that overlay has none.
    orvel::StyledTextfield* topField() {
        auto fields = talvo::testing::findWidgets<orvel::StyledTextfield>(overlays().last());
        return fields.isEmpty() ? nullptr : fields.first();
    }
    // The OK button is looked up again after the wait, because it may not exist before the modal's
    // panel is laid out.
    void confirmText(const QString& text) {
        auto field = topField();
        ASSERT_NE(field, nullptr);
        field->setText(text);
        // The modal's content is shown once its panel has been laid out.
        ASSERT_TRUE(runUntil([&] { return buttonLabelled(QStringLiteral("OK")) != nullptr; }));
        click(buttonLabelled(QStringLiteral("OK")));
        drainEvents();
    }
    // Matches any visible label that contains the text, not only whole label texts.
    bool hasVisibleText(const QString& text) {
        for (auto label : talvo::testing::findWidgets<QLabel>(window.get())) {
            if (label->isVisibleTo(window.get()) && label->text().contains(text)) {
                return true;
            }
        }
        return false;
    }
    // Empty when the top overlay has no label of that name or the label is hidden.
    QString validationMessage() {
        auto label = overlays().last()->findChild<QLabel*>(QStringLiteral("validationMessage"));
        return label && label->isVisibleTo(window.get()) ? label->text() : QString();
    }
};

} // namespace

// Picking the preset gives the key "velmar-zrb" with no address, and the server configuration bloc
// then holds the same settings.
TEST_F(LoginModalsTest, PickingThePresetStoresItsKeyWithoutAnAddress) {
    auto host = show([](QWidget* context) { return new QWidget(context); });
    auto result = std::make_shared<Pending<std::optional<ServerConfigSettings>>>();
    // task keeps the running coroutine; its outcome lands in result.
    auto task = collect(ChangeServerConfigModal(appCore->serverConfigBloc).open(host), result);
    ASSERT_TRUE(runUntil([&] { return tile(ServerPresets::velmar().name) != nullptr; }));
    EXPECT_NE(tile(ChangeServerConfigModal::customTileTitle()), nullptr);
    saveScreenshot(QStringLiteral("login-server-selection-light"));
    click(tile(ServerPresets::velmar().name));
    ASSERT_TRUE(runUntil([&] { return result->done; }));
    // The outer optional is set by collect; the inner one must hold the chosen settings.
    ASSERT_TRUE(result->value->has_value());
    EXPECT_EQ(**result->value, (ServerConfigSettings{QStringLiteral("velmar-zrb"), std::nullopt}));
    // The bloc takes the settings asynchronously, so the test waits for them.
    ASSERT_TRUE(runUntil([&] { return appCore->serverConfigBloc->settings().value() == **result->value; }));
}

TEST_F(LoginModalsTest, CustomServerKeepsTheSelectionOpenUntilAUsableAddressIsConfirmed) {
    auto host = show([](QWidget* context) { return new QWidget(context); });
    auto result = std::make_shared<Pending<std::optional<ServerConfigSettings>>>();
    auto task = collect(ChangeServerConfigModal(appCore->serverConfigBloc).open(host), result);
    ASSERT_TRUE(runUntil([&] { return tile(ChangeServerConfigModal::customTileTitle()) != nullptr; }));

    // An empty text closes the entry and leaves the selection open.
    click(tile(ChangeServerConfigModal::customTileTitle()));
    // Two overlays are open: the selection and the entry for an address.
    ASSERT_TRUE(runUntil([&] { return overlays().size() == 2; }));
    confirmText(QString());
    ASSERT_TRUE(runUntil([&] { return overlays().size() == 1; }));
    EXPECT_FALSE(result->done);

    // Something that is not an address is explained and not taken.
    click(tile(ChangeServerConfigModal::customTileTitle()));
    ASSERT_TRUE(runUntil([&] { return overlays().size() == 2; }));
    confirmText(QStringLiteral("talvo server"));
    // The entry stays open over the selection and shows why the text was refused.
    EXPECT_EQ(overlays().size(), 2);
    EXPECT_TRUE(validationMessage().contains(QStringLiteral("keine gültige Adresse"))) << validationMessage().toStdString();
    saveScreenshot(QStringLiteral("login-custom-url-invalid-light"));
    EXPECT_FALSE(result->done);

    // A server that answers is taken at once.
    orvel::testing::ScriptedPeer live([](const auto&) {
        return orvel::testing::ScriptedAnswer{404, "Not Found", "text/plain", {}};
    });
    // The address keeps its trailing slash, and the settings must hold it exactly as typed.
    const QString typed = live.url(QStringLiteral("/api/")).toString();
    confirmText(typed);
    ASSERT_TRUE(runUntil([&] { return result->done; }));
    ASSERT_TRUE(result->value->has_value());
    EXPECT_EQ(**result->value, (ServerConfigSettings{QStringLiteral("custom"), typed})) << "exactly as typed";
    // The address is checked with exactly one request.
    EXPECT_EQ(live.requests().size(), 1);
    ASSERT_TRUE(runUntil([&] { return appCore->serverConfigBloc->settings().value() == **result->value; }));
    // Once an address is taken, the entry and the selection both close.
    EXPECT_TRUE(runUntil([&] { return overlays().isEmpty(); }));
}

// An address where nothing answers: the user hears so and decides whether to keep it.
TEST_F(LoginModalsTest, CustomServerThatDoesNotAnswerIsKeptOnlyWhenTheUserSaysSo) {
    // The peer is destroyed when the block ends, so its address points at a port where nothing
    // answers any more.
    QString closedAddress;
    {
        orvel::testing::ScriptedPeer gone([](const auto&) { return orvel::testing::ScriptedAnswer{}; });
        closedAddress = gone.url(QStringLiteral("/api")).toString();
    }
    auto host = show([](QWidget* context) { return new QWidget(context); });
    auto result = std::make_shared<Pending<std::optional<ServerConfigSettings>>>();
    auto task = collect(ChangeServerConfigModal(appCore->serverConfigBloc).open(host), result);
    // The same selection is used for both passes: declining first and keeping second.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept anyway" : "declined");
        ASSERT_TRUE(runUntil([&] { return tile(ChangeServerConfigModal::customTileTitle()) != nullptr; }));
        click(tile(ChangeServerConfigModal::customTileTitle()));
        ASSERT_TRUE(runUntil([&] { return overlays().size() == 2; }));
        confirmText(closedAddress);
        // Up to ten seconds are allowed for the check to give up before the question appears.
        ASSERT_TRUE(
            runUntil([&] { return buttonLabelled(ChangeServerConfigModal::keepAnywayText()) != nullptr; },
                     std::chrono::seconds(10)));
        EXPECT_TRUE(hasVisibleText(QStringLiteral("antwortet kein Server")));
        EXPECT_TRUE(hasVisibleText(closedAddress));
        if (!keep) {
            saveScreenshot(QStringLiteral("login-custom-url-not-answering-light"));
            // Cancelling closes the question and the entry, which leaves only the selection open.
            click(buttonLabelled(QStringLiteral("Abbrechen")));
            ASSERT_TRUE(runUntil([&] { return overlays().size() == 1; }));
            EXPECT_FALSE(result->done) << "the selection stays open";
        } else {
            click(buttonLabelled(ChangeServerConfigModal::keepAnywayText()));
            ASSERT_TRUE(runUntil([&] { return result->done; }));
            ASSERT_TRUE(result->value->has_value());
            EXPECT_EQ(**result->value, (ServerConfigSettings{QStringLiteral("custom"), closedAddress}));
        }
    }
}

// An empty text from customApiUrlProblem means the address is usable. The refused ones have no
// scheme, an ftp scheme, no host or an empty host; the accepted ones include an IPv4 address with
// a port and a bracketed IPv6 address.
TEST(CustomApiUrl, ProblemsAreExplainedAndUsableAddressesAccepted) {
    for (const char* bad : {"talvo server", "ftp://talvo.example.org", "http://", "talvo.example.org", "https:///api"}) {
        EXPECT_FALSE(customApiUrlProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    }
    for (const char* good : {"https://talvo.example.org/api", "http://127.0.0.1:8765", "http://[::1]:8765/api"}) {
        EXPECT_TRUE(customApiUrlProblem(QString::fromLatin1(good)).isEmpty()) << good;
    }
}

TEST_F(LoginModalsTest, PasswordResetThatCannotBeSentSaysSoAndOffersToTryAgain) {
    // Nothing listens on port 9 of the loopback.
    useServer(QStringLiteral("http://127.0.0.1:9"));
    auto host = show([](QWidget* context) { return new QWidget(context); });
    // An empty e-mail address is passed, so the field must open empty.
    auto modal = ForgotPasswordModal::create(QString(), serverCore->authBloc->loginController());
    auto closed = std::make_shared<bool>(false);
    auto task = collectVoid(modal->open(host), closed);
    ASSERT_TRUE(runUntil([&] { return topField() != nullptr && buttonLabelled(QStringLiteral("Senden")) != nullptr; }));
    EXPECT_EQ(topField()->text(), QString()) << "an empty e-mail opens an empty field";
    topField()->setText(QStringLiteral("ada@example.org"));
    click(buttonLabelled(QStringLiteral("Senden")));
    // Sending fails because nothing answers on port 9; up to 20 seconds are allowed to reach the
    // failed state.
    ASSERT_TRUE(runUntil([&] { return modal->state().value() == ForgotPasswordModalState::failed; }, std::chrono::seconds(20)));
    ASSERT_TRUE(runUntil([&] { return buttonLabelled(QStringLiteral("Erneut versuchen")) != nullptr; }));
    auto alert = talvo::testing::findWidget<orvel::Alert>(overlays().last());
    ASSERT_NE(alert, nullptr);
    saveScreenshot(QStringLiteral("login-password-reset-failed-light"));

    int attempts = 0;
    // Counts each time the state turns to loading, so every attempt to send adds one.
    auto counting = modal->state().listen([&](const ForgotPasswordModalState& state) {
        attempts += state == ForgotPasswordModalState::loading;
    });
    drainEvents();
    click(buttonLabelled(QStringLiteral("Erneut versuchen")));
    // One more attempt, ending in failed again.
    ASSERT_TRUE(runUntil([&] { return attempts == 1 && modal->state().value() == ForgotPasswordModalState::failed; },
                         std::chrono::seconds(20)));
    // The typed address survives the retry, and the modal stays open.
    EXPECT_EQ(modal->email().value(), QStringLiteral("ada@example.org"));
    EXPECT_FALSE(*closed);
}

// Whatever the server answers for an address it does not know, the modal ends on "Fertig", and
// clicking that button closes it.
TEST_F(LoginModalsTest, PasswordResetAtTheServerEndsInFertigWhateverItAnswers) {
    const QString server = qEnvironmentVariable("TALVO_LOCAL_SERVER_URL");
    if (server.isEmpty()) {
        GTEST_SKIP() << "TALVO_LOCAL_SERVER_URL is not set (scripts/test starts the local server)";
    }
    useServer(server);
    auto host = show([](QWidget* context) { return new QWidget(context); });
    // The given e-mail address must show in the field when the modal opens.
    auto modal = ForgotPasswordModal::create(QStringLiteral("nobody-11a@example.org"), serverCore->authBloc->loginController());
    auto closed = std::make_shared<bool>(false);
    auto task = collectVoid(modal->open(host), closed);
    ASSERT_TRUE(runUntil([&] { return topField() != nullptr && buttonLabelled(QStringLiteral("Senden")) != nullptr; }));
    EXPECT_EQ(topField()->text(), QStringLiteral("nobody-11a@example.org"));
    click(buttonLabelled(QStringLiteral("Senden")));
    ASSERT_TRUE(runUntil([&] { return buttonLabelled(QStringLiteral("Fertig")) != nullptr; }, std::chrono::seconds(20)));
    click(buttonLabelled(QStringLiteral("Fertig")));
    EXPECT_TRUE(runUntil([&] { return *closed; }));
}
