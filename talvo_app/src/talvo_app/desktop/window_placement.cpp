/*
 * Fits a remembered window rectangle onto the screens available now, keeping it inside one
 * screen's usable area.
 */
#include "talvo_app/desktop/window_placement.h"

#include <algorithm>

namespace talvo {

QRect placeOnScreens(const WindowPlacement& remembered, const QList<ScreenArea>& screens) {
    if (screens.isEmpty()) {
        return remembered.geometry;
    }
    const auto own = std::find_if(screens.begin(), screens.end(), [&](const ScreenArea& screen) {
        return screen.name == remembered.screenName;
    });
    const QRect area = own != screens.end() ? own->available : screens.first().available;
    // The size is reduced only on an axis where it exceeds the area.
    QRect placed(remembered.geometry.topLeft(), remembered.geometry.size().boundedTo(area.size()));
    if (own == screens.end()) {
        // Its screen is gone: keep the size, centre it on the remaining one.
        placed.moveCenter(area.center());
    }
    // Example: for an area spanning 0 to 1919 and a width of 800, the left edge is clamped to
    // 0..1120. The bounds stay ordered because the width never exceeds the area.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

} // namespace talvo
