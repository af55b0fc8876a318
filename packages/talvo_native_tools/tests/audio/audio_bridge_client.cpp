/*
 * Client for a loopback TCP bridge that runs audio tools on the Linux side when tests run under
 * Wine. Every request is one compact JSON line carrying the token from the environment. The first
 * line back is the answer, and an "error" key in it marks a refusal. runBridgedTool then reads the
 * tool's output, whose length is the answer's "size", waiting with the event loop between reads.
 */
#include "audio_bridge_client.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <stdexcept>

namespace talvo::testing {

namespace {
constexpr int kAnswerTimeoutMs = 35000; // the bridge gives a tool 30 s

// Waits for more of the answer with the event loop running, as it runs while a Linux tool is waited for:
// a take in progress keeps receiving its audio (Wine's audio drops what the program does not collect).
bool waitForMore(QTcpSocket& socket) {
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Exit code 1 means a timeout. A disconnect still counts as more data while bytes remain
    // buffered.
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    QObject::connect(&socket, &QIODevice::readyRead, &loop, [&loop] { loop.exit(0); });
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop,
                     [&] { loop.exit(socket.bytesAvailable() > 0 ? 0 : 1); });
    timeout.start(kAnswerTimeoutMs);
    return loop.exec() == 0;
}

QJsonObject readAnswer(QTcpSocket& socket) {
    // Each wait may bring only part of a line, so this loops until a newline is buffered.
    while (!socket.canReadLine()) {
        if (!waitForMore(socket)) {
            throw std::runtime_error("the audio bridge did not answer");
        }
    }
    // Invalid JSON gives an empty object, which counts as answered and not refused.
    return QJsonDocument::fromJson(socket.readLine()).object();
}
} // namespace

bool haveAudioBridge() {
    return !qEnvironmentVariable("TALVO_AUDIO_BRIDGE").isEmpty() &&
           !qEnvironmentVariable("TALVO_AUDIO_BRIDGE_TOKEN").isEmpty();
}

BridgeConnection openBridge(QJsonObject request) {
    const QString address = qEnvironmentVariable("TALVO_AUDIO_BRIDGE");
    // The address is split at the last colon into host and port. A port that is not a number
    // becomes 0.
    const auto colon = address.lastIndexOf(QLatin1Char(':'));
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address.left(colon), address.mid(colon + 1).toUShort());
    // This waits up to 5 s without running the event loop.
    if (!socket->waitForConnected(5000)) {
        throw std::runtime_error("could not reach the audio bridge at " + address.toStdString());
    }
    request.insert(QStringLiteral("token"), qEnvironmentVariable("TALVO_AUDIO_BRIDGE_TOKEN"));
    socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket->flush();
    const QJsonObject answer = readAnswer(*socket);
    if (answer.contains(QStringLiteral("error"))) {
        throw std::runtime_error("the audio bridge refused: " +
                                 answer.value(QStringLiteral("error")).toString().toStdString());
    }
    return {std::move(socket), answer};
}

ToolResult runBridgedTool(const QString& program, const QStringList& arguments) {
    try {
        auto [socket, answer] = openBridge({{QStringLiteral("op"), QStringLiteral("run")},
                                            {QStringLiteral("program"), program},
                                            {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}});
        // A missing "size" reads as 0, so the output is empty and only the exit code matters.
        const qint64 size = answer.value(QStringLiteral("size")).toInteger();
        QByteArray output;
        while (output.size() < size) {
            // The read never exceeds the remaining count, so bytes after the output stay unread.
            output += socket->read(size - output.size());
            if (output.size() < size && socket->bytesAvailable() == 0 && !waitForMore(*socket)) {
                return {-1, {}};
            }
        }
        return {answer.value(QStringLiteral("exit")).toInt(), output};
    } catch (const std::runtime_error&) {
        // Refusal, an unreachable bridge and a missing answer all become exit code -1 with no
        // output instead of an exception.
        return {-1, {}};
    }
}

} // namespace talvo::testing
