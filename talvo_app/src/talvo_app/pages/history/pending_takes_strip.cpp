/*
 * Shows the takes that still wait for a transcript, one card per take, fed by the bloc's list of
 * pending takes. The strip subscribes to that list when it is built and rebuilds its column on
 * each new list, keeping tiles whose take and audio readability are unchanged. Each tile lays out
 * its card once in its constructor. Its buttons reach the bloc through fire-and-forget coroutines:
 * resend, and discard after a confirmation. Its play button creates a player on first use and
 * shares it with the coroutine that loads and starts it.
 */
#include "talvo_app/pages/history/pending_takes_strip.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_app/i18n/locale_format.h"
#include "talvo_app/pages/recording_details/audio_player_widget.h"
#include "talvo_app/widgets/card.h"
#include "talvo_native_tools/audio_player/talvo_audio_player.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace talvo {

namespace {

constexpr int kInset = 16;
// These are functions rather than stored strings, so translate runs each time a label is set.
QString playText() {
    return QCoreApplication::translate("PendingTakesStrip", "Abspielen");
}
QString stopText() {
    return QCoreApplication::translate("PendingTakesStrip", "Anhalten");
}

// The player arrives as a shared_ptr copy, so the coroutine frame keeps it alive across the
// co_await even if the tile lets go of it. Any failure to load or play ends in an error toast
// instead of leaving the fire-and-forget task.
QCoro::Task<> startPlaying(std::shared_ptr<TalvoAudioPlayer> player, QString path) {
    try {
        // The file is always handed over as FLAC, whatever its path.
        const QString mediaType = QStringLiteral("audio/flac");
        auto loading = player->setSourceFile(path, mediaType);
        co_await std::move(loading);
        player->play();
    } catch (...) {
        orvel::ToastBuilder::showAutoCloseToast(
            QCoreApplication::translate("PendingTakesStrip", "Wiedergabe nicht möglich"),
            {.subtitle = orvel::errorText(std::current_exception()), .type = orvel::ToastType::error});
    }
}

// The take and the bloc are copies held in the coroutine frame while the modal is open; only a
// true answer leads to discarding by the take's id.
QCoro::Task<> confirmAndDiscard(QPointer<QWidget> context, std::shared_ptr<PendingTakesBloc> bloc,
                                PendingTake take) {
    QWidget* window = context->window();
    orvel::ConfirmModal modal{PendingTakeTile::discardQuestion(take),
                              orvel::ConfirmAction::deleteAction(context)};
    auto asking = modal.open(window);
    if (co_await std::move(asking)) {
        co_await bloc->discard(take.id);
    }
}

} // namespace

