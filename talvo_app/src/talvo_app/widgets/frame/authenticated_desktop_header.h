#pragma once

#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_frame/desktop_header.h"

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_server/user_bloc.h"

#include <QLabel>

#include <memory>
#include <optional>

namespace talvo {

// One line of text that is cut with an ellipsis instead of widening its parent.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString fullText_;
};

// Feedback icon: opens the feedback page, or leaves it when it is the current one.
HeaderTappable* FeedbackButton(orvel::Brightness brightness, std::shared_ptr<NavigationBloc> navigation,
                               std::optional<NavigationState> currentPageState);

// The account icon with the signed-in user's name ("???" until the user is loaded).
class AuthenticatedAccountButton : public HeaderTappable {
public:
    static inline const QString unknownUserName = QStringLiteral("???");

    AuthenticatedAccountButton(orvel::Brightness brightness, std::shared_ptr<NavigationBloc> navigation,
                               std::shared_ptr<UserBloc> userBloc, QWidget* parent = nullptr);
    QString shownName() const { return name_->fullText(); }

private:
    AuthenticatedAccountButton(orvel::Brightness brightness, std::shared_ptr<NavigationBloc> navigation,
                               std::shared_ptr<UserBloc> userBloc, ElidedLabel* name, QWidget* parent);
    ElidedLabel* name_;
    orvel::Subscription user_;
};

// The header of the signed-in screens: settings and home go through the navigation, feedback and account
// buttons at the end of the free space. `context` is where the blocs are found.
class AuthenticatedDesktopHeader : public DesktopHeader {
public:
    AuthenticatedDesktopHeader(QWidget* context, std::optional<NavigationState> currentPageState = std::nullopt,
                               QWidget* parent = nullptr);
};

} // namespace talvo
