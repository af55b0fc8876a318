/*
 * Shows the training part of the details screen, driven by the status in the controller's
 * recording subject. TrainingSection keeps a single content widget and replaces it only when the
 * status changes. For "waiting", a DataSubjectBuilder over the submit modal's state rebuilds the
 * body through buildSubmitForTrainingBody. Otherwise a fixed outcome tile is shown. Submitting
 * starts the modal's task without awaiting it, and progress comes back only through the modal's
 * state subject.
 */
#include "talvo_app/pages/recording_details/training_section.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "talvo_app/blocs/recording_details/recording_details_controller.h"
#include "talvo_app/widgets/card.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace talvo {

namespace {

// The submission is not awaited. Loading, success and error reach the screen through the modal's
// state subject.
void submit(const std::shared_ptr<SubmitForTrainingModal>& modal) { orvel::fireAndForget(modal->submitForTraining()); }

// Stacks the items with 8 px above and below and 12 px between them. The default empty alignment
// lets items fill the width.
QWidget* column(const QList<QWidget*>& items, Qt::Alignment alignment = {}) {
    auto box = new QWidget;
    auto layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    for (QWidget* item : items) {
        layout->addWidget(item, 0, alignment);
    }
    return box;
}

// The object name "trainingOutcome" is shared by both outcome tiles.
QWidget* outcomeTile(const QString& icon, const QColor& colour, const QString& text) {
    orvel::TileOptions options;
    options.leading = new CircleIcon(icon, colour);
    options.title = text;
    auto tile = new orvel::TileCard(options);
    tile->setObjectName(QStringLiteral("trainingOutcome"));
    return tile;
}

} // namespace

// Builds one widget per state. A value outside the four listed cases falls through to the empty
// widget at the end.
QWidget* buildSubmitForTrainingBody(const std::shared_ptr<SubmitForTrainingModal>& modal, SubmitForTrainingModalState state,
                                    std::function<void()> onDone, QWidget* context) {
    switch (state) {
    case SubmitForTrainingModalState::initial:
        return column(
            {new orvel::Button(
                QCoreApplication::translate("TrainingSection", "Absenden"), [modal] { submit(modal); },
                orvel::ButtonType::primary, QStringLiteral("arrow_forward"))},
            Qt::AlignLeft);
    case SubmitForTrainingModalState::loading:
        return column({new orvel::ProgressIndicator}, Qt::AlignCenter);
    case SubmitForTrainingModalState::success: {
        auto message = new QLabel(QCoreApplication::translate(
            "TrainingSection", "Die Aufnahme wurde erfolgreich fürs Training eingereicht."));
        QFont font = message->font();
        font.setPixelSize(16);
        font.setBold(true);
        message->setFont(font);
        message->setWordWrap(true);
        // The "done" label comes from the component localizations found from `context`.
        const QString done = orvel::ComponentsLocalizations::of(context).done;
        return column({message, new orvel::Button(done, std::move(onDone))}, Qt::AlignLeft);
    }
    case SubmitForTrainingModalState::error: {
        auto alert = new orvel::Alert(
            QCoreApplication::translate("TrainingSection", "Fehler beim Einreichen der Aufnahme."),
            modal->errorMessage().value().value_or(QString()), orvel::AlertStyle::destructive);
        auto retry = new orvel::Button(QCoreApplication::translate("TrainingSection", "Erneut versuchen"),
                                       [modal] { submit(modal); });
        auto box = column({alert, retry});
        // Only the retry button is left-aligned; the alert keeps the full width.
        box->layout()->setAlignment(retry, Qt::AlignLeft);
        return box;
    }
    }
    return new QWidget;
}

TrainingSection::TrainingSection(std::shared_ptr<RecordingDetailsController> controller, std::function<void()> onDone,
                                 QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), onDone_(std::move(onDone)) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first content is built from the current value before listening begins.
    showStatus(controller_->recording().value().status);
    subscription_ = controller_->recording().listen([this](const Recording& row) {
        // Deliveries that leave the status unchanged, such as other field edits, do not rebuild.
        // This keeps the submission builder and its state in place.
        if (row.status != status_) {
            showStatus(row.status);
        }
    });
}

void TrainingSection::showStatus(RecordingStatus status) {
    status_ = status;
    // Hiding takes the old content out of view at once. deleteLater defers its destruction to the
    // event loop.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    switch (status) {
    case RecordingStatus::waiting: {
        // The builder holds the modal weakly. Once the modal is gone it returns an empty widget
        // instead of a body.
        std::weak_ptr<SubmitForTrainingModal> weak = controller_->training();
        auto onDone = onDone_;
        content_ = new orvel::DataSubjectBuilder<SubmitForTrainingModalState>(
            controller_->training()->state(), [weak, onDone](QWidget* context, SubmitForTrainingModalState state) -> QWidget* {
                auto modal = weak.lock();
                return modal ? buildSubmitForTrainingBody(modal, state, onDone, context) : new QWidget;
            });
        break;
    }
    case RecordingStatus::submitted:
        content_ = outcomeTile(QStringLiteral("check"), orvel::standardGreen(),
                               QCoreApplication::translate("TrainingSection", "Zum Training freigegeben"));
        break;
    case RecordingStatus::cancelled:
        content_ = outcomeTile(QStringLiteral("close"), orvel::standardRed(),
                               QCoreApplication::translate("TrainingSection", "Nicht freigegeben"));
        break;
    }
    // The new content is appended at the end of the layout. The old one is already hidden, so it
    // takes no space until it is deleted.
    layout()->addWidget(content_);
}

} // namespace talvo
