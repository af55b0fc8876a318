/*
 * Gives each listener its own paged, live view of the recordings table. listen() makes a Cursor
 * and a Listener and registers a recordings watcher, whose refresh runs the cursor once. runJob
 * runs Cursor::advance on the connection, passes each non-empty change to onData, and keeps
 * queueing one older page at a time while takes remain unloaded. advance either replays the
 * RecordingJournal entries since its last position or starts over from the newest page. The
 * watcher holds the listener only weakly, and the returned Subscription just marks both inactive.
 */
#include "talvo_db/app/dao/recording_feed.h"

#include "talvo_db/app/app_database.h"

#include <algorithm>

namespace talvo {

// What one list holds, as the database thread sees it: which writes it has been told about, and below
// which key its takes are still placeholders. Touched only on the database thread.
struct RecordingFeed::Cursor {
    std::shared_ptr<RecordingJournal> journal;
    std::optional<AppSessionId> sessionId;
    RecordingPaging paging;
    // Journal position already applied; absent before the first run, which forces a start over.
    std::optional<std::uint64_t> seen;
    // Takes that sort below it are not loaded; none are when absent.
    std::optional<RecordingKey> boundary;
    // Count of in-list takes below boundary not yet delivered. follow moves it with writes and
    // readPage lowers it by each page.
    qsizetype unloaded = 0;

