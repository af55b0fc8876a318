/*
 * Keeps the takes that failed to transcribe for one server and user, sends them again and discards
 * them. The database stream of the current account feeds takes_ and re-arms a single-shot retry
 * timer. Each firing of the timer runs retryAll, which sends takes one by one through send and
 * transcribeAndStore. sending_ and sent_ keep a take from going out twice, retrying_ keeps retry
 * runs from overlapping, and the wait between runs doubles while sends fail.
 */
#include "talvo_app/blocs/pending/pending_takes_bloc.h"

#include "talvo_app/blocs/dictation/transcript_request.h"
#include "talvo_app/blocs/pending/pending_reason.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/app/pending/pending_takes_dao.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace talvo {

std::shared_ptr<PendingTakesBloc>
PendingTakesBloc::create(std::shared_ptr<AppDatabase> database, AppSession appSession,
                         std::shared_ptr<RecordingFileStore> recordingFileStore,
                         std::shared_ptr<TalvoBackendBloc> backendBloc, PendingRetryTimes retryTimes) {
    std::shared_ptr<PendingTakesBloc> pending(new PendingTakesBloc(std::move(database), std::move(appSession),
                                                                   std::move(recordingFileStore),
                                                                   std::move(backendBloc), retryTimes));
    std::weak_ptr<PendingTakesBloc> weak = pending;
    // Captures a weak pointer because the timer belongs to the bloc, and a strong pointer would
    // keep the bloc alive from inside.
    QObject::connect(&pending->retryTimer_, &QTimer::timeout, [weak] {
        if (auto self = weak.lock()) {
            orvel::fireAndForget(self->retryAll());
        }
    });
    // listen needs weak_from_this, so it can only run once the shared pointer exists.
    pending->listen();
    return pending;
}

PendingTakesBloc::PendingTakesBloc(std::shared_ptr<AppDatabase> database, AppSession appSession,
                                   std::shared_ptr<RecordingFileStore> recordingFileStore,
                                   std::shared_ptr<TalvoBackendBloc> backendBloc,
                                   PendingRetryTimes retryTimes)
    : database_(std::move(database)), appSession_(std::move(appSession)),
      recordingFileStore_(std::move(recordingFileStore)), backendBloc_(std::move(backendBloc)),
      retryTimes_(retryTimes), account_{backendBloc_->serverConfig().apiUrl, QString()},
      nextWait_(retryTimes.first) {
    // Single shot: scheduleRetry re-arms it after every list change and every retry run, each time
    // with nextWait_.
    retryTimer_.setSingleShot(true);
}

void PendingTakesBloc::listen() {
    std::weak_ptr<PendingTakesBloc> weak = weak_from_this();
    // Calling listen again replaces the subscription with one for the current account_. Each list
    // update publishes the takes and may arm the retry timer.
    subscription_ = database_->pendingTakesDao()->streamPendingTakes(account_).listen(
        [weak](const QList<PendingTake>& list) {
            if (auto self = weak.lock()) {
                self->takes_.add(list);
                self->scheduleRetry();
            }
        });
}

void PendingTakesBloc::followUser(orvel::DataSubject<std::optional<orvel::AuthUser>>& user) {
    std::weak_ptr<PendingTakesBloc> weak = weak_from_this();
    userSubscription_ = user.listen([weak](const std::optional<orvel::AuthUser>& known) {
        // When no user is known, the account stays as it is.
        if (auto self = weak.lock(); self && known) {
            orvel::fireAndForget(self->setUser(known->id));
        }
    });
}

QCoro::Task<> PendingTakesBloc::setUser(QString userId) {
    auto self = shared_from_this();
    // An empty id, or the current user's id, changes nothing, so repeated reports of the same user
    // cost no database work.
    if (userId.isEmpty() || userId == account_.userId) {
        co_return;
    }
    const PendingTakeAccount known{account_.server, userId};
    // The takes are claimed before account_ switches, so the new stream opened by listen already
    // includes the takes that had no user yet.
    co_await database_->pendingTakesDao()->claimUnknownUser(known);
    account_ = known;
    listen();
}

