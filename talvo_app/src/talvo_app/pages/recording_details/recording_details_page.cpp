/*
 * Builds the details screen for one recording. The page waits on the details bloc's controller
 * subject, shows a spinner while it is null, and then builds a RecordingDetailsBody. The body
 * stacks a header with a download action, the audio player, an info line, the transcript editor
 * and the TrainingSection. One `leave` action, which goes back and then clears the details bloc,
 * is handed both to the page frame and, through the body, to the training section. The save-as
 * dialog sits in a function-local static that tests can swap, and the download action reads it at
 * click time.
 */
#include "talvo_app/pages/recording_details/recording_details_page.h"

#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/section_header.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/other/text_helpers.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/container/page_container.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "talvo_app/blocs/recording_details/recording_details_bloc.h"
#include "talvo_app/i18n/locale_format.h"
#include "talvo_app/pages/common/signed_in_page.h"
#include "talvo_app/pages/recording_details/audio_player_widget.h"
#include "talvo_app/pages/recording_details/training_section.h"
#include "talvo_app/widgets/card.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Starts the dialog at Documents/<suggestedName>.<extension> with a single filter. For example,
// "take", "wav" and "Audio" give a start path ending in "/take.wav" and the filter "Audio
// (*.wav)".
std::optional<QString> askWhereToSave(const QString& suggestedName, const QString& extension, const QString& mediaType) {
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
                          suggestedName + QLatin1Char('.') + extension;
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), start,
                                                        mediaType + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
    // A cancelled dialog returns an empty path, which becomes nullopt so callers can tell "nothing
    // chosen" apart from a file.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen;
}

// The static is created on first use and starts as the real dialog. The setter and the getter
// share this one slot.
SaveLocationChooser& chooserSlot() {
    static SaveLocationChooser chooser = askWhereToSave;
    return chooser;
}

// Wraps a widget in a plain box whose layout centres it. It is used for the spinners shown while a
// subject is still null.
QWidget* centred(QWidget* child) {
    auto box = new QWidget;
    auto layout = new QVBoxLayout(box);
    layout->addWidget(child, 1, Qt::AlignCenter);
    return box;
}

} // namespace

// An empty function brings back the real dialog, so the slot never holds an empty callable and
// saveLocationChooser can always be called.
void RecordingDetailsPage::setSaveLocationChooser(SaveLocationChooser chooser) {
    chooserSlot() = chooser ? std::move(chooser) : SaveLocationChooser(askWhereToSave);
}

// Returns a copy of whatever chooser the slot holds at the moment of the call.
SaveLocationChooser RecordingDetailsPage::saveLocationChooser() { return chooserSlot(); }

RecordingDetailsPage::RecordingDetailsPage(QWidget* parent) : QWidget(parent) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambda holds weak references, so it does not keep either bloc alive. A step whose bloc
    // is already gone is simply skipped.
    std::weak_ptr<NavigationBloc> navigation = NavigationBloc::of(this);
    std::weak_ptr<RecordingDetailsBloc> details = RecordingDetailsBloc::of(this);
    // Leaving closes the recording; a successful submission leaves the same way.
    const auto leave = [navigation, details] {
        // Navigation goes back first, and only then is the loaded recording cleared.
        if (auto bloc = navigation.lock()) {
            bloc->goBack();
        }
        if (auto bloc = details.lock()) {
            bloc->clearData();
        }
    };
    // The body is rebuilt each time the controller subject changes. A null controller means the
    // recording is not loaded yet and shows a spinner.
    auto body = new orvel::DataSubjectBuilder<std::shared_ptr<RecordingDetailsController>>(
        RecordingDetailsBloc::of(this)->controller(),
        [leave](QWidget*, const std::shared_ptr<RecordingDetailsController>& controller) -> QWidget* {
            if (!controller) {
                return centred(new orvel::ProgressIndicator);
            }
            return new RecordingDetailsBody(controller, leave);
        });
    // The same `leave` passed to the body is also handed to signedInPage along with the title and
    // navigation state.
    layout->addWidget(
        signedInPage(QCoreApplication::translate("RecordingDetailsPage", "Fürs Training freigeben"), body,
                     RecordingDetailsNavigationState{}, leave, this));
}

