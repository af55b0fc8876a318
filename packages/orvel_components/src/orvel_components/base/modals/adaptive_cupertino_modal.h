#pragma once

#include "orvel_components/base/modals/modal.h"

#include "orvel_utils/bloc/bloc_provider.h"

#include <vector>

namespace orvel {

// A full-height modal for larger editors: a centred pop-up (at most 800 x 750, 32 margin, radius 16) in
// windows at least 700 wide, a full-height sheet otherwise.
struct AdaptiveCupertinoModal {
    static constexpr QSize kMaxPopupSize{800, 750};
    static constexpr int kPopupMargin = 32;

    // The content builder learns whether it is shown as a pop-up; the blocs are provided to it.
    static QCoro::Task<QVariant> show(QWidget* position,
                                      std::function<QWidget*(bool isPopup, const ModalCloser& close)> contentBuilder,
                                      std::vector<BlocDefiner> blocs = {});
    static bool showsAsPopup(int windowWidth) { return windowWidth >= kDialogMinWindowWidth; }
};

// The content frame of such a modal: a round close button and a centred 18 pt title above the body.
class CupertinoModalPageContainer : public QWidget {
public:
    CupertinoModalPageContainer(const QString& title, QWidget* body, std::function<void()> onClose,
                                QWidget* parent = nullptr);
};

} // namespace orvel