QCoro::Task<> PendingTakesBloc::keep(PendingTake take) {
    auto self = shared_from_this();
    // Whatever account the caller set, the take is filed under the current one.
    take.account = account_;
    co_await database_->pendingTakesDao()->putPendingTake(std::move(take));
}

std::optional<PendingTake> PendingTakesBloc::find(const RecordingId& id) const {
    for (const auto& take : takes_.value()) {
        if (take.id == id) {
            return take;
        }
    }
    return std::nullopt;
}

QString PendingTakesBloc::audioPath(const RecordingId& id) const {
    return recordingFileStore_->recordingPath({id, RecordingFileType::flac});
}

bool PendingTakesBloc::audioReadable(const RecordingId& id) const {
    try {
        const QFileInfo info(audioPath(id));
        // An empty file counts as unreadable, as does a path that is missing or is not a file.
        return info.isFile() && info.isReadable() && info.size() > 0;
    } catch (...) {
        return false; // an id that cannot name a file has no audio either
    }
}

QCoro::Task<QString> PendingTakesBloc::transcribeAndStore(PendingTake take) {
    auto self = shared_from_this();
    const RecordingFileReference file{take.id, RecordingFileType::flac};
    QByteArray audio = co_await recordingFileStore_->readFileBinary(file);
    MainCreateTranscriptBody body =
        flacTranscriptBody(std::move(audio), take.duration, take.enablePostProcessing, take.language);
    const BackendManualGateway gateway = backendBloc_->manualGateway();
    auto request = gateway.createTranscript(std::move(body));
    const MainCreateTranscriptResult result = co_await std::move(request);

    // The row carries the take's id and the flac type, the same pair the take's audio is stored
    // under.
    auto row = RecordingsTableCompanion::insert(CloudRecordingId(take.id.value()), appSession_.id,
                                                result.model, result.generatedText, RecordingStatus::waiting,
                                                RecordingFileType::flac, take.duration, take.id);
    // Keeps the original recording time rather than the time of sending.
    row.createdAt = take.createdAt;
    co_await database_->recordingsDao()->insertRecordingCreatedAt(std::move(row));
    // Deleted only after the row is stored: if the insert throws, the take stays pending.
    co_await database_->pendingTakesDao()->deletePendingTake(take.id);
    co_return result.generatedText;
}

QCoro::Task<bool> PendingTakesBloc::resend(RecordingId id, bool byUser) {
    auto self = shared_from_this();
    const auto take = find(id);
    // Returns false without sending for an unknown id, for a take already on its way, or for one
    // this bloc already sent.
    if (!take || sending_.contains(id.value()) || sent_.contains(id.value())) {
        co_return false;
    }
    const SendOutcome outcome = co_await send(*take, byUser);
    if (!outcome.failure) {
        serverAnswered(); // the server is back: the others need not wait for the next check
    }
    co_return !outcome.failure;
}

