#pragma once

#include <QCoreApplication>

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_db/app_settings/app_settings_enums.h"

#include <QPoint>
#include <QWidget>

#include <optional>

namespace talvo {

class HistorySliverList;
class RecordingContainer;

// What the user sees while dictating: the header, this session's takes (expanded form) and the record
// bar; the compact form has only the header and the bar with a history button. Dragging the screen
// where no control takes the pointer moves the window.
class HomePage : public QWidget {
    Q_OBJECT

public:
    static QString noTakesThisSessionText() {
        return QCoreApplication::translate(
            "HomePage", "Seit dem Start noch keine Aufnahmen. Alle Aufnahmen finden Sie in der Historie.");
    }

    // `parent` must sit below the signed-in core's providers.
    explicit HomePage(QWidget* parent);

    std::optional<HomePageType> shownType() const { return type_; }
    HistorySliverList* history() const;
    RecordingContainer* recordBar() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build(HomePageType type);

    std::optional<HomePageType> type_;
    QWidget* content_ = nullptr;
    orvel::Subscription settings_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

} // namespace talvo
