#pragma once

#include "talvo_native_tools/audio_recorder/audio_models.h"

#include "orvel_utils/data_subject/subscription.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvo {

// A broadcast stream of level samples: one per interval, on the UI loop, while a take runs and at
// least one listener is subscribed. Unlike a DataSubject it replays nothing to a new listener.
class AmplitudeStream : public std::enable_shared_from_this<AmplitudeStream> {
public:
    // `poll` yields the sample of the interval just ended, or nothing while no take runs.
    using Poll = std::function<std::optional<Amplitude>()>;
    using Listener = std::function<void(const Amplitude&)>;

    static std::shared_ptr<AmplitudeStream> create(Poll poll, std::chrono::milliseconds interval);

    [[nodiscard]] orvel::Subscription listen(Listener listener);

private:
    struct Entry {
        Listener listener;
    };
    AmplitudeStream(Poll poll, std::chrono::milliseconds interval);
    void tick();

    Poll poll_;
    QTimer timer_;
    std::vector<std::shared_ptr<Entry>> listeners_;
};

} // namespace talvo
