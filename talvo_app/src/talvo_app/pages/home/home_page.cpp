/*
 * Shows the home page content chosen by the home-page type in the app settings and rebuilds that
 * content whenever the setting changes type. The constructor applies the current value at once and
 * then listens; build runs only when the type differs, so settings updates that keep the same type
 * leave the content alone. The mouse handlers turn a left-button drag past the system's drag
 * distance into a window drag.
 */
#include "talvo_app/pages/home/home_page.h"

#include "orvel_components/base/utils/layout.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/pages/common/signed_in_page.h"
#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/history/pending_takes_strip.h"
#include "talvo_app/pages/home/recording_container.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace talvo {

HomePage::HomePage(QWidget* parent) : QWidget(parent) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto& settings = AppSettingsBloc::of(this)->appSettings();
    const auto follow = [this](const std::optional<AppSettings>& record) {
        // A missing settings record falls back to the type in the defaults.
        const HomePageType type = record.value_or(AppSettings::defaults()).homePageType;
        if (type != type_) {
            build(type);
        }
    };
    // Applied once right away so the page has content before any notification. If listen also
    // delivers the current value, the type check prevents a second build.
    follow(settings.value());
    settings_ = settings.listen(follow);
}

void HomePage::build(HomePageType type) {
    type_ = type;
    if (content_) {
        // The old content is hidden at once, while deleteLater defers its deletion to the event
        // loop. A change that arrives during the old content's own event handling therefore does
        // not delete a widget that is still in use.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(signedInHeader(HomeNavigationState{}, content_));
    if (type == HomePageType::expanded) {
        auto bloc = DictationBloc::of(this);
        auto list = new HistorySliverList(bloc->appSession().id, content_);
        // This list starts empty at every start; earlier takes are one click away in the history.
        list->setEmptyText(noTakesThisSessionText());
        bloc->historyScrollController().attach(list->view(), HistoryScrollController::NewestEnd::bottom);
        column->addWidget(list, 1);
        // Centred by a container rather than by alignment, as on the history page: an aligned item gets its
        // preferred width, narrower than the height of its wrapped texts was measured for.
        auto strip = new PendingTakesStrip(content_);
        // The strip's own maximum width becomes the container's limit.
        column->addWidget(new orvel::LimitedContainer(strip, strip->maximumWidth()));
        column->addWidget(new RecordingContainer(true, content_));
    } else {
        // In the compact form the record bar takes the stretch instead of the list.
        column->addWidget(new RecordingContainer(true, content_), 1);
    }
    layout()->addWidget(content_);
    content_->show();
}

// findChild searches all descendants and returns the first match, or null when the current form
// has no such widget.
HistorySliverList* HomePage::history() const { return content_ ? content_->findChild<HistorySliverList*>() : nullptr; }

RecordingContainer* HomePage::recordBar() const { return content_ ? content_->findChild<RecordingContainer*>() : nullptr; }

void HomePage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressedAt_ = event->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void HomePage::mouseMoveEvent(QMouseEvent* event) {
    // Global positions are compared, so movement of the window does not distort the distance.
    // Clearing pressed_ starts at most one window drag per press.
    if (pressed_ && (event->globalPosition().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        pressed_ = false;
        orvel::fireAndForget(DesktopWindowUtils::instance()->enableWindowDrag());
    }
    QWidget::mouseMoveEvent(event);
}

void HomePage::mouseReleaseEvent(QMouseEvent* event) {
    // Any release ends the press, so a later move without a new press never starts a drag.
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace talvo