// The creation time goes through dateTimeText. The duration is cast to whole milliseconds before
// durationText formats it, so any finer part is cut off.
QString RecordingDetailsBody::infoText(const Recording& recording, const QLocale& locale) {
    return QCoreApplication::translate("RecordingDetailsPage", "Erstellt am %1, Dauer: %2")
        .arg(dateTimeText(recording.createdAt, locale),
             durationText(std::chrono::duration_cast<std::chrono::milliseconds>(recording.duration).count(),
                          locale));
}

RecordingDetailsBody::RecordingDetailsBody(std::shared_ptr<RecordingDetailsController> controller,
                                           std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area itself takes no focus, so Tab moves straight to the widgets inside it.
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    // The viewport paints no background of its own, so whatever lies behind the scroll area shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto content = new QWidget;
    auto column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);

    // The closures below hold only a weak reference; the body's controller_ stays the one owning
    // reference they rely on. If the controller is gone, the action does nothing.
    std::weak_ptr<RecordingDetailsController> weak = controller_;
    auto download = orvel::PageHeaderSymbolAction(
        QStringLiteral("download"), QCoreApplication::translate("RecordingDetailsPage", "Herunterladen"),
        [weak] {
            if (auto c = weak.lock()) {
                // saveFile is started and not awaited. The chooser is looked up at each click, so
                // one set later is still used.
                orvel::fireAndForget(c->saveFile(RecordingDetailsPage::saveLocationChooser()));
            }
        });
    download->setObjectName(QStringLiteral("download"));
    column->addWidget(new orvel::SectionHeaderWithActions(
        QCoreApplication::translate("RecordingDetailsPage", "Aufzeichnung"), {download}));

    // The player subject is null until a player exists; until then the card shows a spinner, and
    // the widget is rebuilt for each new player.
    auto player = new orvel::DataSubjectBuilder<std::shared_ptr<TalvoAudioPlayer>>(
        controller_->player(), [](QWidget*, const std::shared_ptr<TalvoAudioPlayer>& p) -> QWidget* {
            if (!p) {
                return centred(new orvel::ProgressIndicator);
            }
            return new AudioPlayerWidget(p);
        });
    column->addWidget(new Card(player));

    auto info = new QLabel;
    info->setObjectName(QStringLiteral("recordingInfo"));
    QFont infoFont = info->font();
    infoFont.setPixelSize(12);
    info->setFont(infoFont);
    info->setStyleSheet(QStringLiteral("color: grey;"));
    info->setWordWrap(true);
    column->addWidget(info);
    // The listener captures `this`, so the subscription is kept in info_ for the lifetime of the
    // body. The label is also filled at once from the current value, instead of staying empty
    // until the first delivery.
    info_ = controller_->recording().listen(
        [this, info](const Recording& row) { info->setText(infoText(row, locale())); });
    info->setText(infoText(controller_->recording().value(), locale()));

    column->addWidget(
        new orvel::SectionHeader(QCoreApplication::translate("RecordingDetailsPage", "Transkript")));
    orvel::StyledTextfieldOptions fieldOptions;
    fieldOptions.minLines = 4;
    fieldOptions.maxLines = 12;
    auto field = new orvel::StyledTextfield(fieldOptions);
    field->setObjectName(QStringLiteral("transcript"));
    // Screen readers (and the test probe) name the editor by its section.
    field->textEdit()->setAccessibleName(QCoreApplication::translate("RecordingDetailsPage", "Transkript"));
    field->setText(controller_->text());
    // Connected after the first text, so only the user's changes are saved.
    connect(field->textEdit(), &QPlainTextEdit::textChanged, this, [weak, field] {
        if (auto c = weak.lock()) {
            c->onTextChanged(field->text());
        }
    });
    column->addWidget(field);

    // onDone is moved into the training section, which calls it after a successful submission.
    column->addWidget(new TrainingSection(controller_, std::move(onDone)));
    column->addStretch(1);
    scroll->setWidget(new orvel::LimitedContainerPadded(content));
}

} // namespace talvo
