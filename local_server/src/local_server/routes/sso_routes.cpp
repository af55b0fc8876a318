/*
 * Serves a sign-in page under the prefix for the single provider and handles its form post,
 * redirecting the result to a loopback callback. GET checks callbackURL and returns the HTML form
 * carrying a FormGuard token. POST reparses the form and rechecks the callback and token. It then
 * either redirects with an error on cancel or asks the account service to sign up or sign in.
 * Success appends the session id, token and expiry to the callback query; a refusal shows the page
 * again with the message, the typed e-mail and name, and a fresh token.
 */
#include "local_server/routes/form_guard.h"
#include "local_server/routes/server_context.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// The sign-on provider of the built-in server preset; this server plays its identity provider.
const QString kProvider = u"zrb"_s;
// Routes are prefix routes; the text after this prefix arrives as request.pathRest and must equal
// kProvider.
const QString kPrefix = u"/auth/v1/oauth2/sign-in/"_s;

// Sessions travel to the callback in its query, so only a listener on this machine may receive them.
QUrl loopbackCallback(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"http"_s || url.host() != u"127.0.0.1"_s || url.port() <= 0 ||
        !url.userInfo().isEmpty()) {
        throw ApiError(400, u"INVALID_CALLBACK_URL"_s,
                       u"The callback URL must be http://127.0.0.1:<port>/... on this machine."_s);
    }
    return url;
}

// Adds parameters to the callback's own query, keeping what is there (a "state", say), or replaces that
// query when the server is told to behave like providers that rebuild it.
QUrl withParameters(QUrl url, const QList<std::pair<QString, QString>>& parameters, bool rebuildQuery) {
    QString query = rebuildQuery ? QString() : url.query(QUrl::FullyEncoded);
    for (const auto& [name, value] : parameters) {
        if (!query.isEmpty()) query += u'&';
        // Values are percent-encoded before the query is set as encoded text, so an "&" or "="
        // inside a value cannot start another parameter.
        query += name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString page(const QString& callback, const QString& email, const QString& name, const QString& message,
             const QString& formToken) {
    // Every inserted value is HTML-escaped, including those placed inside attribute values; the
    // error message is escaped before it is wrapped in its paragraph.
    const auto e = [](const QString& text) { return text.toHtmlEscaped(); };
    return uR"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Sign in</title>
<style>body{font-family:sans-serif;max-width:26em;margin:3em auto}label{display:block;margin:.6em 0}
input[type=text],input[type=email],input[type=password]{width:100%}.error{color:#b00020}</style></head>
<body><h2>Sign in to the local server</h2>%1
<form method="post">
<input type="hidden" name="callbackURL" value="%2">
<input type="hidden" name="form_token" value="%5">
<label>E-mail <input type="email" name="email" value="%3" autofocus></label>
<label>Password <input type="password" name="password"></label>
<label>Name (only to create an account) <input type="text" name="name" value="%4"></label>
<button type="submit" name="action" value="sign-in">Sign in</button>
<button type="submit" name="action" value="sign-up">Create account</button>
<button type="submit" name="action" value="cancel">Cancel</button>
</form></body></html>
)"_s.arg(message.isEmpty() ? QString() : u"<p class=\"error\">%1</p>"_s.arg(e(message)), e(callback),
         e(email), e(name), e(formToken));
}

// application/x-www-form-urlencoded, where "+" stands for a space.
QUrlQuery formFields(QByteArray body) {
    // Replacing "+" before QUrlQuery decodes turns form-encoded spaces into spaces, while a
    // literal plus sent as "%2B" still decodes to "+".
    body.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(body));
}

QString field(const QUrlQuery& form, const QString& name) {
    // A missing field yields an empty string.
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

void requireProvider(const Request& request) {
    if (request.pathRest != kProvider) {
        throw ApiError(404, u"PROVIDER_NOT_FOUND"_s, u"Unknown sign-on provider: %1"_s.arg(request.pathRest));
    }
}

} // namespace

void addSsoRoutes(HttpRouter& router, ServerContext& context) {
    // One guard, and so one key, is shared by both handlers, so a token signed on GET verifies on
    // POST.
    const auto guard = std::make_shared<FormGuard>();
    router.prefixRoute(Method::Get, kPrefix, BodyKind::None,
                       [guard](const Request& request, const Reply& reply) {
                           requireProvider(request);
                           const QString callback =
                               QUrlQuery(request.url).queryItemValue(u"callbackURL"_s, QUrl::FullyDecoded);
                           (void)loopbackCallback(callback);
                           // The token is bound to the raw callback text, the same text POST reads
                           // back from the hidden field.
                           reply.html(200, page(callback, {}, {}, {}, guard->tokenFor(request, callback)));
                       });

    router.prefixRoute(
        Method::Post, kPrefix, BodyKind::Form, [&context, guard](const Request& request, const Reply& reply) {
            requireProvider(request);
            const QUrlQuery form = formFields(request.body);
            const QString callbackText = field(form, u"callbackURL"_s);
            // The callback is checked before the token, so a bad callback answers 400 rather than
            // 403. Even cancel must pass both checks.
            const QUrl callback = loopbackCallback(callbackText);
            guard->check(request, callbackText, field(form, u"form_token"_s));
            const QString action = field(form, u"action"_s);
            const QString email = field(form, u"email"_s);
            const QString name = field(form, u"name"_s);
            if (action == u"cancel"_s) {
                reply.redirect(withParameters(callback, {{u"error"_s, u"The sign-in was cancelled."_s}},
                                              context.rebuildCallbackQuery));
                return;
            }
            // Any page shown again carries a new token, so the retry's lifetime starts fresh.
            const QString retryToken = guard->tokenFor(request, callbackText);
            // Copies reply and the texts so the lambda holds its own data wherever done invokes
            // it.
            const auto showAgain = [reply, callbackText, email, name, retryToken](const ApiError& refusal) {
                reply.html(refusal.status(), page(callbackText, email, name, refusal.message(), retryToken));
            };
            const auto done = [reply, callback, showAgain, rebuild = context.rebuildCallbackQuery](const AccountService::Outcome& outcome) {
                const auto* signedIn = std::get_if<SignedIn>(&outcome);
                if (!signedIn) {
                    // A non-SignedIn outcome is read as the ApiError alternative and shown on the
                    // form.
                    showAgain(std::get<ApiError>(outcome));
                    return;
                }
                // Session values travel in the callback query; loopbackCallback has limited the
                // target to this machine.
                reply.redirect(withParameters(
                    callback, {
                                  {u"session_id"_s, signedIn->session.sessionId},
                                  {u"token"_s, signedIn->session.token},
                                  {u"expires_at"_s, Database::isoTime(signedIn->session.expiresAtMs)},
                              },
                    rebuild));
            };
            try {
                const QString password = field(form, u"password"_s);
                // Any action other than "sign-up", including an empty one, takes the sign-in path.
                if (action == u"sign-up"_s)
                    context.accountService.signUp(request.remoteAddress, name, email, password, done);
                else
                    context.accountService.signIn(request.remoteAddress, email, password, done);
            } catch (const ApiError& refusal) {
                // Refusals thrown directly by signUp or signIn render the same form as refusals
                // delivered through done.
                showAgain(refusal);
            }
        });
}

} // namespace local_server
