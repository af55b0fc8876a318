#pragma once

#include "orvel_utils/store/key_value_store/secure_key_value_store.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace orvel::testing {

// A credential store area of its own per test (the real Secret Service), emptied afterwards.
class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        store = std::make_shared<SecureKeyValueStore>(prefix);
    }
    void TearDown() override;

    QString prefix;
    std::shared_ptr<SecureKeyValueStore> store;
};

} // namespace orvel::testing