    RecordingFeedChange advance(SqliteConnection& c, bool loadPage);

private:
    QString where(const QString& condition) const;
    std::vector<SqlValue> params(std::vector<SqlValue> values) const;
    QList<KeyedRecording> newest(SqliteConnection& c, qsizetype count,
                                 const std::optional<RecordingKey>& below);
    RecordingFeedChange startOver(SqliteConnection& c);
    bool inList(const std::optional<KeyedRecording>& take) const;
    // A take counts as loaded when there is no boundary or its key is not below it; takes newer
    // than the boundary are always shown.
    bool loaded(const KeyedRecording& take) const { return !boundary || !(take.key < *boundary); }
    void follow(const RecordingJournal::Entry& entry, RecordingFeedChange& change);
    bool readPage(SqliteConnection& c, RecordingFeedChange& change);
};

// Joins the given condition and the session filter with AND. With neither it returns an empty
// string, so the query has no WHERE.
QString RecordingFeed::Cursor::where(const QString& condition) const {
    QStringList conditions;
    if (!condition.isEmpty()) {
        conditions << condition;
    }
    if (sessionId) {
        conditions << QStringLiteral("\"session_id\" = ?");
    }
    return conditions.isEmpty() ? QString()
                                : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The session id goes after the condition's values to match the placeholder order in where();
// newest() then appends the LIMIT value last.
std::vector<SqlValue> RecordingFeed::Cursor::params(std::vector<SqlValue> values) const {
    if (sessionId) {
        values.emplace_back(sessionId->id());
    }
    return values;
}

// The row-value comparison on (created_at, rowid), with the same order used for sorting, lets
// rowid break ties between equal timestamps. Paging therefore neither repeats nor skips a take.
QList<KeyedRecording> RecordingFeed::Cursor::newest(SqliteConnection& c, qsizetype count,
                                                    const std::optional<RecordingKey>& below) {
    std::vector<SqlValue> values;
    QString condition;
    if (below) {
        condition = QStringLiteral("(\"created_at\", rowid) < (?, ?)");
        values = {below->createdAt, below->rowid};
    }
    std::vector<SqlValue> all = params(std::move(values));
    all.emplace_back(static_cast<std::int64_t>(count));
    const auto rows = c.select(QStringLiteral("SELECT ") + keyedRecordingColumns() +
                                   QStringLiteral(" FROM \"recordings\"") + where(condition) +
                                   QStringLiteral(" ORDER BY \"created_at\" DESC, rowid DESC LIMIT ?"),
                               all);
    QList<KeyedRecording> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    // Oldest first, as the list holds them.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        out.push_back(keyedRecordingFromRow(*row));
    }
    return out;
}

// Example: with 500 matching takes and first = 200, the page holds the newest 200, unloaded
// becomes 300 and boundary is the key of the oldest of those 200. With 150 takes, unloaded is 0
// and there is no boundary.
RecordingFeedChange RecordingFeed::Cursor::startOver(SqliteConnection& c) {
    const auto counted =
        c.select(QStringLiteral("SELECT COUNT(*) FROM \"recordings\"") + where({}), params({}));
    const qsizetype total = static_cast<qsizetype>(sqlInt(counted.at(0).at(0)).value_or(0));
    RecordingFeedChange change;
    change.reset = true;
    change.page = newest(c, paging.first, std::nullopt);
    unloaded = qMax<qsizetype>(0, total - change.page.size());
    boundary = unloaded > 0 ? std::optional(change.page.front().key) : std::nullopt;
    return change;
}

// An absent side of a journal entry never counts; otherwise the session filter decides.
bool RecordingFeed::Cursor::inList(const std::optional<KeyedRecording>& take) const {
    return take && (!sessionId || take->recording.sessionId == *sessionId);
}

// A side that is loaded goes into the row change. A side below the boundary only moves the counts:
// before lowers them, after raises them, so an update to an unloaded take nets zero. An entry
// touching only unloaded takes adds no row.
void RecordingFeed::Cursor::follow(const RecordingJournal::Entry& entry, RecordingFeedChange& change) {
    RecordingRowChange row;
    if (inList(entry.before)) {
        if (loaded(*entry.before)) {
            row.before = entry.before;
        } else {
            --unloaded;
            --change.placeholders;
        }
    }
    if (inList(entry.after)) {
        if (loaded(*entry.after)) {
            row.after = entry.after;
        } else {
            ++unloaded;
            ++change.placeholders;
        }
    }
    if (row.before || row.after) {
        change.rows.push_back(std::move(row));
    }
}

// Example: with unloaded 300 and page 2000, a read of 300 rows passes, unloaded drops to 0 and the
// boundary clears. Getting more rows than unloaded, or a short page that doesn't exactly use it
// up, means the count has drifted.
bool RecordingFeed::Cursor::readPage(SqliteConnection& c, RecordingFeedChange& change) {
    const QList<KeyedRecording> page = newest(c, paging.page, boundary);
    if (page.size() > unloaded || (page.size() < paging.page && page.size() != unloaded)) {
        // The count kept here and the table disagree: only a fresh start shows the right rows.
        return false;
    }
    unloaded -= page.size();
    boundary = unloaded > 0 ? std::optional(page.front().key) : std::nullopt;
    change.page = page;
    return true;
}

RecordingFeedChange RecordingFeed::Cursor::advance(SqliteConnection& c, bool loadPage) {
    // latest is read before since(), and seen is set to it, so an entry written in between is
    // replayed on the next run and not skipped.
    const std::uint64_t latest = journal->latest();
    const auto entries = seen ? journal->since(*seen) : std::nullopt;
    seen = latest;
    RecordingFeedChange change;
    const bool startsOver = !entries || std::any_of(entries->begin(), entries->end(),
                                                    [](const auto* entry) { return entry->startOver; });
    if (startsOver) {
        change = startOver(c);
    } else {
        for (const RecordingJournal::Entry* entry : *entries) {
            follow(*entry, change);
        }
        // A page is read only when asked for and something is still unloaded. If the page
        // disagrees with the count, the whole list is rebuilt.
        if (loadPage && unloaded > 0 && !readPage(c, change)) {
            change = startOver(c);
        }
    }
    // Always reported, so runJob can tell whether another page is still owed.
    change.unloaded = unloaded;
    return change;
}

struct RecordingFeed::Listener {
    std::shared_ptr<DatabaseConnection> connection;
    std::shared_ptr<Cursor> cursor;
    OnData onData;
    OnError onError;
    bool active = true;
    // Set by run before a page job starts and cleared when it ends, so at most one page request
    // waits at a time.
    bool pageQueued = false;
};

RecordingFeed::RecordingFeed(std::shared_ptr<DatabaseConnection> connection,
                             std::shared_ptr<TableWatchers> watchers,
                             std::shared_ptr<RecordingJournal> journal, std::optional<AppSessionId> sessionId,
                             RecordingPaging paging)
    : connection_(std::move(connection)), watchers_(std::move(watchers)), journal_(std::move(journal)),
      sessionId_(std::move(sessionId)), paging_(paging) {}

orvel::Subscription RecordingFeed::listen(OnData onData, OnError onError) const {
    // A fresh Cursor per call, so listeners page independently.
    auto cursor = std::make_shared<Cursor>();
    cursor->journal = journal_;
    cursor->sessionId = sessionId_;
    cursor->paging = paging_;
    auto listener =
        std::make_shared<Listener>(Listener{connection_, cursor, std::move(onData), std::move(onError)});
    auto watcher = std::make_shared<TableWatchers::Watcher>();
    std::weak_ptr<Listener> weakListener = listener;
    watcher->refresh = [weakListener] {
        if (auto l = weakListener.lock()) {
            run(l, false);
        }
    };
    watchers_->add(AppDatabase::recordingsTable, watcher);
    // Runs once at once, so the first page arrives without waiting for a write.
    watcher->refresh();
    return orvel::Subscription([listener, watcher] {
        listener->active = false;
        watcher->active = false;
    });
}

void RecordingFeed::run(const std::shared_ptr<Listener>& listener, bool loadPage) {
    if (loadPage) {
        // Set synchronously, before the job is queued, so a run finishing meanwhile sees it and
        // queues no second page.
        listener->pageQueued = true;
    }
    orvel::fireAndForget(runJob(listener, loadPage));
}

QCoro::Task<> RecordingFeed::runJob(std::shared_ptr<Listener> listener, bool loadPage) {
    std::exception_ptr error;
    try {
        // Only the cursor goes to the database thread; the listener's callbacks and flags are used
        // after the co_await.
        std::function<RecordingFeedChange(SqliteConnection&)> job = [cursor = listener->cursor,
                                                                     loadPage](SqliteConnection& c) {
            return cursor->advance(c, loadPage);
        };
        auto task = listener->connection->run<RecordingFeedChange>(std::move(job));
        const RecordingFeedChange change = co_await std::move(task);
        // Cleared before the active check, so the flag never stays set on a run that ends early.
        if (loadPage) {
            listener->pageQueued = false;
        }
        // After cancellation neither onData nor further paging happens.
        if (!listener->active) {
            co_return;
        }
        if (!change.isEmpty()) {
            listener->onData(change);
        }
        // The older takes follow one page after another, each after the list took the one before.
        if (listener->active && change.unloaded > 0 && !listener->pageQueued) {
            run(listener, true);
        }
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    // Clears the flag on failure as well, so a later run can still queue pages.
    if (loadPage) {
        listener->pageQueued = false;
    }
    handOverReadError(*listener, error);
}

} // namespace talvo
