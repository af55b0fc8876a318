#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace local_server {

// Decodes a complete FLAC file held in memory into 16 kHz mono 16-bit samples. Any other format,
// a truncated or corrupt file throws a 400 ApiError (code INVALID_AUDIO or UNSUPPORTED_AUDIO_FORMAT).
std::vector<int16_t> decodeFlac(const QByteArray& file);

} // namespace local_server
