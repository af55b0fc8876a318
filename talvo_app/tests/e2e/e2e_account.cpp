/*
 * Drives the login shell's screens the way a person would, through E2eApp's accessibility-based
 * clicks and typing, and reaches the server's HTTP API directly for consent. Each screen flow
 * waits for the control it needs, acts on it and returns false at the first step that fails, so
 * callers can chain the flows with &&. signUpThroughScreens is acceptTermsThroughScreens followed
 * by signUpFromOverview. Screenshots are named from an optional step prefix. giveTrainingConsent
 * signs in over the API to get a bearer token and then posts the settings change with it.
 */
#include "e2e_account.h"

#include "orvel_testing/event_loop.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <memory>

namespace talvo::e2e {

namespace {

// POSTs `body` as JSON and returns the answer's JSON object, or nothing for a refused or failed request.
std::optional<QJsonObject> postJson(QNetworkAccessManager& network, const QUrl& url, const QJsonObject& body,
                                    const QString& token = QString()) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson()));
    // Spins the event loop for up to 20 seconds. A timeout or any network or HTTP error gives
    // nullopt, and the unique_ptr deletes the reply on every path.
    if (!orvel::testing::runUntil([&] { return reply->isFinished(); }, std::chrono::seconds(20)) ||
        reply->error() != QNetworkReply::NoError) {
        return std::nullopt;
    }
    // A body that is not a JSON object yields an empty object, not nullopt.
    return QJsonDocument::fromJson(reply->readAll()).object();
}

const QString kButton = QStringLiteral("button");
const QString kField = QStringLiteral("field");

QString step(const QString& prefix, const QString& screen) {
    // An empty prefix gives just the screen name. For example, prefix "1" and screen "terms" give
    // "1-terms".
    return prefix.isEmpty() ? screen : prefix + QLatin1Char('-') + screen;
}

// A text field by the label a screen reader announces for it.
bool fill(E2eApp& app, const QString& label, const QString& text) {
    // The click puts the keyboard focus on the field found by kind "field", so typeText goes into
    // it. A missing field stops before anything is typed.
    return app.click(label, kField) && app.typeText(text);
}

// The signed-in screens carry the account button in their header, with the name beside it except in the
// compact form (320 x 120), which has no room for it.
bool signedIn(E2eApp& app, const E2eAccount& account) {
    if (!app.waitFor(QStringLiteral("Account"), QStringLiteral("button"))) {
        return false;
    }
    // Converted to device pixels so it can be compared with the window size read from the
    // accessibility tree.
    const QSize compact = E2eApp::pixelsFor(QSize(320, 120));
    QElapsedTimer timer;
    timer.start();
    // Ends once the name label appears, or at once when the window has the compact size, where the
    // name is not looked for. Otherwise it polls every 100 ms with the event loop running and
    // gives up after the default timeout.
    while (!app.find(account.name, QStringLiteral("label")) && app.windowSize() != compact) {
        if (timer.elapsed() > E2eApp::kDefaultTimeout.count()) {
            return false;
        }
        orvel::testing::runUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace

E2eAccount newAccount(const QString& name) {
    // Twelve hex characters of a fresh UUID make the e-mail address and the password different on
    // each call.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return {name, QStringLiteral("e2e-") + id + QStringLiteral("@example.org"), QStringLiteral("sicheres-passwort-") + id};
}

bool acceptTermsThroughScreens(E2eApp& app, const QString& stepPrefix) {
    if (!app.waitFor(QStringLiteral("Akzeptieren"), kButton)) {
        return false;
    }
    app.screenshot(step(stepPrefix, QStringLiteral("terms")));
    // The overview's "Neues Konto erstellen" button appearing marks that the terms screen has been
    // left.
    if (!app.click(QStringLiteral("Akzeptieren"), kButton) || !app.waitFor(QStringLiteral("Neues Konto erstellen"), kButton)) {
        return false;
    }
    app.screenshot(step(stepPrefix, QStringLiteral("overview")));
    return true;
}

bool signUpFromOverview(E2eApp& app, const E2eAccount& account, const QString& stepPrefix) {
    if (!app.click(QStringLiteral("Neues Konto erstellen"), kButton) || !app.waitFor(QStringLiteral("Registrieren"), kButton)) {
        return false;
    }
    if (!fill(app, QStringLiteral("Ihr Name"), account.name) ||
        !fill(app, QStringLiteral("Email"), account.email) ||
        !fill(app, QStringLiteral("Passwort"), account.password)) {
        return false;
    }
    app.screenshot(step(stepPrefix, QStringLiteral("sign-up")));
    // signedIn waits for the Account button, so a click that does not sign in fails after the
    // default timeout instead of at once.
    return app.click(QStringLiteral("Registrieren"), kButton) && signedIn(app, account);
}

bool signUpThroughScreens(E2eApp& app, const E2eAccount& account, const QString& stepPrefix) {
    return acceptTermsThroughScreens(app, stepPrefix) && signUpFromOverview(app, account, stepPrefix);
}

bool signInThroughScreens(E2eApp& app, const E2eAccount& account, const QString& stepPrefix) {
    // The button is waited for before it is clicked, because click fails at once when the control
    // is not yet in the tree.
    if (!app.waitFor(QStringLiteral("Mit E-Mail anmelden"), kButton) ||
        !app.click(QStringLiteral("Mit E-Mail anmelden"), kButton) ||
        !app.waitFor(QStringLiteral("Anmelden"), kButton)) {
        return false;
    }
    if (!fill(app, QStringLiteral("Email"), account.email) ||
        !fill(app, QStringLiteral("Passwort"), account.password)) {
        return false;
    }
    app.screenshot(step(stepPrefix, QStringLiteral("sign-in")));
    if (!app.click(QStringLiteral("Anmelden"), kButton)) {
        return false;
    }
    if (!signedIn(app, account)) {
        // What the screen showed instead of the signed-in home, for whoever reads the failure.
        app.screenshot(step(stepPrefix, QStringLiteral("not-signed-in")));
        return false;
    }
    return true;
}

bool giveTrainingConsent(const QString& apiUrl, const E2eAccount& account) {
    QNetworkAccessManager network;
    const auto signedIn = postJson(network, QUrl(apiUrl + QStringLiteral("/auth/v1/user/sign-in-email")),
                                   {{QStringLiteral("email"), account.email},
                                    {QStringLiteral("password"), account.password}});
    if (!signedIn) {
        return false;
    }
    // The session token from the sign-in answer is sent as the bearer token of the settings call.
    const QString token = signedIn->value(QStringLiteral("token")).toString();
    const auto settings =
        postJson(network, QUrl(apiUrl + QStringLiteral("/user/v1/update_user_settings")),
                 {{QStringLiteral("use_recordings_for_training"), true}}, token);
    // Success needs the server's answer to carry the setting as true, not merely a call that
    // returned.
    return settings && settings->value(QStringLiteral("use_recordings_for_training")).toBool();
}

} // namespace talvo::e2e