QCoro::Task<PendingTakesBloc::SendOutcome> PendingTakesBloc::send(PendingTake take, bool byUser) {
    auto self = shared_from_this();
    // Marked before the first wait: a second press, or the automatic retry, finds it on its way.
    sending_.insert(take.id.value());
    QString text;
    std::exception_ptr failure;
    try {
        text = co_await transcribeAndStore(take);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared on both paths, so a failed take can be sent again by the next retry or press.
    sending_.remove(take.id.value());
    if (!failure) {
        // The list catches up with the database a turn later; until then the take must not go out again.
        sent_.insert(take.id.value());
        orvel::logLine(QStringLiteral("Pending take sent again"));
        if (byUser) {
            QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
            orvel::ToastBuilder::showAutoCloseToast(
                QCoreApplication::translate("PendingTakesBloc", "Text in die Zwischenablage kopiert"),
                {.subtitle = QCoreApplication::translate("PendingTakesBloc",
                                                         "Die Aufnahme ist jetzt in der Historie.")});
        }
        co_return SendOutcome{};
    }
    const QString reason = pendingReason(failure);
    orvel::logLine(QStringLiteral("Sending a pending take again failed: ") + orvel::errorText(failure));
    PendingTake again = take;
    again.reason = reason;
    try {
        if (!find(take.id)) {
            co_return SendOutcome{failure}; // discarded while it was on its way
        }
        // Rewrites the entry with the new reason so that the history shows why the latest attempt
        // failed. A failure to store it is only logged, and the outcome still carries the send
        // failure.
        co_await database_->pendingTakesDao()->putPendingTake(again);
    } catch (...) {
        orvel::logLine(QStringLiteral("Could not note the new reason: ") +
                       orvel::errorText(std::current_exception()));
    }
    if (byUser) {
        orvel::ToastBuilder::showAutoCloseToast(
            QCoreApplication::translate("PendingTakesBloc", "Erneut senden fehlgeschlagen"),
            {.subtitle = reason, .type = orvel::ToastType::error});
    }
    co_return SendOutcome{failure};
}

QCoro::Task<> PendingTakesBloc::discard(RecordingId id) {
    auto self = shared_from_this();
    // The entry is deleted first, so the take leaves the list even when deleting its file fails.
    co_await database_->pendingTakesDao()->deletePendingTake(id);
    try {
        auto removing = recordingFileStore_->deleteRecording({id, RecordingFileType::flac});
        co_await std::move(removing);
    } catch (...) {
        // Its audio was already gone: the entry was all there was left to remove.
    }
}

void PendingTakesBloc::serverAnswered() {
    // Acts only when takes wait and no run is going on. The wait is reset, so a later failure
    // starts doubling again from first.
    if (!takes_.value().isEmpty() && !retrying_) {
        retryTimer_.stop();
        nextWait_ = retryTimes_.first;
        orvel::fireAndForget(retryAll());
    }
}

QCoro::Task<> PendingTakesBloc::retryAll() {
    auto self = shared_from_this();
    if (retrying_) {
        co_return;
    }
    retrying_ = true;
    retryTimer_.stop();
    int sent = 0;
    bool refused = false;
    // A copy, because takes_ changes while sends are awaited; find rechecks each take before it is
    // sent.
    const QList<PendingTake> waiting = takes_.value();
    for (const PendingTake& take : waiting) {
        // Skips takes without audio, takes already on their way or already sent, and takes
        // discarded since the copy was made.
        if (!audioReadable(take.id) || sending_.contains(take.id.value()) ||
            sent_.contains(take.id.value()) || !find(take.id)) {
            continue;
        }
        const std::exception_ptr failure = (co_await send(take, false)).failure;
        if (!failure) {
            ++sent;
            continue;
        }
        refused = true;
        // A server that is away takes none of the others either; one that refuses a take may take the next.
        if (serverUnreachable(failure)) {
            break;
        }
    }
    // With the default times the first check comes after 15 s, and failing runs then wait 30 s, 60
    // s, 120 s, 240 s, 480 s and after that 600 s each. One run without a failure goes back to 15
    // s.
    retrying_ = false;
    // Any failure waits longer next time: a server that keeps refusing is not asked every few seconds.
    nextWait_ = refused ? std::min(2 * nextWait_, retryTimes_.longest) : retryTimes_.first;
    if (sent > 0) {
        orvel::ToastBuilder::showAutoCloseToast(
            QCoreApplication::translate("PendingTakesBloc", "Ausstehende Aufnahmen gesendet"),
            {.subtitle = sent == 1 ? QCoreApplication::translate("PendingTakesBloc",
                                                                 "1 Aufnahme ist jetzt in der Historie.")
                                   : QCoreApplication::translate("PendingTakesBloc",
                                                                 "%1 Aufnahmen sind jetzt in der Historie.")
                                         .arg(sent)});
    }
    // Re-arms the timer while takes remain; the run stopped the timer when it started.
    scheduleRetry();
}

void PendingTakesBloc::scheduleRetry() {
    if (takes_.value().isEmpty()) {
        retryTimer_.stop();
        nextWait_ = retryTimes_.first;
        return;
    }
    // An active timer is left running, so frequent list updates do not push the next retry further
    // out. During a run, retryAll re-arms the timer when it ends.
    if (!retrying_ && !retryTimer_.isActive()) {
        retryTimer_.start(nextWait_);
    }
}

} // namespace talvo
