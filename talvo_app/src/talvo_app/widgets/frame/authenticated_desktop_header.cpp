/*
 * Builds the header of the signed-in screens. authenticatedOptions reads the theme brightness and
 * the navigation and user blocs from the context widget. It hands DesktopHeader a trailing row
 * with a feedback button and an account button behind a stretch, plus settings and home actions
 * that change the navigation state. The account button shows the user's name in an ElidedLabel.
 * That label keeps the full text and shows a copy cut with an ellipsis, which is recomputed on
 * every text change, resize and font change.
 */
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace talvo {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// updateGeometry lets the layout learn the new preferred width; elide then cuts the text for the
// width the label has now.
void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    updateGeometry();
    elide();
}

// The minimum width is one ellipsis plus 2 pixels, so the label can shrink to just "…" instead of
// forcing its parent wider.
QSize ElidedLabel::minimumSizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 2, QLabel::minimumSizeHint().height());
}

// The preferred width is the whole text plus the same 2 pixels, so at its natural width the text
// fits and no ellipsis is shown.
QSize ElidedLabel::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(fullText_) + 2, QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide() {
    // The text is cut to the label's current width: when the text is wider, its end is replaced by
    // "…".
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, width());
    setText(shown);
    // What the ellipsis hides is read on hover.
    setToolTip(shown == fullText_ ? QString() : fullText_);
}

namespace {

bool isFeedback(const std::optional<NavigationState>& state) {
    return state && std::holds_alternative<FeedbackNavigationState>(*state);
}

orvel::IconView* headerIcon(orvel::Brightness brightness, const QString& name) {
    auto icon = new orvel::IconView(name, 16);
    icon->setColor(headerForeground(brightness));
    return icon;
}

} // namespace

HeaderTappable* FeedbackButton(orvel::Brightness brightness, std::shared_ptr<NavigationBloc> navigation,
                               std::optional<NavigationState> currentPageState) {
    // Whether feedback is the current page is fixed from currentPageState when the button is
    // built, not read at press time. On the feedback page the button goes back; anywhere else it
    // opens feedback.
    const bool onFeedback = isFeedback(currentPageState);
    return new HeaderTappable(
        brightness, QCoreApplication::translate("AuthenticatedDesktopHeader", "Feedback"),
        [navigation, onFeedback] {
            if (onFeedback) {
                navigation->goBack();
            } else {
                navigation->changeState(FeedbackNavigationState{});
            }
        },
        headerIcon(brightness, QStringLiteral("feedback")));
}

namespace {
QWidget* accountContent(orvel::Brightness brightness, ElidedLabel* name) {
    auto content = new QWidget;
    auto row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(headerIcon(brightness, QStringLiteral("account_circle")));
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, headerForeground(brightness));
    name->setPalette(palette);
    row->addWidget(name, 1);
    return content;
}
} // namespace

// The label is created here and passed to the private constructor, so it can be put into the base
// class's content and also kept as name_.
AuthenticatedAccountButton::AuthenticatedAccountButton(orvel::Brightness brightness,
                                                       std::shared_ptr<NavigationBloc> navigation,
                                                       std::shared_ptr<UserBloc> userBloc, QWidget* parent)
    : AuthenticatedAccountButton(brightness, std::move(navigation), std::move(userBloc), new ElidedLabel, parent) {}

AuthenticatedAccountButton::AuthenticatedAccountButton(orvel::Brightness brightness,
                                                       std::shared_ptr<NavigationBloc> navigation,
                                                       std::shared_ptr<UserBloc> userBloc, ElidedLabel* name,
                                                       QWidget* parent)
    : HeaderTappable(
          brightness, QCoreApplication::translate("AuthenticatedDesktopHeader", "Account"),
          [navigation] {
              // Unlike the feedback button, the account button reads the current page from the
              // bloc when it is pressed.
              if (std::holds_alternative<AccountNavigationState>(navigation->state().value())) {
                  navigation->goBack();
              } else {
                  navigation->changeState(AccountNavigationState{});
              }
          },
          accountContent(brightness, name), 0, parent),
      name_(name) {
    // The content may shrink below its natural width; the name gives way first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Clears the alignment of the first layout item, so the layout stretches the content across
    // the button and the name can be narrowed instead of staying at its size hint.
    layout()->itemAt(0)->setAlignment(Qt::Alignment());
    // The name is set from the user present now. After that it is set on each change the
    // subscription reports, and unknownUserName is used while there is no user.
    const auto& current = userBloc->user().value();
    name_->setFullText(current ? current->name : unknownUserName);
    user_ = userBloc->user().listen([this](const std::optional<orvel::AuthUser>& user) {
        name_->setFullText(user ? user->name : unknownUserName);
    });
}

namespace {
DesktopHeaderOptions authenticatedOptions(QWidget* context, const std::optional<NavigationState>& current) {
    const orvel::Brightness brightness = orvel::AppTheme::of(context).brightness;
    auto navigation = NavigationBloc::of(context);
    auto trailing = new QWidget;
    auto row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The stretch takes the free space, which pushes both buttons to the right end of the trailing
    // row.
    row->addStretch(1);
    row->addWidget(FeedbackButton(brightness, navigation, current));
    row->addWidget(new AuthenticatedAccountButton(brightness, navigation, UserBloc::of(context)));
    DesktopHeaderOptions options;
    options.trailing = trailing;
    options.settingsAction = [navigation] { navigation->changeState(SettingsNavigationState{}); };
    options.homeAction = [navigation] { navigation->changeState(HomeNavigationState{}); };
    return options;
}
} // namespace

AuthenticatedDesktopHeader::AuthenticatedDesktopHeader(QWidget* context, std::optional<NavigationState> currentPageState,
                                                       QWidget* parent)
    : DesktopHeader(orvel::AppTheme::of(context).brightness, authenticatedOptions(context, currentPageState), parent) {}

} // namespace talvo
