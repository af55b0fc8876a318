/*
 * Registers the account routes. Sign-up and sign-in read a JSON body and pass it to the account
 * service, whose callback answers later with a session or an error. Refresh, sign-out and the user
 * lookup work from the bearer token and answer at once, throwing 401 when the token is missing or
 * refused. Password reset only checks the address and always answers true.
 */
#include "local_server/auth/bearer_auth.h"
#include "local_server/http/field_limits.h"
#include "local_server/http/json_body.h"
#include "local_server/routes/server_context.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// Session id, token, expiry as ISO time and the user's JSON form the body of a successful sign-up
// or sign-in.
QJsonObject signedInJson(const SignedIn& signedIn) {
    return QJsonObject{
        {u"session_id"_s, signedIn.session.sessionId},
        {u"token"_s, signedIn.session.token},
        {u"expires_at"_s, Database::isoTime(signedIn.session.expiresAtMs)},
        {u"user"_s, signedIn.user.toJson()},
    };
}

AccountService::Done answerWith(const Reply& reply) {
    // The Reply is captured by value, so the callback can still answer after the handler has
    // returned.
    return [reply](const AccountService::Outcome& outcome) {
        if (const auto* signedIn = std::get_if<SignedIn>(&outcome))
            reply.json(200, signedInJson(*signedIn));
        else
            reply.error(std::get<ApiError>(outcome));
    };
}

} // namespace

void addAuthRoutes(HttpRouter& router, ServerContext& context) {
    router.route(Method::Post, u"/auth/v1/user/sign-up-email"_s, BodyKind::Json,
                 [&context](const Request& request, const Reply& reply) {
                     // Built first, so a wrong content type or a malformed body is refused before
                     // any field is read. A missing field stops the handler before the service is
                     // called.
                     const JsonBody body(request);
                     const QString name = body.requiredString(u"name"_s);
                     const QString email = body.requiredString(u"email"_s);
                     const QString password = body.requiredString(u"password"_s);
                     // The handler returns without answering; the callback answers once the
                     // service reports its outcome.
                     context.accountService.signUp(request.remoteAddress, name, email, password,
                                                   answerWith(reply));
                 });

    router.route(Method::Post, u"/auth/v1/user/sign-in-email"_s, BodyKind::Json,
                 [&context](const Request& request, const Reply& reply) {
                     const JsonBody body(request);
                     const QString email = body.requiredString(u"email"_s);
                     const QString password = body.requiredString(u"password"_s);
                     context.accountService.signIn(request.remoteAddress, email, password, answerWith(reply));
                 });

    // The client asks only once its session has expired; the token itself stays the same.
    router.route(Method::Post, u"/auth/v1/user/refresh-session"_s, BodyKind::None,
                 [&context](const Request& request, const Reply& reply) {
                     const auto token = bearerToken(request);
                     // No token and a refused token both end in the same 401.
                     const auto expiresAt = token ? context.accounts.refresh(*token) : std::nullopt;
                     if (!expiresAt)
                         throw ApiError::unauthorized();
                     reply.json(200, QJsonObject{{u"expires_at"_s, Database::isoTime(*expiresAt)}});
                 });

    // Ends the session of the bearer token; the token is refused from then on.
    router.route(Method::Post, u"/auth/v1/user/sign-out"_s, BodyKind::None,
                 [&context](const Request& request, const Reply& reply) {
                     const auto token = bearerToken(request);
                     // revoke runs only when a token is present; a token that revoke does not
                     // accept gets the same 401 as a missing one.
                     if (!token || !context.accounts.revoke(*token))
                         throw ApiError::unauthorized();
                     reply.json(200, QJsonObject{{u"success"_s, true}});
                 });

    // This server sends no mail. The answer is the same for known and unknown addresses.
    router.route(
        Method::Post, u"/auth/v1/user/request-password-reset"_s, BodyKind::Json,
        [](const Request& request, const Reply& reply) {
            const JsonBody body(request);
            field_limits::require(body.requiredString(u"email"_s), field_limits::kEmail, u"email"_s);
            qInfo("password reset requested; this server sends no mail: an administrator resets passwords");
            // Answers with the bare JSON value true, whether or not the address is known.
            reply.json(200, true);
        });

    router.route(
        Method::Get, u"/auth/v1/user/get_user"_s, BodyKind::None,
        [&context](const Request& request, const Reply& reply) {
            // Any ApiError thrown while resolving the user becomes an error answer through
            // dispatch.
            reply.json(200, QJsonObject{{u"user"_s, requireUser(request, context.accounts).toJson()}});
        });
}

} // namespace local_server
