#pragma once

#include "talvo_db/models/ids/recording_ids.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace talvo {

// Whose take it is: the server instance and the user's id there. The user id is empty when it was not
// known yet (the server was down since the sign-in); such a take belongs to whoever signs in to that
// server next.
struct PendingTakeAccount {
    QString server;
    QString userId;
    bool operator==(const PendingTakeAccount&) const = default;
};

// A take that passed the length rules but has no transcript yet: its audio file waits in the recordings
// folder, with the settings it was recorded under, until it is sent again or discarded.
struct PendingTake {
    RecordingId id;
    PendingTakeAccount account;
    QDateTime createdAt; // when the take was made; becomes the history row's creation time
    std::chrono::milliseconds duration{0};
    std::optional<QString> language;
    bool enablePostProcessing = true;
    QString reason; // why it is pending, in the words the history shows
    bool operator==(const PendingTake&) const = default;
};

} // namespace talvo
