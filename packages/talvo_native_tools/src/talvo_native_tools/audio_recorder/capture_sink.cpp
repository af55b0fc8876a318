/*
 * A write-only, unbuffered QIODevice that hands each written block to its consumer and reports it
 * fully written, even after detach; reads always fail.
 */
#include "talvo_native_tools/audio_recorder/capture_sink.h"

namespace talvo {

CaptureSink::CaptureSink(Consumer consumer) : consumer_(std::move(consumer)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CaptureSink::readData(char*, qint64) { return -1; }

qint64 CaptureSink::writeData(const char* data, qint64 size) {
    if (consumer_) {
        consumer_(data, size);
    }
    return size;
}

} // namespace talvo
