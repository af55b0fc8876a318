#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace local_server {

// Sixty minutes at 16 kHz. A few bytes of FLAC can stand for minutes of silence (a constant subframe
// encodes up to 65,535 samples), so the body limit alone does not bound the decoded size.
inline constexpr std::size_t kMaxDecodedSamples = 16000u * 60u * 60u;

// Decodes a complete FLAC file held in memory into 16 kHz mono 16-bit samples. Any other format,
// a truncated or corrupt file throws a 400 ApiError (code INVALID_AUDIO or UNSUPPORTED_AUDIO_FORMAT);
// more than `maxSamples` samples throw a 413 ApiError (AUDIO_TOO_LONG) as soon as decoding gets there.
std::vector<int16_t> decodeFlac(const QByteArray& file, std::size_t maxSamples = kMaxDecodedSamples);

} // namespace local_server