PendingTakeTile::PendingTakeTile(PendingTake take, bool audioReadable, std::shared_ptr<PendingTakesBloc> bloc,
                                 QWidget* parent)
    : QWidget(parent), take_(std::move(take)), audioReadable_(audioReadable), bloc_(std::move(bloc)) {
    setObjectName(QStringLiteral("pendingTake"));
    auto content = new QWidget;
    auto column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    auto info = new QLabel(infoText());
    info->setObjectName(QStringLiteral("pendingInfo"));
    info->setWordWrap(true);
    QFont small = info->font();
    small.setPixelSize(11);
    info->setFont(small);
    auto reason = new QLabel(reasonText());
    reason->setObjectName(QStringLiteral("pendingReason"));
    reason->setWordWrap(true);
    QFont text = reason->font();
    text.setPixelSize(13);
    reason->setFont(text);
    // What the take is on the left, its play control beside it: the actions below keep the full width.
    auto heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(info);
    texts->addWidget(reason);
    heading->addLayout(texts, 1);
    // Without readable audio, play_ stays null; togglePlay, which relabels play_, is only reached
    // through this button.
    if (audioReadable_) {
        play_ = new orvel::Button(
            playText(), [this] { togglePlay(); }, orvel::ButtonType::outline);
        play_->setObjectName(QStringLiteral("pendingPlay"));
        heading->addWidget(play_, 0, Qt::AlignVCenter);
    }
    column->addLayout(heading);

    auto actions = new QHBoxLayout;
    actions->setSpacing(8);
    if (audioReadable_) {
        // The bloc is held weakly here: if it is gone by the time of the click, nothing is sent.
        // The inner coroutine lambda takes the bloc and the id as parameters, not captures, so
        // they live in its frame after the outer lambda returns.
        std::weak_ptr<PendingTakesBloc> weak = bloc_;
        auto resend = new orvel::Button(
            QCoreApplication::translate("PendingTakesStrip", "Erneut senden"),
            [weak, id = take_.id] {
                if (auto b = weak.lock()) {
                    orvel::fireAndForget(
                        [](std::shared_ptr<PendingTakesBloc> b, RecordingId id) -> QCoro::Task<> {
                            co_await b->resend(id, true);
                        }(b, id));
                }
            },
            orvel::ButtonType::primary, QStringLiteral("send"));
        resend->setObjectName(QStringLiteral("pendingResend"));
        actions->addWidget(resend);
    }
    auto discard = new orvel::Button(
        QCoreApplication::translate("PendingTakesStrip", "Verwerfen"),
        [this] { orvel::fireAndForget(confirmAndDiscard(QPointer<QWidget>(this), bloc_, take_)); },
        orvel::ButtonType::destructive, QStringLiteral("delete"));
    discard->setObjectName(QStringLiteral("pendingDiscard"));
    actions->addWidget(discard);
    actions->addStretch(1);
    column->addLayout(actions);

    auto card = new Card(content);
    card->setBorder(orvel::standardOrange());
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

// Reads, for example, "<date and time> · <duration> · nicht transkribiert", with the date
// formatted for the current locale.
QString PendingTakeTile::infoText() const {
    return dateTimeText(take_.createdAt, QLocale()) + QStringLiteral(" · ") + playerTimeText(take_.duration) +
           QStringLiteral(" · ") + QCoreApplication::translate("PendingTakesStrip", "nicht transkribiert");
}

// When the audio cannot be read, the stored reason gives way to a fixed message, matching the
// missing play and resend buttons.
QString PendingTakeTile::reasonText() const {
    return audioReadable_ ? take_.reason
                          : QCoreApplication::translate("PendingTakesStrip",
                                                        "Die Audiodatei fehlt oder ist nicht lesbar.");
}

QString PendingTakeTile::discardQuestion(const PendingTake& take) {
    return QCoreApplication::translate("PendingTakesStrip",
                                       "Sind Sie sicher, dass Sie die nicht transkribierte Aufnahme "
                                       "vom %1 verwerfen möchten? Die Audiodatei wird gelöscht.")
        .arg(dateTimeText(take.createdAt, QLocale()));
}

// A playing player is stopped. Otherwise a new load-and-play is started, so a stopped or finished
// take plays again from its file.
void PendingTakeTile::togglePlay() {
    if (player_ && player_->state() == PlayerState::playing) {
        player_->stop();
        return;
    }
    if (!player_) {
        // The deleter stops playback and uses deleteLater rather than delete, so the player is
        // destroyed from the event loop once the last holder lets go. That holder is the tile or a
        // pending startPlaying task.
        player_ = std::shared_ptr<TalvoAudioPlayer>(new TalvoAudioPlayer(), [](TalvoAudioPlayer* p) {
            p->stop();
            p->deleteLater();
        });
        // The button's label follows the player's state. With play_ as the context object, the
        // connection ends when the button is destroyed.
        connect(player_.get(), &TalvoAudioPlayer::stateChanged, play_, [play = play_](PlayerState state) {
            play->setLabel(state == PlayerState::playing ? stopText() : playText());
        });
    }
    orvel::fireAndForget(startPlaying(player_, bloc_->audioPath(take_.id)));
}

PendingTakesStrip::PendingTakesStrip(QWidget* parent)
    : PendingTakesStrip(PendingTakesBloc::of(parent), parent) {}

PendingTakesStrip::PendingTakesStrip(std::shared_ptr<PendingTakesBloc> bloc, QWidget* parent)
    : QWidget(parent), bloc_(std::move(bloc)) {
    setObjectName(QStringLiteral("pendingTakes"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(kInset, 0, kInset, 8);
    column_->setSpacing(8);
    // The inset on both sides is added, so the tiles themselves get the full content width.
    setMaximumWidth(orvel::kMaxContentWidth + 2 * kInset);
    // Centred in its page, yet as wide as the page allows: its tiles' actions need the room.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The strip stays hidden until a non-empty list arrives.
    hide();
    // The listener checks the QPointer, so a list delivered after the strip is destroyed is
    // ignored.
    QPointer<PendingTakesStrip> self(this);
    subscription_ = bloc_->takes().listen([self](const QList<PendingTake>& takes) {
        if (self) {
            self->showTakes(takes);
        }
    });
}

QList<PendingTakeTile*> PendingTakesStrip::tiles() const {
    QList<PendingTakeTile*> shown;
    for (int i = 0; i < column_->count(); ++i) {
        // qobject_cast yields null for items that hold no tile, so only tiles are listed, in
        // display order.
        if (auto tile = qobject_cast<PendingTakeTile*>(column_->itemAt(i)->widget())) {
            shown.append(tile);
        }
    }
    return shown;
}

// A tile whose take is unchanged stays: its playback and the keyboard focus on its buttons survive a
// change of another take (a retry that failed again, one that was sent).
void PendingTakesStrip::showTakes(const QList<PendingTake>& takes) {
    // Every tile is taken out of the column and indexed by take id. The new list is then added
    // back in its own order, which also reorders kept tiles. Example: with [A, B] shown, the list
    // [B, C] (B unchanged) moves B's tile to the top, builds a tile for C and deletes A's.
    QHash<QString, PendingTakeTile*> before;
    for (PendingTakeTile* tile : tiles()) {
        column_->removeWidget(tile);
        before.insert(tile->take().id.value(), tile);
    }
    for (const PendingTake& take : takes) {
        const bool readable = bloc_->audioReadable(take.id);
        PendingTakeTile* tile = before.take(take.id.value());
        // A tile is only kept when both the take and its readability are equal; otherwise its
        // buttons and texts would be out of date.
        if (tile && (tile->take() != take || tile->audioReadable() != readable)) {
            // Hiding first makes the stale tile disappear at once instead of lingering until
            // deleteLater runs.
            tile->hide();
            tile->deleteLater();
            tile = nullptr;
        }
        if (!tile) {
            tile = new PendingTakeTile(take, readable, bloc_, this);
        }
        column_->addWidget(tile);
    }
    // Whatever is left in the map belongs to takes no longer in the list.
    for (PendingTakeTile* gone : std::as_const(before)) {
        gone->hide();
        gone->deleteLater();
    }
    setVisible(!takes.isEmpty());
}

} // namespace talvo
