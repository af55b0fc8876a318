#pragma once

#include "audio_test_support.h"

#include <QJsonObject>
#include <QTcpSocket>

#include <memory>

namespace talvo::testing {

// The Linux side of a test under Wine (packaging/windows/tests/audio-bridge, on loopback): it runs the
// audio tools and writes into the FIFOs, which a Windows program cannot do itself.
bool haveAudioBridge();

// Runs an audio tool on the Linux side; Windows paths among the arguments are mapped there.
ToolResult runBridgedTool(const QString& program, const QStringList& arguments);

struct BridgeConnection {
    std::unique_ptr<QTcpSocket> socket;
    QJsonObject answer;
};

// Sends one request and waits for its answer line; the connection stays open for what the request
// streams (the bytes for a FIFO) or keeps alive (a spawned tool). Throws std::runtime_error on a refusal.
BridgeConnection openBridge(QJsonObject request);

} // namespace talvo::testing
