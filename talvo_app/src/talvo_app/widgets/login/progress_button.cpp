/*
 * Stacks two buttons with the same label. Index 0 is the working button; index 1 is a busy copy
 * with no press handler that draws a spinner. setLoading switches between them, and isLoading
 * reads the index back, so the order of the addWidget calls matters.
 */
#include "talvo_app/widgets/login/progress_button.h"

#include "orvel_components/base/other/progress_indicator.h"

#include <QHBoxLayout>

namespace talvo {

ProgressButton::ProgressButton(const QString& label, std::function<void()> onPressed, orvel::ButtonType type,
                               const QString& icon, QWidget* parent)
    : QWidget(parent) {
    stack_ = new QStackedLayout(this);
    idle_ = new orvel::Button(label, std::move(onPressed), type, icon);
    busy_ = new orvel::Button(label, nullptr, type);
    // The spinner sits left of the centred label, where the icon was.
    auto row = new QHBoxLayout(busy_);
    row->setContentsMargins(12, 0, 12, 0);
    row->addStretch(1);
    row->addWidget(new orvel::ProgressIndicator(24));
    // The space after the spinner is the label width plus 16, e.g. 96 pixels for an 80-pixel
    // label. With stretches on both sides, the centred spinner-and-space group puts the spinner
    // beside the label.
    row->addSpacing(busy_->fontMetrics().horizontalAdvance(label) + 16);
    row->addStretch(1);
    stack_->addWidget(idle_);
    stack_->addWidget(busy_);
    setSizePolicy(idle_->sizePolicy());
}

void ProgressButton::setLoading(bool loading) { stack_->setCurrentIndex(loading ? 1 : 0); }

} // namespace talvo
