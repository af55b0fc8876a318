/*
 * Sends the feedback form to the backend and reports the outcome with a toast, and supplies the
 * categories the form shows. submitFeedback reads the form's subjects at the moment it is called
 * and raises sending around the request. A refused request and a thrown error both end in the same
 * failure toast.
 */
#include "talvo_app/blocs/feedback/feedback_bloc.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"

#include <QCoreApplication>

namespace talvo {

// Built once on the first call, so the labels are translated then and a language switched later
// does not reach them.
const QList<FeedbackCategoryInfo>& feedbackCategories() {
    static const QList<FeedbackCategoryInfo> categories{
        {FeedbackCategory::bug, QCoreApplication::translate("FeedbackBloc", "Fehler melden"),
         QStringLiteral("bug_report")},
        {FeedbackCategory::general, QCoreApplication::translate("FeedbackBloc", "Allgemeines Feedback"),
         QStringLiteral("chat_bubble_outline")},
        {FeedbackCategory::featureRequest, QCoreApplication::translate("FeedbackBloc", "Feature-Wunsch"),
         QStringLiteral("lightbulb_outline")},
    };
    return categories;
}

std::shared_ptr<FeedbackBloc> FeedbackBloc::create(std::shared_ptr<TalvoBackendBloc> backendBloc) {
    return std::shared_ptr<FeedbackBloc>(new FeedbackBloc(std::move(backendBloc)));
}

QCoro::Task<> FeedbackBloc::submitFeedback() {
    // Holds the bloc alive across the await, even if the page lets go of it meanwhile.
    auto self = shared_from_this();
    sending_.add(true);
    MainV1SubmitFeedbackPostRequestBody body;
    // The category goes out under its enum name, e.g. featureRequest is sent as "featureRequest".
    body.category = orvel::enumName(category_.value());
    body.rating = rating_.value();
    body.feedback = feedbackText_.value();
    bool sent = false;
    try {
        const auto response = co_await backendBloc_->client()->mainV1SubmitFeedbackPost(body);
        sent = response.isSuccessful;
        if (!sent) {
            orvel::logLine(QStringLiteral("Feedback refused with status %1").arg(response.statusCode));
        }
    } catch (...) {
        orvel::logLine(QStringLiteral("Feedback failed: ") + orvel::errorText(std::current_exception()));
    }
    if (sent) {
        orvel::ToastBuilder::showAutoCloseToast(successText(), {.type = orvel::ToastType::success});
    } else {
        orvel::ToastBuilder::showSimpleToast(failureText(), failureSubtitle());
    }
    sending_.add(false);
}

} // namespace talvo
