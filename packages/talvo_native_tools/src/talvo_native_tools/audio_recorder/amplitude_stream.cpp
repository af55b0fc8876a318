/*
 * Polls a sample source on a precise timer and hands each sample to every subscribed listener. The
 * timer runs only while at least one subscription exists, and a poll that yields nothing skips the
 * round.
 */
#include "talvo_native_tools/audio_recorder/amplitude_stream.h"

#include <algorithm>

namespace talvo {

std::shared_ptr<AmplitudeStream> AmplitudeStream::create(Poll poll, std::chrono::milliseconds interval) {
    // The constructor is private, so make_shared cannot reach it, and create keeps every stream
    // shared-owned for shared_from_this.
    return std::shared_ptr<AmplitudeStream>(new AmplitudeStream(std::move(poll), interval));
}

AmplitudeStream::AmplitudeStream(Poll poll, std::chrono::milliseconds interval) : poll_(std::move(poll)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

orvel::Subscription AmplitudeStream::listen(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{std::move(listener)});
    listeners_.push_back(entry);
    if (!timer_.isActive()) {
        timer_.start();
    }
    std::weak_ptr<AmplitudeStream> weak = weak_from_this();
    // Holds only a weak reference, so cancelling after the stream is gone still clears the
    // listener.
    return orvel::Subscription([weak, entry] {
        entry->listener = nullptr;
        if (auto self = weak.lock()) {
            std::erase(self->listeners_, entry);
            if (self->listeners_.empty()) {
                self->timer_.stop();
            }
        }
    });
}

void AmplitudeStream::tick() {
    // Keeps the stream alive if a listener drops the last owner during the round.
    auto self = shared_from_this();
    const auto sample = poll_();
    if (!sample) {
        return;
    }
    // A listener may cancel itself or others while being called.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) {
        if (entry->listener) {
            entry->listener(*sample);
        }
    }
}

} // namespace talvo
