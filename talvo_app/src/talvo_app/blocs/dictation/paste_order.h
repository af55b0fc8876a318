#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace talvo {

// Keeps the pastes of overlapping takes in the order they were dictated: a short take that comes back from
// the server first waits until every earlier take has pasted its text or failed, so the words never land
// at the cursor out of order.
class PasteOrder {
public:
    using Paste = std::function<void(std::uint64_t place, const QString& text)>;

    explicit PasteOrder(Paste paste) : paste_(std::move(paste)) {}

    // A place in line for a take that was just accepted.
    std::uint64_t reserve() { return nextPlace_++; }
    // The take's text, or nothing when it failed; pastes whatever is now at the front of the line.
    void release(std::uint64_t place, std::optional<QString> text);

private:
    Paste paste_;
    std::uint64_t nextPlace_ = 0;
    std::uint64_t nextToPaste_ = 0;
    std::map<std::uint64_t, std::optional<QString>> waiting_;
};

} // namespace talvo
