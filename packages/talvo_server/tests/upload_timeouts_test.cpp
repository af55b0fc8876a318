#include "backend_fixture.h"

#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace talvo;
using orvel::testing::await;
using orvel::testing::ScriptedAnswer;
using orvel::testing::ScriptedPeer;
using talvo::testing::backendFor;
using talvo::testing::validSession;

namespace {

// A loopback listener that never accepts, so nothing ever reads what arrives: with room in its queue the
// connection stands and the body stalls once the socket buffers are full; with a full queue (backlog 0,
// filled by two connections of its own) a further connect never completes.
class UnreadListener {
public:
    explicit UnreadListener(bool fullQueue) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len), 0);
        EXPECT_EQ(::listen(fd_, fullQueue ? 0 : 16), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        for (int i = 0; fullQueue && i < 2; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), len);
            fillers_.push_back(c);
        }
        QThread::msleep(50);
    }
    ~UnreadListener() {
        for (int c : fillers_) {
            ::close(c);
        }
        ::close(fd_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    std::vector<int> fillers_;
};

MainCreateTranscriptBody take(std::chrono::milliseconds length, qsizetype bytes = 64) {
    MainCreateTranscriptBody body{QStringLiteral("audio/flac"), QStringLiteral("flac"),
                                  QByteArray(bytes, 'a'), false, std::nullopt};
    body.audioDuration = length;
    return body;
}

// Short limits stand in for the real ones (10 s, 30 s, 60 s): the rules are the same.
const orvel::HttpTimeouts shortLimits{200ms, 400ms, 300ms, 300ms, 500ms};

std::optional<QString> failureOf(const std::shared_ptr<TalvoBackendBloc>& backend,
                                 MainCreateTranscriptBody body) {
    try {
        await(backend->manualGateway().createTranscript(std::move(body)));
        return std::nullopt;
    } catch (const orvel::HttpTimeoutError& e) {
        return orvel::errorText(e);
    }
}

} // namespace

TEST(TranscriptionTimeouts, TheAnswerMayTakeTwiceTheTakeAndAtLeastTheMinimum) {
    struct Case {
        const char* name;
        std::chrono::milliseconds take;
        int answerAfterMs;
        std::optional<QString> failure;
    };
    const std::vector<Case> cases{
        // Longer than the fixed transfer limit (400 ms) and the minimum, within twice the take.
        {"slow answer to a long take", 1000ms, 1500, std::nullopt},
        {"short take still gets the minimum", 100ms, 350, std::nullopt},
        {"answer later than twice the take", 400ms, 1500,
         QStringLiteral("Exception: The server did not answer within 800 ms")},
        {"no length known: the minimum", 0ms, 1500,
         QStringLiteral("Exception: The server did not answer within 500 ms")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](const auto&) {
            ScriptedAnswer a = ScriptedAnswer::json(200, "OK", R"({"generated_text":"spät","model":"m"})");
            a.answerAfterMs = c.answerAfterMs;
            return a;
        });
        auto backend = backendFor(peer.url().toString(), validSession(), shortLimits);
        EXPECT_EQ(failureOf(backend, take(c.take)), c.failure);
        EXPECT_EQ(peer.requests().size(), 1);
    }
}

TEST(TranscriptionTimeouts, ADeadConnectionFailsEarlyWhateverTheTakeLength) {
    struct Case {
        const char* name;
        bool fullQueue;
        QString failure;
    };
    for (const auto& c :
         std::vector<Case>{{"connection never stands", true,
                            QStringLiteral("Exception: Could not connect to the server within 300 ms")},
                           {"body stops moving", false,
                            QStringLiteral("Exception: The upload stalled: nothing went out for 300 ms")}}) {
        SCOPED_TRACE(c.name);
        UnreadListener listener(c.fullQueue);
        auto backend = backendFor(listener.url(), validSession(), shortLimits);
        // A ten-minute take would give the answer 20 minutes; neither phase may borrow that time.
        EXPECT_EQ(failureOf(backend, take(10min, 64 * 1024 * 1024)), c.failure);
    }
}
