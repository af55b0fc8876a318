// Faults and load a team's server must survive, on loopback and bounded in count and time. Figures
// are printed; the assertions are limits of behaviour (answers, statuses, memory), not speeds.
#include "support/http_client.h"
#include "support/raw_http.h"
#include "support/server_process.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

// One mebibyte, used both as the filler chunk size and to express body sizes.
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kBudgetMiB = 256; // the server's default memory budget for request bodies

// Random addresses keep accounts from colliding across tests that share one server; the first 12
// characters of the UUID are enough for that.
QString uniqueEmail() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(12) + u"@example.org"_s;
}

// VmRSS or VmHWM of a process in MiB.
qint64 memoryMiB(qint64 pid, const QByteArray& field) {
    // Reads /proc/<pid>/status, which only exists on Linux; returns -1 when the file cannot be
    // opened or the field is absent.
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line looks like "VmRSS:   524288 kB": the text after the colon is trimmed, its first
        // word is the value in kB, and dividing by 1024 gives 512 MiB.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

// Takes the vector by value because it sorts its own copy, leaving the caller's latencies in
// order.
double percentile(std::vector<qint64> values, double share) {
    // Returns -1 for no samples, which callers print as is.
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // The index is share * count, clamped to the last element: with 100 values and 0.95 it is
    // index 95, the 96th smallest; with 10 values it is 9, the largest.
    return double(values[std::min(values.size() - 1, size_t(share * double(values.size())))]);
}

// Spins the Qt event loop in 20 ms slices, so socket and network-reply signals are delivered while
// the test waits; done is checked between slices, and the default never stops early.
void runFor(
    int ms, const std::function<bool()>& done = [] { return false; }) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !done()) {
        // A fresh nested loop per slice is quit by its own single-shot timer, so every slice ends
        // after about 20 ms even if nothing else happens.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Sends one request with a large body at the pace the connection takes it and keeps the answer.
class Uploader {
public:
    // fillerBytes is the number of filler bytes between prefix and suffix; head, prefix and suffix
    // are sent once each, in that order.
    Uploader(quint16 port, QByteArray head, QByteArray prefix, qint64 fillerBytes, QByteArray suffix)
        : head_(std::move(head)), prefix_(std::move(prefix)), suffix_(std::move(suffix)), filler_(kMiB, 'x'),
          fillerLeft_(fillerBytes) {
        // Writing starts only once connected; feed then queues filler until the pending buffer
        // reaches its limit.
        QObject::connect(&socket_, &QTcpSocket::connected, [this] {
            socket_.write(head_ + prefix_);
            feed();
        });
        // Each confirmed write lets feed top the buffer up again, which paces the upload to how
        // fast the server reads.
        QObject::connect(&socket_, &QTcpSocket::bytesWritten, [this] { feed(); });
        // Everything received is collected, so statuses() can later show whether more than one
        // response arrived.
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { answer_ += socket_.readAll(); });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    QList<int> statuses() const { return statusCodes(answer_); }
    // Counts as finished on the first answer byte or when the server has closed the connection,
    // whichever comes first; an upload the server stops reading from never finishes on its own.
    bool finished() const {
        return !answer_.isEmpty() || socket_.state() == QAbstractSocket::UnconnectedState;
    }

private:
    void feed() {
        // The loop stops when 4 MiB are waiting in the socket, which keeps the client's own memory
        // bounded while sending 62 MiB.
        while (socket_.bytesToWrite() < 4 * kMiB && (fillerLeft_ > 0 || !suffix_.isEmpty())) {
            if (fillerLeft_ > 0) {
                // Each write is at most one 1 MiB filler chunk; e.g. 2.5 MiB left gives two full
                // chunks and then half a chunk.
                const qint64 n = std::min<qint64>(fillerLeft_, filler_.size());
                socket_.write(filler_.constData(), n);
                fillerLeft_ -= n;
            } else {
                // The suffix goes out only after all filler, and clearing it ends the loop for
                // good.
                socket_.write(suffix_);
                suffix_.clear();
            }
        }
    }
    QByteArray head_, prefix_, suffix_, filler_, answer_;
    // Counts down to zero as filler is queued; it is not reset, so one Uploader sends one request.
    qint64 fillerLeft_;
    QTcpSocket socket_; // last: goes first, before what its handlers use
};

// get_user one after another, with each latency.
class GetUserProbe {
public:
    // The first request is issued from the constructor, so measuring starts as soon as the probe
    // exists.
    GetUserProbe(QUrl url, const QString& token) : url_(std::move(url)), token_(token.toLatin1()) { next(); }
    // Setting the flag here makes any finished reply that is still handled during destruction
    // return before touching the latency list.
    ~GetUserProbe() { stopped_ = true; }
    void stop() { stopped_ = true; }
    const std::vector<qint64>& latencies() const { return latencies_; }
    int failures() const { return failures_; }

private:
    // Requests run one at a time: the next is only sent from the previous reply's finished
    // handler, so latencies never overlap.
    void next() {
        if (stopped_)
            return;
        QNetworkRequest request(url_);
        request.setRawHeader("Authorization", "Bearer " + token_);
        // A 30 s transfer timeout bounds every request, so a stalled reply counts as a failure
        // instead of stopping the chain.
        request.setTransferTimeout(30000);
        clock_.start();
        QNetworkReply* reply = manager_.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [this, reply] {
            reply->deleteLater();
            if (stopped_)
                return;
            // Only 200 answers add a latency (in microseconds, from nanoseconds / 1000); any other
            // outcome, including a timeout, adds one failure.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                latencies_.push_back(clock_.nsecsElapsed() / 1000);
            else
                ++failures_;
            next();
        });
    }
    QUrl url_;
    QByteArray token_;
    QElapsedTimer clock_;
    std::vector<qint64> latencies_;
    int failures_ = 0;
    bool stopped_ = false;
    QNetworkAccessManager manager_; // last: goes first, before what its handlers use
};

