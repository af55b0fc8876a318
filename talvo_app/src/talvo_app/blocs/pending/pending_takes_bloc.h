#pragma once

#include "orvel_auth/models/auth_user.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/app/pending/pending_take.h"
#include "talvo_db/models/data/recording.h"
#include "talvo_db/recording_file_store/recording_file_store.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace talvo {

// The retry rhythm while takes wait: the first check after `first`, each unanswered one doubles the
// wait up to `longest`. Tests shorten it.
struct PendingRetryTimes {
    std::chrono::milliseconds first{std::chrono::seconds(15)};
    std::chrono::milliseconds longest{std::chrono::minutes(10)};
};

// The takes of the signed-in account that still wait for a transcript: keeps them, sends them again
// (when the user asks, and by itself once the server answers again), and discards them.
class PendingTakesBloc : public orvel::BlocBase, public std::enable_shared_from_this<PendingTakesBloc> {
public:
    static std::shared_ptr<PendingTakesBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<PendingTakesBloc>(context);
    }
    static std::shared_ptr<PendingTakesBloc> create(std::shared_ptr<AppDatabase> database,
                                                    AppSession appSession,
                                                    std::shared_ptr<RecordingFileStore> recordingFileStore,
                                                    std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                    PendingRetryTimes retryTimes = {});

    // The account whose takes are shown and sent; starts with the server and an unknown user. A known
    // user takes over that server's takes whose user was not known yet.
    QCoro::Task<> setUser(QString userId);
    const PendingTakeAccount& account() const { return account_; }
    // Follows the signed-in user as the server reports it (setUser with its id once known).
    void followUser(orvel::DataSubject<std::optional<orvel::AuthUser>>& user);

    // The account's pending takes, oldest first.
    orvel::DataSubject<QList<PendingTake>>& takes() { return takes_; }

    // Keeps a take that could not be transcribed (its file stays where the recorder wrote it).
    QCoro::Task<> keep(PendingTake take);
    // Sends the take's file again with its own settings. The user's request puts the text on the clipboard;
    // an automatic one does not. A take already on its way is not sent twice. True when it was transcribed.
    QCoro::Task<bool> resend(RecordingId id, bool byUser);
    // Removes the entry and deletes its audio file.
    QCoro::Task<> discard(RecordingId id);
    // The server just answered a request: send what waits, oldest first.
    void serverAnswered();
    // Sends every waiting take, oldest first, one at a time; stops at the first one the server cannot take.
    QCoro::Task<> retryAll();

    // Whether the take's audio file can be read (an entry without audio can only be discarded).
    bool audioReadable(const RecordingId& id) const;
    QString audioPath(const RecordingId& id) const;

private:
    PendingTakesBloc(std::shared_ptr<AppDatabase> database, AppSession appSession,
                     std::shared_ptr<RecordingFileStore> recordingFileStore,
                     std::shared_ptr<TalvoBackendBloc> backendBloc, PendingRetryTimes retryTimes);
    void listen();
    void scheduleRetry();
    // Transcribes the take's file, writes its history row and removes the entry; returns the text.
    QCoro::Task<QString> transcribeAndStore(PendingTake take);
    // The failure of one attempt (null on success); a task cannot carry an exception_ptr as its value.
    struct SendOutcome {
        std::exception_ptr failure;
    };
    QCoro::Task<SendOutcome> send(PendingTake take, bool byUser);
    std::optional<PendingTake> find(const RecordingId& id) const;

    std::shared_ptr<AppDatabase> database_;
    AppSession appSession_;
    std::shared_ptr<RecordingFileStore> recordingFileStore_;
    std::shared_ptr<TalvoBackendBloc> backendBloc_;
    PendingRetryTimes retryTimes_;
    PendingTakeAccount account_;
    orvel::DataSubject<QList<PendingTake>> takes_{QList<PendingTake>{}};
    std::optional<orvel::Subscription> subscription_;
    std::optional<orvel::Subscription> userSubscription_;
    QSet<QString> sending_;
    // Transcribed and stored by this bloc: never sent again, even before the list has caught up.
    QSet<QString> sent_;
    bool retrying_ = false;
    std::chrono::milliseconds nextWait_;
    QTimer retryTimer_;
};

} // namespace talvo
