#pragma once

#include "support/http_client.h"
#include "support/server_process.h"

#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace local_server_test {

// One server shared by the tests of a suite (loading the speech models takes a second); each test
// uses fresh accounts, so tests do not see each other's data.
class ContractTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<ServerProcess>(); }
    static void TearDownTestSuite() { server_.reset(); }

    static QUrl url(const QString& path) { return server_->url(path); }

    static QString uniqueEmail() {
        return QUuid::createUuid().toString(QUuid::WithoutBraces).left(12) + QStringLiteral("@example.org");
    }

    // Signs up a new account and answers the response body.
    QJsonObject signUp(const QString& email, const QString& password = QStringLiteral("correct horse")) {
        const auto response = http_.postJson(url(QStringLiteral("/auth/v1/user/sign-up-email")),
            {{QStringLiteral("name"), QStringLiteral("Test User")}, {QStringLiteral("email"), email},
             {QStringLiteral("password"), password}});
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json();
    }
    QString newToken() { return signUp(uniqueEmail()).value(QStringLiteral("token")).toString(); }

    static inline std::unique_ptr<ServerProcess> server_;
    HttpClient http_;
};

} // namespace local_server_test
