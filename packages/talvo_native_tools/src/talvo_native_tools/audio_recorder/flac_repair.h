#pragma once

#include <QString>

#include <cstdint>

namespace talvo {

// Makes a take whose recording never finished (the program was killed) a whole FLAC file again: the
// frames that can be decoded are written anew, so STREAMINFO carries the real total samples and MD5;
// a cut-off last frame is dropped. Returns the samples kept; 0 means the file holds no audio at all and
// was left as it is. Throws orvel::Exception when the repaired file cannot be written.
std::uint64_t repairFlacFile(const QString& path);

} // namespace talvo
