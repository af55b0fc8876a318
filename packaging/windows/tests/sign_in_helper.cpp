// Signs a new account up at a Talvo server and leaves the program signed in to it, as the program itself
// would after a sign-up: the server choice in the program's preferences, the session in its secure store
// (on Windows the Credential Manager). For the end-to-end run under Wine, which has no browser or keyboard
// to sign in with.
//   talvo_sign_in_helper <API URL> <name> <e-mail> <password>
#include "orvel_auth/api/openapi_models.h"
#include "orvel_auth/auth_session_store.h"
#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "orvel_utils/store/key_value_store/secure_key_value_store.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_server/server_config_bloc.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The program's own names: its preferences and its credentials are found under them.
    QCoreApplication::setOrganizationName(QStringLiteral("Talvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Talvo"));
    const QStringList args = application.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: talvo_sign_in_helper <API URL> <name> <e-mail> <password>\n");
        return 2;
    }
    const QString apiUrl = args[1];
    try {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(apiUrl + QStringLiteral("/auth/v1/user/sign-up-email")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const orvel::V1UserSignUpEmailPostRequestBody body{args[2], args[3], args[4]};
        std::unique_ptr<QNetworkReply> reply(network.post(request, body.toJson()));
        const bool finished =
            orvel::testing::runUntil([&] { return reply->isFinished(); }, std::chrono::seconds(30));
        if (!finished || reply->error() != QNetworkReply::NoError) {
            std::fprintf(stderr, "sign-up failed: %s\n", qPrintable(reply->errorString()));
            return 1;
        }
        const auto answer = orvel::V1UserSignUpEmailPostResponse::fromJson(
            QJsonDocument::fromJson(reply->readAll()).object());

        orvel::PreferencesKeyValueStore preferences(talvo::ServerConfigBloc::storePrefix);
        const QJsonObject choice{{QStringLiteral("serverKey"), QStringLiteral("custom")},
                                 {QStringLiteral("customApiUrl"), apiUrl}};
        orvel::testing::await(
            preferences.setString(talvo::ServerConfigBloc::storeKey,
                                  QString::fromUtf8(QJsonDocument(choice).toJson(QJsonDocument::Compact))));
        orvel::AuthSessionStore sessions(
            std::make_shared<orvel::SecureKeyValueStore>(orvel::AuthSessionStore::storagePrefix));
        orvel::testing::await(sessions.saveSession({answer.sessionId, answer.token, answer.expiresAt}));
        if (!orvel::testing::await(sessions.readSession())) {
            std::fprintf(stderr, "the stored session does not read back\n");
            return 1;
        }
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(orvel::errorText(std::current_exception())));
        return 1;
    }
    std::printf("signed in\n");
    std::fflush(stdout);
    return 0;
}
