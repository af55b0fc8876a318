#pragma once

#include <QIODevice>

#include <functional>

namespace talvo {

// Where the audio source pushes what it captured: every block goes straight to one consumer, nothing is
// kept here. `detach` cuts the consumer off while a source may still deliver a last block.
class CaptureSink : public QIODevice {
public:
    using Consumer = std::function<void(const char* data, qint64 size)>;

    explicit CaptureSink(Consumer consumer);
    void detach() { consumer_ = nullptr; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    Consumer consumer_;
};

} // namespace talvo
