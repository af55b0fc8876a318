#pragma once

#include <QtGlobal>

namespace local_server {

// The bytes of request bodies the server holds in memory at once, across all connections. Used on
// the HTTP thread only.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 limit) : limit_(limit) {}

    // False, reserving nothing, when `bytes` more would exceed the limit.
    bool reserve(qint64 bytes) {
        if (bytes > limit_ - used_)
            return false;
        used_ += bytes;
        return true;
    }
    void release(qint64 bytes) { used_ -= bytes; }
    qint64 used() const { return used_; }

private:
    qint64 limit_;
    qint64 used_ = 0;
};

} // namespace local_server