class ServerLoad : public testing::Test {
protected:
    // One server runs for the whole suite, with one worker, a one-day session lifetime, a
    // three-day maximum age and a clock offset read from a file.
    static void SetUpTestSuite() {
        clockDir_ = std::make_unique<QTemporaryDir>();
        // The offset file is written before the server starts, so the server never starts without
        // one.
        setClockOffsetDays(0);
        server_ = std::make_unique<ServerProcess>(QStringList{u"--workers"_s, u"1"_s, u"--session-ttl"_s,
                                                              u"1d"_s, u"--session-max-age"_s, u"3d"_s,
                                                              u"--test-clock-offset-file"_s, clockFile()});
    }
    static void TearDownTestSuite() { server_.reset(); }

    static QString clockFile() { return clockDir_->filePath(u"clock-offset"_s); }
    // The offset is whole seconds: 1.5 days gives 129600, and 3.01 days gives 260064.
    static void setClockOffsetDays(double days) {
        // QSaveFile writes to a temporary file and renames it on commit, so the server never reads
        // a half-written offset.
        QSaveFile file(clockFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(qint64(days * 86400)));
        ASSERT_TRUE(file.commit());
    }
    static QUrl url(const QString& path) { return server_->url(path); }
    static quint16 port() { return static_cast<quint16>(server_->url({}).port()); }

    // Each call creates a new account and returns its session token; a failed sign-up is reported
    // and yields an empty token.
    QString signUp() {
        const auto response = http_.postJson(
            url(u"/auth/v1/user/sign-up-email"_s),
            {{u"name"_s, u"Load"_s}, {u"email"_s, uniqueEmail()}, {u"password"_s, u"correct horse"_s}});
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json().value(u"token"_s).toString();
    }
    int getUser(const QString& token) { return http_.get(url(u"/auth/v1/user/get_user"_s), token).status; }
    // The session token is sent as a bearer header with an empty body, since refresh-session takes
    // no fields.
    int refresh(const QString& token) {
        return http_
            .send("POST", url(u"/auth/v1/user/refresh-session"_s), {},
                  {{"Authorization", "Bearer " + token.toLatin1()}})
            .status;
    }
    // Collects a baseline of up to 100 sequential get_user latencies, for at most 60 s.
    std::vector<qint64> unloadedLatencies(const QString& token) {
        GetUserProbe probe(url(u"/auth/v1/user/get_user"_s), token);
        runFor(60000, [&] { return probe.latencies().size() >= 100; });
        probe.stop();
        return probe.latencies();
    }

