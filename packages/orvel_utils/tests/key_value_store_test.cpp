/*
 * Tests the key-value stores. PreferencesKeyValueStore writes through QSettings, joining an
 * optional prefix to the key with a dot, and SecureKeyValueStore keeps values in a credential
 * store under the same prefix-and-key form. Without a credential service, the secure store must
 * throw StoreError and leave no plaintext in QSettings.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"

#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

using orvel::testing::await;

TEST(PreferencesKeyValueStore, PrefixRulesAndRoundTrip) {
    // A fresh UUID key per run keeps entries from earlier runs from affecting the results.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    orvel::PreferencesKeyValueStore bare;
    orvel::PreferencesKeyValueStore prefixed(QStringLiteral("talvo_app_settings_v1"));

    await(bare.setString(unique, QStringLiteral("bare value")));
    await(prefixed.setString(unique, QStringLiteral("prefixed value")));

    // Reads the QSettings the store writes to: the bare store uses the key as is, the prefixed one
    // uses prefix, dot, key.
    QSettings raw;
    EXPECT_EQ(raw.value(unique).toString(), QStringLiteral("bare value"));
    EXPECT_EQ(raw.value(QStringLiteral("talvo_app_settings_v1.") + unique).toString(), QStringLiteral("prefixed value"));
    EXPECT_EQ(await(prefixed.getString(unique)), QStringLiteral("prefixed value"));

    await(prefixed.setString(unique, QStringLiteral("replaced")));
    EXPECT_EQ(await(prefixed.getString(unique)), QStringLiteral("replaced"));
    await(prefixed.removeValue(unique));
    // After removeValue the key reads back as nullopt, the same as a key never written.
    EXPECT_EQ(await(prefixed.getString(unique)), std::nullopt);
    EXPECT_EQ(await(bare.getString(QStringLiteral("never-written"))), std::nullopt);
}

TEST(SecureKeyValueStore, RoundTripUnderThePrefixedKey) {
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    orvel::SecureKeyValueStore store(QStringLiteral("talvo_app_credentials_v1"));
    EXPECT_EQ(store.buildKey(QStringLiteral("talvo_auth_session")),
              QStringLiteral("talvo_app_credentials_v1.talvo_auth_session"));

    EXPECT_EQ(await(store.getString(key)), std::nullopt);
    await(store.setString(key, QStringLiteral("secret ✓")));
    EXPECT_EQ(await(store.getString(key)), QStringLiteral("secret ✓"));

    // The entry lives under prefix + "." + key, as another reader of the same service sees it.
    orvel::SecureKeyValueStore sameServiceNoPrefixView(QStringLiteral("talvo_app_credentials_v1"));
    EXPECT_EQ(await(sameServiceNoPrefixView.getString(key)), QStringLiteral("secret ✓"));
    orvel::SecureKeyValueStore otherPrefix(QStringLiteral("other_prefix"));
    // A different prefix builds a different full key, so the same bare key finds nothing.
    EXPECT_EQ(await(otherPrefix.getString(key)), std::nullopt);

    await(store.removeValue(key));
    EXPECT_EQ(await(store.getString(key)), std::nullopt);
    await(store.removeValue(key)); // removing what is gone is no failure
}

// Run by CTest in an environment without a session bus (see CMakeLists.txt).
TEST(SecureStoreUnavailable, FailsInsteadOfFallingBackToPlaintext) {
    // Skipped unless this variable is set, so normal runs with a working credential store are
    // unaffected.
    if (qEnvironmentVariableIsEmpty("TALVO_EXPECT_NO_SECRET_SERVICE")) {
        GTEST_SKIP() << "runs only in the no-credential-store environment";
    }
    orvel::SecureKeyValueStore store(QStringLiteral("talvo_app_credentials_v1"));
    EXPECT_THROW(await(store.setString(QStringLiteral("k"), QStringLiteral("secret"))), orvel::StoreError);
    EXPECT_THROW(await(store.getString(QStringLiteral("k"))), orvel::StoreError);
    QSettings raw;
    // Scans every QSettings key to check that the failed write left no copy of the secret there.
    for (const QString& k : raw.allKeys()) {
        EXPECT_NE(raw.value(k).toString(), QStringLiteral("secret")) << "plaintext copy under " << k.toStdString();
    }
}
