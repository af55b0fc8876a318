#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvel::testing {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray& name) const;
    QString path() const;
};

struct ScriptedAnswer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "application/json";
    QByteArray body;
    bool neverAnswer = false;
    int answerAfterMs = 0; // a slow server: the answer leaves this long after the request arrived

    static ScriptedAnswer json(int status, QByteArray reason, QByteArray body) {
        return {status, std::move(reason), "application/json", std::move(body)};
    }
};

// A loopback HTTP/1.1 peer on a free port that answers each request as its script says and records
// what it received: for the answers a real server will not give (odd statuses, reason phrases, bodies).
class ScriptedPeer : public QObject {
public:
    using Script = std::function<ScriptedAnswer(const RecordedRequest&)>;

    explicit ScriptedPeer(Script script);
    QUrl url(const QString& path = QString()) const;
    const QList<RecordedRequest>& requests() const { return requests_; }
    void setScript(Script script) { script_ = std::move(script); }

private:
    void onConnection();

    QTcpServer server_;
    Script script_;
    QList<RecordedRequest> requests_;
};

} // namespace orvel::testing
