/*
 * Declares the feedback page's bloc, the categories with their labels and icon names, and the enum
 * names that put a category on the wire. The bloc holds one observable subject per form field,
 * which the page writes and reads. submitFeedback sends whatever those subjects hold when it is
 * called.
 */
#pragma once

#include <QCoreApplication>

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/utils/enum_names.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace talvo {

// Sent by name through the EnumNames table at the end of this header, so a new value needs a row
// there too.
enum class FeedbackCategory { bug, general, featureRequest };

struct FeedbackCategoryInfo {
    FeedbackCategory value;
    QString label;
    QString icon; // Material Icons ligature
};

// In display order.
const QList<FeedbackCategoryInfo>& feedbackCategories();

// The form of one visit to the feedback page: every visit starts empty, rated 5, "general".
class FeedbackBloc : public orvel::BlocBase, public std::enable_shared_from_this<FeedbackBloc> {
public:
    // Translated on every call, unlike the category labels, which are translated once.
    static QString successText() {
        return QCoreApplication::translate("FeedbackBloc", "Feedback erfolgreich gesendet. Danke!");
    }
    static QString failureText() {
        return QCoreApplication::translate("FeedbackBloc", "Fehler beim Senden des Feedbacks.");
    }
    static QString failureSubtitle() {
        return QCoreApplication::translate("FeedbackBloc", "Bitte versuchen Sie es erneut.");
    }

    // The constructor is private, so every bloc is made here inside a shared_ptr, which
    // shared_from_this in submitFeedback needs.
    static std::shared_ptr<FeedbackBloc> create(std::shared_ptr<TalvoBackendBloc> backendBloc);
    static std::shared_ptr<FeedbackBloc> of(const QWidget* context) { return orvel::BlocProvider::of<FeedbackBloc>(context); }

    // Handed out as mutable references: the page writes the fields through them, and
    // submitFeedback sends the rating as it stands.
    orvel::DataSubject<QString>& feedbackText() { return feedbackText_; }
    orvel::DataSubject<bool>& sending() { return sending_; }
    orvel::DataSubject<int>& rating() { return rating_; }
    orvel::DataSubject<FeedbackCategory>& category() { return category_; }

    // Sends the form as typed and tells the user with a toast how it went; never fails.
    QCoro::Task<> submitFeedback();

private:
    explicit FeedbackBloc(std::shared_ptr<TalvoBackendBloc> backendBloc) : backendBloc_(std::move(backendBloc)) {}

    std::shared_ptr<TalvoBackendBloc> backendBloc_;
    orvel::DataSubject<QString> feedbackText_{QString()};
    orvel::DataSubject<bool> sending_{false};
    orvel::DataSubject<int> rating_{5};
    orvel::DataSubject<FeedbackCategory> category_{FeedbackCategory::general};
};

} // namespace talvo

// Each pair gives the string submitFeedback sends for a category.
template <>
struct orvel::EnumNames<talvo::FeedbackCategory> {
    static constexpr std::array values{std::pair{talvo::FeedbackCategory::bug, "bug"},
                                       std::pair{talvo::FeedbackCategory::general, "general"},
                                       std::pair{talvo::FeedbackCategory::featureRequest, "featureRequest"}};
};
