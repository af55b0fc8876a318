#pragma once

#include "talvo_db/app/dao/recording_journal.h"
#include "talvo_db/app/query_stream.h"
#include "talvo_db/models/data/recording_feed_change.h"

#include <memory>
#include <optional>

namespace talvo {

// How many takes a list gets at first (enough to fill a screen with a margin) and then per page.
struct RecordingPaging {
    qsizetype first = 200;
    qsizetype page = 2000;
};

// The takes of one session (or all), oldest first, as a list that follows every write: at once the newest
// takes and how many older ones there are, then the older ones page by page in the background, and after
// each write the takes it touched. All of it is worked out on the database thread, in order with the
// writes, so a change worked out before a later write always arrives before the change for that write.
class RecordingFeed {
public:
    using OnData = std::function<void(const RecordingFeedChange&)>;
    using OnError = std::function<void(std::exception_ptr)>;

    RecordingFeed(std::shared_ptr<DatabaseConnection> connection, std::shared_ptr<TableWatchers> watchers,
                  std::shared_ptr<RecordingJournal> journal, std::optional<AppSessionId> sessionId,
                  RecordingPaging paging);

    // Each listener gets its own list. Without an error listener a failed run ends in the uncaught-error
    // handler.
    [[nodiscard]] orvel::Subscription listen(OnData onData, OnError onError = {}) const;

private:
    struct Cursor;
    struct Listener;
    static void run(const std::shared_ptr<Listener>& listener, bool loadPage);
    static QCoro::Task<> runJob(std::shared_ptr<Listener> listener, bool loadPage);

    std::shared_ptr<DatabaseConnection> connection_;
    std::shared_ptr<TableWatchers> watchers_;
    std::shared_ptr<RecordingJournal> journal_;
    std::optional<AppSessionId> sessionId_;
    RecordingPaging paging_;
};

} // namespace talvo