    static inline std::unique_ptr<QTemporaryDir> clockDir_;
    static inline std::unique_ptr<ServerProcess> server_;
    HttpClient http_;
};

// Sixteen parallel 62 MiB requests total 992 MiB, almost four times the 256 MiB budget, so bodies
// cannot all be held at once.
TEST_F(ServerLoad, SixteenConnectionsOfSixtyTwoMebibytesStayWithinTheMemoryBudget) {
    const QString token = signUp();
    const qint64 bodyBytes = 62 * kMiB;
    // Idle RSS is only printed, as a reference for the sampled peak.
    const qint64 idle = memoryMiB(server_->pid(), "VmRSS");
    struct Kind {
        const char* what;
        QByteArray head;
        QByteArray prefix;
        QByteArray suffix;
        QList<int> expected; // any of these
    };
    const QByteArray boundary = "loadBoundary";
    // Multipart fields ahead of the file part, so the uploads look like real transcription
    // requests until the audio begins.
    const QByteArray prefix =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"enable_postprocessing\"\r\n\r\nfalse\r\n--" + boundary +
        "\r\nContent-Disposition: form-data; "
        "name=\"transcript_requested_at\"\r\n\r\n2026-12-14T05:29:44.123Z\r\n--" +
        boundary +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.flac\"\r\nContent-Type: "
        "audio/flac\r\n\r\n";
    const QByteArray suffix = "\r\n--" + boundary + "--\r\n";
    // Content-Length announces exactly bodyBytes, and each Uploader sends exactly that many bytes.
    const QByteArray length = "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n\r\n";
    // Sign-in bodies must be refused as too large (413); uploads may be refused as bad audio (400)
    // or as over the budget (503).
    const std::vector<Kind> kinds{
        {"sign-in bodies",
         "POST /auth/v1/user/sign-in-email HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
         "application/json\r\n" +
             length,
         "{\"email\":\"",
         "\"}",
         {413}},
        {"uploads",
         "POST /main/v1/transcribe HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token.toLatin1() +
             "\r\nContent-Type: multipart/form-data; boundary=" + boundary + "\r\n" + length,
         prefix,
         suffix,
         {400, 503}},
    };
    for (const auto& kind : kinds) {
        std::vector<std::unique_ptr<Uploader>> uploads;
        for (int i = 0; i < 16; ++i) {
            // The filler is bodyBytes minus prefix and suffix, so prefix + filler + suffix equals
            // the announced Content-Length.
            uploads.push_back(std::make_unique<Uploader>(port(), kind.head, kind.prefix,
                                                         bodyBytes - kind.prefix.size() - kind.suffix.size(),
                                                         kind.suffix));
        }
        // get_user keeps running during the uploads, so the server must keep serving small
        // requests while the large ones are in flight.
        GetUserProbe probe(url(u"/auth/v1/user/get_user"_s), token);
        qint64 peak = 0;
        QElapsedTimer clock;
        clock.start();
        // RSS is sampled about every 20 ms until every upload has an answer or a closed
        // connection, for at most 150 s.
        runFor(150000, [&] {
            peak = std::max(peak, memoryMiB(server_->pid(), "VmRSS"));
            return std::all_of(uploads.begin(), uploads.end(), [](const auto& u) { return u->finished(); });
        });
        probe.stop();
        std::printf("[load] 16 x 62 MiB %s: %.1f s, server RSS idle %lld MiB, peak sampled %lld MiB, "
                    "high-water %lld MiB "
                    "(limit %lld MiB); get_user answered %zu times meanwhile, p95 %.1f ms\n",
                    kind.what, double(clock.elapsed()) / 1000, static_cast<long long>(idle),
                    static_cast<long long>(peak), static_cast<long long>(memoryMiB(server_->pid(), "VmHWM")),
                    static_cast<long long>(kBudgetMiB + 150), probe.latencies().size(),
                    percentile(probe.latencies(), 0.95) / 1000);
        for (const auto& upload : uploads) {
            // Exactly one response per connection: none would mean the request was dropped, and
            // two would mean it was answered more than once.
            ASSERT_EQ(upload->statuses().size(), 1) << kind.what;
            EXPECT_TRUE(kind.expected.contains(upload->statuses().first()))
                << kind.what << ": " << upload->statuses().first();
        }
        // The limit is the budget plus 150 MiB of headroom, 406 MiB; a peak between samples is
        // covered by the high-water check after both kinds.
        EXPECT_LT(peak, kBudgetMiB + 150) << kind.what;
        EXPECT_EQ(probe.failures(), 0) << kind.what;
        EXPECT_GT(probe.latencies().size(), 0u) << kind.what;
    }
    EXPECT_LT(memoryMiB(server_->pid(), "VmHWM"), kBudgetMiB + 150);
    // After both kinds, the server still answers the same session.
    EXPECT_EQ(getUser(token), 200);
}

