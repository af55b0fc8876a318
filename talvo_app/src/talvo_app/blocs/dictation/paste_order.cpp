#include "talvo_app/blocs/dictation/paste_order.h"

namespace talvo {

void PasteOrder::release(std::uint64_t place, std::optional<QString> text) {
    if (place < nextToPaste_) {
        return;
    }
    waiting_.insert_or_assign(place, std::move(text));
    // The paste callback only starts a request, so the line cannot change under this loop.
    for (auto it = waiting_.find(nextToPaste_); it != waiting_.end(); it = waiting_.find(nextToPaste_)) {
        const std::optional<QString> ready = std::move(it->second);
        waiting_.erase(it);
        const std::uint64_t place = nextToPaste_++;
        if (ready) {
            paste_(place, *ready);
        }
    }
}

} // namespace talvo
