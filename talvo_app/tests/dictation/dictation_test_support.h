#pragma once

#include "talvo_app/blocs/dictation/dictation_bloc.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_testing/memory_key_value_store.h"
#include "talvo_db/app/dao/recordings_dao.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace talvo::testing {

// A monotonic clock that moves only when the test says so.
class ManualClock {
public:
    MonotonicClock clock() const {
        return [now = now_] { return *now; };
    }
    void advance(std::chrono::nanoseconds by) { *now_ += by; }

private:
    std::shared_ptr<std::chrono::nanoseconds> now_ = std::make_shared<std::chrono::nanoseconds>(std::chrono::hours(1));
};

// A backend signed in as a fresh user of the local server, made once per process.
std::shared_ptr<TalvoBackendBloc> signedInLocalBackend();
// A backend holding a session for a loopback port where nothing listens.
std::shared_ptr<TalvoBackendBloc> unreachableBackend();
bool haveLocalServer();

// Everything a DictationBloc is made of, over a database and a recordings folder of the test's own.
class DictationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the bloc; `backend` defaults to the signed-in local backend.
    void makeBloc(std::shared_ptr<TalvoBackendBloc> backend = nullptr,
                  plugin_runtime::BinaryMessenger* pasteMessenger = nullptr);
    void changeSettings(const AppSettingsChanges& changes);

    DictationRecordingController& controller() { return *bloc->controller(); }
    DictationRecordingStatus status() { return controller().recordingStatus().value(); }
    bool tooShort() { return dynamic_cast<const RecordingTooShortTranscribeError*>(controller().transcribeError().value().get()); }

    // Starts a take through the bloc and waits until the stream from the source (by name) is open.
    void startTake(const QString& source = QStringLiteral("pipemic"));
    // Feeds the PCM through the pipe microphone at `speedup` times real time and waits until all is captured.
    void speak(const QByteArray& pcm, int speedup = 8);
    // Lets `ms` pass on the take's clock, then releases as the hotkey or the home button does.
    void releaseAfter(std::chrono::milliseconds ms, bool isKeyUpEvent = true);

    QList<Recording> rows();
    std::vector<DictationRecordingStatus> statusesSinceStart() const;
    std::vector<orvel::ToastRequest> toasts() const { return orvel::ToastRecorder::shown(); }

    QTemporaryDir dir;
    ManualClock clock;
    std::shared_ptr<AppDatabase> database;
    std::optional<AppSession> session;
    std::shared_ptr<orvel::testing::MemoryKeyValueStore> settingsStore;
    std::shared_ptr<AppSettingsBloc> settingsBloc;
    std::shared_ptr<RecordingFileStore> fileStore;
    std::shared_ptr<DictationBloc> bloc;
    std::vector<DictationRecordingStatus> statuses;
    orvel::Subscription statusListener;
};

// The test speech as 16 kHz mono PCM, with the transcript the local server makes of it.
struct SpokenPhrase {
    QByteArray pcm;
    QString transcript;
};
const SpokenPhrase& longPhrase();
const SpokenPhrase& shortPhrase();

// The log lines written to standard output while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    QStringList lines() const;

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// A server that holds every transcription request until the test answers it, to keep takes in
// `converting` for as long as a test needs and to answer them in any order.
class HeldServer {
public:
    HeldServer();
    QString url() const;
    // Requests received in full, in order of arrival (answered ones included).
    int requestsArrived() const;
    // What arrived for the request: request line, headers and body.
    QByteArray body(int request) const { return requests_.at(static_cast<size_t>(request))->received; }
    // Answers the request with 200 and a transcript.
    void transcribe(int request, const QString& text);
    // Answers every unanswered request with 503.
    void refuseAll();

private:
    void answer(int request, const QByteArray& response);

    struct Request {
        QPointer<QTcpSocket> socket;
        QByteArray received;
        bool complete() const;
    };
    QTcpServer server_;
    std::vector<std::shared_ptr<Request>> requests_;
};

// What a program that is not ours reads from the X clipboard (the test's event loop keeps serving it).
QString readXClipboard();

// The paste channel's requests the fake back end received, in order ("paste <text>", "type <text>").
std::vector<std::string> pasteLog();

} // namespace talvo::testing
