/*
 * Removes the stored auth session after each keyring test, ignoring any failure from removal.
 */
#include "keyring_fixture.h"

#include "orvel_auth/auth_session_store.h"
#include "orvel_testing/event_loop.h"

namespace orvel::testing {

void KeyringTest::TearDown() {
    try {
        await(store->removeValue(AuthSessionStore::storageKey));
    } catch (...) {
    }
}

} // namespace orvel::testing
