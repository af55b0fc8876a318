#include "talvo_app/pages/history/history_page.h"

#include "talvo_app/pages/common/signed_in_page.h"
#include "talvo_app/pages/history/history_sliver_list.h"
#include "talvo_app/pages/history/pending_takes_strip.h"

#include "orvel_components/base/utils/layout.h"
#include "talvo_app/pages/home/recording_container.h"
#include "talvo_app/widgets/card.h"

#include <QCoreApplication>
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
    // Centred by a container rather than by alignment: an aligned item gets its preferred width, narrower
    // than the height of its wrapped texts was measured for, and their last line is cut.
    auto strip = new PendingTakesStrip(this);
    column->addWidget(new orvel::LimitedContainer(strip, strip->maximumWidth()));
    // Dictating from here works as on the home screen.
    auto bar = new QWidget(body);
    auto barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 8);
    barLayout->addWidget(new Card(new RecordingContainer(false, this)));
    column->addWidget(bar);
    outer->addWidget(signedInPage(QCoreApplication::translate("HistoryPage", "Historie"), body,
                                  HistoryNavigationState{}, {}, this));
}

} // namespace talvo
