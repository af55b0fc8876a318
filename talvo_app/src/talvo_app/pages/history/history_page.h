#pragma once

#include <QWidget>

namespace talvo {

class HistorySliverList;

// Every take of this sign-in, newest at the bottom, above the record bar. Built below the signed-in
// core's providers.
class HistoryPage : public QWidget {
public:
    explicit HistoryPage(QWidget* parent);
    HistorySliverList* list() const { return list_; }

private:
    HistorySliverList* list_;
};

} // namespace talvo
