#pragma once

#include <QByteArray>
#include <QString>

namespace local_server_test {

// Speech made at test time: flite's kal16 voice, resampled without dither, encoded as FLAC at
// 16 kHz mono 16-bit (or at another format, for refusals).
QByteArray spokenFlac(const QString& phrase);
QByteArray spokenFlacAt(const QString& phrase, int rate, int channels);

} // namespace local_server_test
