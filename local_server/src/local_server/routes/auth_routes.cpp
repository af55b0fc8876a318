#include "local_server/auth/bearer_auth.h"
#include "local_server/http/json_body.h"
#include "local_server/routes/server_context.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;
using Method = QHttpServerRequest::Method;

namespace local_server {
namespace {

QJsonObject signedInJson(const SignedIn& signedIn) {
    return QJsonObject{
        {u"session_id"_s, signedIn.session.sessionId},
        {u"token"_s, signedIn.session.token},
        {u"expires_at"_s, Database::isoTime(signedIn.session.expiresAtMs)},
        {u"user"_s, signedIn.user.toJson()},
    };
}

} // namespace

void addAuthRoutes(HttpRouter& router, ServerContext& context) {
    router.route(Method::Post, u"/auth/v1/user/sign-up-email"_s, [&context](const Request& request, const Reply& reply) {
        const JsonBody body(request.body);
        const QString name = body.requiredString(u"name"_s);
        const QString email = body.requiredString(u"email"_s);
        const QString password = body.requiredString(u"password"_s);
        reply.json(200, signedInJson(context.accountService.signUp(name, email, password)));
    });

    router.route(Method::Post, u"/auth/v1/user/sign-in-email"_s, [&context](const Request& request, const Reply& reply) {
        const JsonBody body(request.body);
        const QString email = body.requiredString(u"email"_s);
        const QString password = body.requiredString(u"password"_s);
        reply.json(200, signedInJson(context.accountService.signIn(email, password)));
    });

    // The client asks only once its session has expired; the token itself stays the same.
    router.route(Method::Post, u"/auth/v1/user/refresh-session"_s, [&context](const Request& request, const Reply& reply) {
        const auto token = bearerToken(request);
        const auto expiresAt = token ? context.accounts.refresh(*token) : std::nullopt;
        if (!expiresAt) throw ApiError::unauthorized();
        reply.json(200, QJsonObject{{u"expires_at"_s, Database::isoTime(*expiresAt)}});
    });

    // This server sends no mail. The answer is the same for known and unknown addresses.
    router.route(Method::Post, u"/auth/v1/user/request-password-reset"_s, [](const Request& request, const Reply& reply) {
        const JsonBody body(request.body);
        (void)body.requiredString(u"email"_s);
        qInfo("password reset requested; this server sends no mail: an administrator resets passwords");
        reply.json(200, true);
    });

    router.route(Method::Get, u"/auth/v1/user/get_user"_s, [&context](const Request& request, const Reply& reply) {
        reply.json(200, QJsonObject{{u"user"_s, requireUser(request, context.accounts).toJson()}});
    });
}

} // namespace local_server
