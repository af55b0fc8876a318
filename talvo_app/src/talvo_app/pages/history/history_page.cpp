#include "talvo_app/pages/history/history_page.h"

#include "talvo_app/pages/common/signed_in_page.h"
#include "talvo_app/pages/history/history_sliver_list.h"

#include <QVBoxLayout>

namespace talvo {

HistoryPage::HistoryPage(QWidget* parent) : QWidget(parent) {
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto body = new QWidget(this);
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    list_ = new HistorySliverList(std::nullopt, this);
    column->addWidget(list_, 1);
    outer->addWidget(signedInPage(QStringLiteral("Historie"), body, HistoryNavigationState{}, {}, this));
}

} // namespace talvo
