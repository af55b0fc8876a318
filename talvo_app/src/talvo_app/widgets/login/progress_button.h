#pragma once

#include "orvel_components/base/buttons/button.h"

#include <QStackedLayout>
#include <QWidget>

namespace orvel {
class ProgressIndicator;
}

namespace talvo {

// A button that, while its operation runs, shows a 24-pixel progress indicator in place of its icon and
// takes no presses.
class ProgressButton : public QWidget {
public:
    ProgressButton(const QString& label, std::function<void()> onPressed, orvel::ButtonType type, const QString& icon,
                   QWidget* parent = nullptr);
    void setLoading(bool loading);
    bool isLoading() const { return stack_->currentIndex() == 1; }
    orvel::Button* button() const { return idle_; }
    orvel::Button* loadingButton() const { return busy_; }

private:
    QStackedLayout* stack_;
    orvel::Button* idle_;
    orvel::Button* busy_;
};

} // namespace talvo
