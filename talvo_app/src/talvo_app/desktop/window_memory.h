#pragma once

#include "talvo_app/desktop/desktop_preferences.h"

#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace talvo {

// Keeps the window's size and place per view (expanded, compact) across restarts. It stands in front of
// the platform's window utilities: a resize to a view's designed size becomes the size and place the
// user last gave that view, and moves and resizes of the window are remembered for the current view.
class WindowMemory : public DesktopWindowUtils, public QObject {
public:
    static constexpr QSize kCompactSize{320, 120};

    WindowMemory(std::shared_ptr<DesktopWindowUtils> platform, QWidget* window);
    ~WindowMemory() override;

    QCoro::Task<> initialize() override;
    QCoro::Task<> resize(double height, double width) override;
    QSize windowSize(double height, double width) const override { return platform_->windowSize(height, width); }
    QCoro::Task<> setWindowFloating(bool floating) override;
    QCoro::Task<> setBrightness(Brightness brightness) override;
    QCoro::Task<> enableWindowDrag() override;
    QCoro::Task<> minimize() override;
    QCoro::Task<> close() override;

    WindowView view() const { return view_; }
    // Stores the current place at once (also done shortly after each move or resize).
    void remember();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<DesktopWindowUtils> platform_;
    QPointer<QWidget> window_;
    WindowView view_ = WindowView::expanded;
    bool viewKnown_ = false;
    // The latest place of the current view, written shortly after it settles.
    std::optional<WindowPlacement> latest_;
    QTimer debounce_;
};

} // namespace talvo
