/*
 * Tests the stored JSON form of a session, how reading rejects malformed text without echoing the
 * token, the expiry check, and how the API controller reads, publishes and stores the session
 * through a keyring-backed store. The controller starts with no known value and settles after its
 * start-up read. It publishes a set or a removal before the store answers, and it leaves a stored
 * entry untouched even when it cannot use it. Separate cases run without a reachable credential
 * service and check that the controller still settles signed out.
 */
#include "keyring_fixture.h"
#include "orvel_auth/auth_session_store.h"
#include "orvel_auth/orvel_auth_api_controller.h"
#include "orvel_auth/utils/iso_date_time.h"
#include "orvel_testing/event_loop.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::await;
using orvel::testing::KeyringTest;

namespace {
// 05:04:05.678 at +02:00 names this same instant, which the offset test relies on.
const QDateTime utcInstant = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
}

TEST(AuthSession, StoredFormAndRoundTrip) {
    const AuthSession utc{QStringLiteral("s1"), QStringLiteral("t1"), utcInstant};
    // This string fixes the key order and the trailing "Z", so any change to encode's output fails
    // here.
    EXPECT_EQ(utc.encode(), QStringLiteral(R"({"id":"s1","token":"t1","expires_at":"2030-01-02T03:04:05.678Z"})"));
    const AuthSession back = AuthSession::decode(utc.encode());
    EXPECT_EQ(back, utc);
    // Equality compares instants, so a UTC value read back as local time could still compare
    // equal; the spec is checked separately.
    EXPECT_EQ(back.expiresAt.timeSpec(), Qt::UTC);

    const AuthSession local{QStringLiteral("s1"), QStringLiteral("t1"), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))};
    // A local time is written without an offset, and zero milliseconds are written as ".000".
    EXPECT_TRUE(local.encode().contains(QStringLiteral(R"("expires_at":"2030-01-02T03:04:05.000"})")));
    EXPECT_EQ(AuthSession::decode(local.encode()).expiresAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(AuthSession::decode(local.encode()), local);
}

TEST(AuthSession, ReadingAcceptsOffsetsAndRejectsOtherForms) {
    const auto withOffset = AuthSession::decode(QStringLiteral(R"({"id":"a","token":"b","expires_at":"2030-01-02T05:04:05.678+02:00"})"));
    // 05:04:05.678 at +02:00 is 03:04:05.678 UTC, the same instant as utcInstant, and it is held
    // as UTC after reading.
    EXPECT_EQ(withOffset.expiresAt, utcInstant);
    EXPECT_EQ(withOffset.expiresAt.timeSpec(), Qt::UTC);

    // Each text fails a different check: not JSON, not an object, no expiry, a non-string expiry,
    // a non-string id, and an unparseable date.
    for (const char* bad : {"not json", "[]", R"({"id":"a","token":"secret-token"})",
                            R"({"id":"a","token":"secret-token","expires_at":5})",
                            R"({"id":1,"token":"secret-token","expires_at":"2030-01-01T00:00:00Z"})",
                            R"({"id":"a","token":"secret-token","expires_at":"tomorrow"})"}) {
        SCOPED_TRACE(bad);
        try {
            AuthSession::decode(QString::fromUtf8(bad));
            ADD_FAILURE() << "decoded";
        } catch (const AuthSessionFormatError& error) {
            // The message must not contain the token, even in rows where the token field itself
            // was readable.
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("secret-token")));
        }
    }
}

TEST(AuthSession, ExpiryAndTextFormWithoutToken) {
    const auto now = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE((AuthSession{QStringLiteral("a"), QStringLiteral("b"), now.addSecs(-1)}.isExpired()));
    EXPECT_FALSE((AuthSession{QStringLiteral("a"), QStringLiteral("b"), now.addSecs(60)}.isExpired()));
    const AuthSession session{QStringLiteral("id-1"), QStringLiteral("secret-token"), utcInstant};
    EXPECT_FALSE(session.toString().contains(QStringLiteral("secret-token")));
    // The wrapper's text form is checked too, since it includes the wrapped session.
    EXPECT_FALSE(SelectedValue<AuthSession>(session).toString().contains(QStringLiteral("secret-token")));
}

