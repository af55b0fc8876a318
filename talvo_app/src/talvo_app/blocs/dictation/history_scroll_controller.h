#pragma once

#include <QMetaObject>
#include <QPointer>

#include <chrono>

class QAbstractScrollArea;
class QPropertyAnimation;

namespace talvo {

// The scroll position of the home screen's history list, so that the newest take comes into view after
// each dictation. The list attaches itself while it is shown; the compact home screen has none.
class HistoryScrollController {
public:
    // Where the list shows its newest take: at the bottom when it is laid out newest first from the bottom.
    enum class NewestEnd { bottom, top };

    static constexpr std::chrono::milliseconds scrollDuration{300};

    HistoryScrollController() = default;
    HistoryScrollController(const HistoryScrollController&) = delete;
    HistoryScrollController& operator=(const HistoryScrollController&) = delete;
    ~HistoryScrollController();

    // Replaces any list attached before; a destroyed list detaches itself.
    void attach(QAbstractScrollArea* list, NewestEnd newestEnd = NewestEnd::bottom);
    void detach(QAbstractScrollArea* list);
    bool hasVisibleList() const;

    // Animates the attached, visible list to its newest end with an ease-out curve; otherwise nothing.
    void scrollToNewest();

private:
    void stopAnimation();

    QPointer<QAbstractScrollArea> list_;
    NewestEnd newestEnd_ = NewestEnd::bottom;
    QPointer<QPropertyAnimation> animation_;
};

} // namespace talvo
