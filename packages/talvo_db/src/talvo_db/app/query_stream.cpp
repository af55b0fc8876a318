#include "talvo_db/app/query_stream.h"

namespace talvo {

void TableWatchers::add(const QString& table, const std::shared_ptr<Watcher>& watcher) {
    watchers_[table].push_back(watcher);
}

void TableWatchers::notifyWrite(const QString& table) {
    auto it = watchers_.find(table);
    if (it == watchers_.end()) {
        return;
    }
    // Refreshing may add watchers to this table; run the ones that were live at the write.
    std::vector<std::shared_ptr<Watcher>> live;
    std::erase_if(it->second, [&live](const std::weak_ptr<Watcher>& weak) {
        auto watcher = weak.lock();
        if (!watcher || !watcher->active) {
            return true;
        }
        live.push_back(std::move(watcher));
        return false;
    });
    for (const auto& watcher : live) {
        if (watcher->active) {
            watcher->refresh();
        }
    }
}

} // namespace talvo