// Five hundred connections that stop partway through a header must neither block a normal request
// nor stay open past the header timeout.
TEST_F(ServerLoad, FiveHundredHalfSentRequestsDoNotKeepOthersWaiting) {
    const QString token = signUp();
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 500; ++i) {
        stalled.push_back(std::make_unique<QTcpSocket>());
        stalled.back()->connectToHost(QHostAddress::LocalHost, port());
        // The head ends in the middle of a header name, so the server cannot treat any of these as
        // complete.
        stalled.back()->write("POST /auth/v1/user/sign-in-email HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
    }
    // Timing starts only once all 500 are connected and their bytes sent, so the measured request
    // competes with all of them.
    runFor(30000, [&] {
        return std::all_of(stalled.begin(), stalled.end(), [](const auto& s) {
            return s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() == 0;
        });
    });
    QElapsedTimer clock;
    clock.start();
    const int status = getUser(token);
    const qint64 answeredMs = clock.elapsed();
    // Waits up to 30 s for the server to close every stalled connection; the client never closes
    // them itself.
    runFor(30000, [&] {
        return std::all_of(stalled.begin(), stalled.end(),
                           [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    });
    const auto closed = std::count_if(stalled.begin(), stalled.end(), [](const auto& s) {
        return s->state() == QAbstractSocket::UnconnectedState;
    });
    std::printf("[load] 500 half-sent connections: get_user answered %d in %lld ms (header timeout 10 s); "
                "%lld of 500 closed by the server %.1f s later\n",
                status, static_cast<long long>(answeredMs), static_cast<long long>(closed),
                double(clock.elapsed()) / 1000);
    EXPECT_EQ(status, 200);
    // 10 s is the header timeout the summary names: answering sooner shows the request was not
    // queued behind the stalled heads.
    EXPECT_LT(answeredMs, 10000) << "answered within the header timeout";
    EXPECT_EQ(closed, 500);
}

TEST_F(ServerLoad, ThirtySignInLoopsLeaveGetUserAnswering) {
    const QString token = signUp();
    // The baseline is taken before any load, so the printed ratio compares the same session with
    // and without sign-in traffic.
    const auto unloaded = unloadedLatencies(token);
    int signInAnswers = 0;
    bool running = true;
    // Each loop sends a sign-in with a new random address and a wrong password, and on its answer
    // sends the next, keeping one request in flight per manager.
    std::function<void(QNetworkAccessManager*)> loop = [&](QNetworkAccessManager* manager) {
        if (!running)
            return;
        QNetworkRequest request(url(u"/auth/v1/user/sign-in-email"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const QByteArray body =
            QJsonDocument(QJsonObject{{u"email"_s, uniqueEmail()}, {u"password"_s, u"guess"_s}}).toJson();
        QNetworkReply* reply = manager->post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, manager] {
            // Only 401 answers are counted, as wrong-password answers that went through the check.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 401)
                ++signInAnswers;
            reply->deleteLater();
            // Each loop continues from the previous reply's finished handler, so it goes on until
            // running is false.
            loop(manager);
        });
    };
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers; // after what their handlers use
    for (int i = 0; i < 30; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        loop(managers.back().get());
    }
    // A second of head start lets all 30 loops have requests in flight before measuring begins.
    runFor(1000); // the loops are under way
    GetUserProbe probe(url(u"/auth/v1/user/get_user"_s), token);
    runFor(10000);
    probe.stop();
    // Loops stop at their next answer; any reply still pending is dropped with the managers at
    // scope end.
    running = false;
    const double before = percentile(unloaded, 0.95) / 1000;
    const double during = percentile(probe.latencies(), 0.95) / 1000;
    std::printf(
        "[load] get_user p95: %.2f ms unloaded, %.2f ms under 30 sign-in loops (%.1fx; %zu answers in 10 s); "
        "%d sign-ins answered\n",
        before, during, during / before, probe.latencies().size(), signInAnswers);
    // Latency is only printed; the assertions are that get_user never failed and answered at least
    // 10 times in the 10 s.
    EXPECT_EQ(probe.failures(), 0);
    EXPECT_GE(probe.latencies().size(), 10u) << "get_user kept answering";
    EXPECT_GT(signInAnswers, 0);
}

TEST_F(ServerLoad, APasswordSprayFromOneAddressIsThrottledWhileTheOwnerSignsInFromAnother) {
    // The default throttles (the test servers' own are set far higher).
    ServerProcess server(
        {u"--workers"_s, u"1"_s, u"--sign-in-limit"_s, u"30"_s, u"--sign-in-account-limit"_s, u"10"_s});
    const auto serverPort = static_cast<quint16>(server.url({}).port());
    // Builds a raw JSON POST with Connection: close, so each exchange ends once its single answer
    // is sent.
    const auto json = [](const QString& path, const QJsonObject& body) {
        const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return "POST " + path.toLatin1() +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n"
               "Content-Length: " +
               QByteArray::number(text.size()) + "\r\n\r\n" + text;
    };
    const QHostAddress attacker(u"127.0.0.1"_s), owner(u"127.0.0.2"_s);
    const QString ownerEmail = uniqueEmail();
    // The sign-up is sent from the owner's address, so it adds nothing to the sign-in traffic
    // counted for 127.0.0.1.
    const auto signedUp = rawExchange(
        serverPort,
        json(u"/auth/v1/user/sign-up-email"_s,
             {{u"name"_s, u"Owner"_s}, {u"email"_s, ownerEmail}, {u"password"_s, u"owner's own secret"_s}}),
        10000, owner);
    ASSERT_EQ(statusCodes(signedUp), QList<int>{200}) << signedUp.toStdString();
    // Counts by status; 0 collects exchanges that got no answer at all.
    QMap<int, int> counts;
    for (int i = 0; i < 200; ++i) {
        // Every tenth guess is at the owner's account.
        const QString email = i % 10 == 0 ? ownerEmail : uniqueEmail();
        const auto answer = rawExchange(
            serverPort,
            json(u"/auth/v1/user/sign-in-email"_s, {{u"email"_s, email}, {u"password"_s, u"Winter2026!"_s}}),
            10000, attacker);
        const auto statuses = statusCodes(answer);
        counts[statuses.isEmpty() ? 0 : statuses.first()]++;
    }
    const auto ownerSignIn =
        rawExchange(serverPort,
                    json(u"/auth/v1/user/sign-in-email"_s,
                         {{u"email"_s, ownerEmail}, {u"password"_s, u"owner's own secret"_s}}),
                    10000, owner);
    std::printf("[load] spray of 200 sign-ins from 127.0.0.1: %d answered 401, %d answered 429; the owner "
                "from 127.0.0.2: %d\n",
                counts.value(401), counts.value(429), statusCodes(ownerSignIn).value(0));
    // 401 and 429 together must account for all 200, so no guess went unanswered or got any other
    // status.
    EXPECT_EQ(counts.value(401) + counts.value(429), 200);
    // With an address limit of 30, at most about 50 guesses could get past; requiring 150 or more
    // refusals checks the throttle took effect.
    EXPECT_GE(counts.value(429), 150);
    // The owner's correct password from another address must still succeed despite the wrong
    // guesses at the account.
    EXPECT_EQ(statusCodes(ownerSignIn), QList<int>{200}) << ownerSignIn.toStdString();
}

TEST_F(ServerLoad, ARefreshedSessionEndsAtItsMaximumAge) {
    // Example of the cap: a refresh at day 2.9 would last until 3.9, but the session ends at day
    // 3.
    const QString token = signUp(); // lives a day per refresh, three days at most
    struct Step {
        double day;
        int getUser;
        int refresh; // 0: not asked
        int getUserAfter;
    };
    const std::vector<Step> steps{
        {0.5, 200, 0, 200},    {1.5, 401, 200, 200}, // expired, refreshed: until day 2.5
        {2.9, 401, 200, 200},                        // expired, refreshed: until day 3, not 3.9
        {3.01, 401, 401, 401},                       // past the maximum age: no refresh brings it back
        {10, 401, 401, 401},
    };
    // Each step moves the server's clock, then checks get_user, an optional refresh and get_user
    // again.
    for (const auto& step : steps) {
        setClockOffsetDays(step.day);
        EXPECT_EQ(getUser(token), step.getUser) << "day " << step.day;
        if (step.refresh != 0) {
            EXPECT_EQ(refresh(token), step.refresh) << "day " << step.day;
        }
        EXPECT_EQ(getUser(token), step.getUserAfter) << "day " << step.day;
    }
    // The offset is put back to 0 so later tests in the suite see the present time.
    setClockOffsetDays(0);
}

TEST_F(ServerLoad, ASignedOutTokenIsRefusedForGood) {
    const QString token = signUp();
    const QString other = signUp();
    const Headers bearer{{"Authorization", "Bearer " + token.toLatin1()}};
    EXPECT_EQ(http_.send("POST", url(u"/auth/v1/user/sign-out"_s), {}, bearer).status, 200);
    EXPECT_EQ(getUser(token), 401);
    EXPECT_EQ(refresh(token), 401);
    // A second sign-out with the same token is refused, since the session no longer exists.
    EXPECT_EQ(http_.send("POST", url(u"/auth/v1/user/sign-out"_s), {}, bearer).status, 401);
    // A second session of another account shows that sign-out ended only the token it was given.
    EXPECT_EQ(getUser(other), 200) << "only that session ended";
}

TEST_F(ServerLoad, PipelinedRequestsAreAnsweredInOrder) {
    const QString token = signUp();
    const QByteArray wrongPassword = R"({"email":"nobody@example.org","password":"wrong"})";
    // The first takes a password check on another thread; the second is answered at once when asked.
    const QByteArray requests =
        "POST /auth/v1/user/sign-in-email HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        "application/json\r\nContent-Length: " +
        QByteArray::number(wrongPassword.size()) + "\r\n\r\n" + wrongPassword +
        "GET /auth/v1/user/get_user HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
        token.toLatin1() + "\r\n\r\n" +
        "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // All three requests are written at once on one connection; the Connection: close on the last
    // ends the exchange after its answer.
    const QByteArray answers = rawExchange(port(), requests, 10000);
    // The slow password check comes first, so 401 before 200 shows the fast request waited its
    // turn; 404 for the unknown path comes last.
    EXPECT_EQ(statusCodes(answers), (QList<int>{401, 200, 404})) << answers.toStdString();
}

} // namespace
