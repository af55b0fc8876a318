/*
 * Registers three JSON routes for a signed-in user. Two read and set the training consent flag
 * that the training upload route requires, and the third records feedback. Each handler resolves
 * the user with requireUser first, then validates the body and answers with JSON.
 */
#include "local_server/auth/bearer_auth.h"
#include "local_server/http/field_limits.h"
#include "local_server/http/json_body.h"
#include "local_server/routes/server_context.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace local_server {

void addUserRoutes(HttpRouter& router, ServerContext& context) {
    router.route(
        Method::Get, u"/user/v1/get_user_settings"_s, BodyKind::None,
        [&context](const Request& request, const Reply& reply) {
            const User user = requireUser(request, context.accounts);
            reply.json(200, QJsonObject{{u"use_recordings_for_training"_s, user.useRecordingsForTraining}});
        });

    router.route(Method::Post, u"/user/v1/update_user_settings"_s, BodyKind::Json,
                 [&context](const Request& request, const Reply& reply) {
                     const User user = requireUser(request, context.accounts);
                     const bool allowed = JsonBody(request).requiredBool(u"use_recordings_for_training"_s);
                     context.accounts.setTrainingConsent(user.id, allowed);
                     // The reply echoes the requested value rather than rereading the stored user.
                     reply.json(200, QJsonObject{{u"use_recordings_for_training"_s, allowed}});
                 });

    router.route(Method::Post, u"/main/v1/submit_feedback"_s, BodyKind::Json,
                 [&context](const Request& request, const Reply& reply) {
                     const User user = requireUser(request, context.accounts);
                     const JsonBody body(request);
                     // All three fields are read before any range check, so a missing or mistyped
                     // field fails first.
                     FeedbackEntry entry{body.requiredString(u"category"_s), body.requiredInt(u"rating"_s),
                                         body.requiredString(u"feedback"_s)};
                     // The match is exact and case-sensitive; "Bug" is refused.
                     static const QStringList categories{u"bug"_s, u"general"_s, u"featureRequest"_s};
                     if (!categories.contains(entry.category)) {
                         throw ApiError::badRequest(
                             u"The category must be one of bug, general, featureRequest."_s);
                     }
                     // Ratings 1 through 5 are accepted, both ends included.
                     if (entry.rating < 1 || entry.rating > 5)
                         throw ApiError::badRequest(u"The rating must be from 1 to 5."_s);
                     // The length is checked before anything is stored; the stored entry's result
                     // is returned under "feedback".
                     field_limits::require(entry.text, field_limits::kFeedback, u"feedback"_s);
                     reply.json(200, QJsonObject{
                                         {u"success"_s, true},
                                         {u"message"_s, u"Thank you for your feedback."_s},
                                         {u"feedback"_s, context.content.addFeedback(user.id, entry)},
                                     });
                 });
}

} // namespace local_server