class SessionControllerTest : public KeyringTest {
protected:
    std::shared_ptr<OrvelAuthApiController> controller() {
        return OrvelAuthApiController::create(QUrl(QStringLiteral("http://127.0.0.1:9/auth")), store);
    }
    OrvelAuthApiController::SessionValue settled(const std::shared_ptr<OrvelAuthApiController>& c) {
        // An empty outer optional means the start-up read has not yet published, which is distinct
        // from a known signed-out value.
        EXPECT_TRUE(orvel::testing::runUntil([&] { return c->sessionSubject().value().has_value(); }));
        return c->sessionSubject().value();
    }
    void storeText(const QString& text) { await(store->setString(AuthSessionStore::storageKey, text)); }
    std::optional<QString> storedText() { return await(store->getString(AuthSessionStore::storageKey)); }
};

TEST_F(SessionControllerTest, StartUpReadTable) {
    const auto now = QDateTime::currentDateTimeUtc();
    const AuthSession tomorrow{QStringLiteral("s"), QStringLiteral("t"), now.addDays(1)};
    const AuthSession expired{QStringLiteral("s"), QStringLiteral("t"), now.addSecs(-1)};
    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::optional<AuthSession> expected;
    };
    // Each row stores its text or removes the key, creates a fresh controller, and states which
    // session that controller must publish after reading.
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt},
        {"valid until tomorrow", tomorrow.encode(), tomorrow},
        {"expired a second ago", expired.encode(), std::nullopt},
        {"not a session", QStringLiteral(R"({"id":"s"})"), std::nullopt},
        {"not JSON", QStringLiteral("garbage"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            storeText(*c.stored);
        } else {
            await(store->removeValue(AuthSessionStore::storageKey));
        }
        // A new controller per row, so each start-up read sees only that row's stored value.
        auto ctl = controller();
        EXPECT_FALSE(ctl->sessionSubject().value().has_value()) << "not yet known before the read";
        EXPECT_FALSE(ctl->currentSession().has_value());
        const auto value = settled(ctl);
        ASSERT_TRUE(value.has_value());
        // value->value is the session inside the published SelectedValue; nullopt means signed
        // out.
        EXPECT_EQ(value->value, c.expected);
        EXPECT_EQ(ctl->currentSession(), c.expected);
        // Whatever was read, the stored entry stays as it was.
        EXPECT_EQ(storedText(), c.stored);
    }
}

TEST_F(SessionControllerTest, SetAndRemovePublishFirstThenStore) {
    auto ctl = controller();
    settled(ctl);
    const AuthSession session{QStringLiteral("s"), QStringLiteral("t"), QDateTime::currentDateTimeUtc().addDays(1)};
    // The task is not awaited yet, so the next check sees only what was published synchronously.
    auto task = ctl->setSession(session);
    EXPECT_EQ(ctl->currentSession(), session) << "published before the store answers";
    await(std::move(task));
    EXPECT_EQ(AuthSession::decode(*storedText()), session);

    auto removal = ctl->removeSession();
    // A SelectedValue holding no session is the published signed-out state, and it is visible
    // before the removal is awaited.
    EXPECT_EQ(ctl->sessionSubject().value(), std::optional(SelectedValue<AuthSession>()));
    await(std::move(removal));
    EXPECT_FALSE(storedText().has_value());
}

// Run with no Secret Service reachable (see CMakeLists.txt).
TEST(SessionStoreUnavailable, StartUpReadPublishesSignedOut) {
    // Runs only when the session bus address contains "nonexistent", so that no credential service
    // answers.
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(QStringLiteral("nonexistent"))) {
        GTEST_SKIP() << "needs a session without a credential store";
    }
    auto store = std::make_shared<SecureKeyValueStore>(QStringLiteral("test_unavailable"));
    auto ctl = OrvelAuthApiController::create(QUrl(QStringLiteral("http://127.0.0.1:9/auth")), store);
    // The start-up read against an absent credential service is given up to 20 seconds to settle.
    ASSERT_TRUE(orvel::testing::runUntil([&] { return ctl->sessionSubject().value().has_value(); }, std::chrono::seconds(20)));
    EXPECT_EQ(ctl->sessionSubject().value(), std::optional(SelectedValue<AuthSession>()));

    // Removing still publishes signed out, and the store's failure reaches the caller.
    const AuthSession session{QStringLiteral("s"), QStringLiteral("t"), QDateTime::currentDateTimeUtc().addDays(1)};
    // The store write throws, but the session was already published, so it stays current.
    EXPECT_ANY_THROW(await(ctl->setSession(session)));
    EXPECT_EQ(ctl->currentSession(), session);
    EXPECT_ANY_THROW(await(ctl->removeSession()));
    EXPECT_FALSE(ctl->currentSession().has_value());
}
