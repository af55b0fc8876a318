#pragma once

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/recording_details/recording_details_controller.h"

#include <QWidget>

namespace talvo {

// One recording of the history: player, creation time and duration, the transcript that saves itself,
// the download action and the training section. Built below the signed-in core's providers.
class RecordingDetailsPage : public QWidget {
public:
    explicit RecordingDetailsPage(QWidget* parent);

    // The save-as dialog; replaceable so tests can answer it.
    static void setSaveLocationChooser(SaveLocationChooser chooser);
    static SaveLocationChooser saveLocationChooser();
};

// The loaded recording's sections.
class RecordingDetailsBody : public QWidget {
public:
    RecordingDetailsBody(std::shared_ptr<RecordingDetailsController> controller, std::function<void()> onDone,
                         QWidget* parent = nullptr);

    // "Erstellt am <date>, Dauer: <ms> ms" in the language of the screen.
    static QString infoText(const Recording& recording, const QLocale& locale);

private:
    std::shared_ptr<RecordingDetailsController> controller_;
    orvel::Subscription info_;
};

} // namespace talvo
