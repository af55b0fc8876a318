#pragma once

#include <QCoroTask>
#include <QSize>

#include <memory>

namespace talvo {

enum class Brightness { light, dark };

// The thin layer over the native window that the application draws its own frame on. Every operation
// looks the window up again and completes normally even when there is no window (it then only logs).
class DesktopWindowUtils {
public:
    virtual ~DesktopWindowUtils() = default;
    virtual QCoro::Task<> initialize() = 0;
    // Logical lengths; the height comes first.
    virtual QCoro::Task<> resize(double height, double width) = 0;
    // The size in Qt's device-independent pixels that `resize(height, width)` gives the window: the
    // lengths themselves unless the back end scales them by a rule of its own.
    virtual QSize windowSize(double height, double width) const { return QSize(qRound(width), qRound(height)); }
    virtual QCoro::Task<> setWindowFloating(bool floating) = 0;
    virtual QCoro::Task<> setBrightness(Brightness brightness) = 0;
    virtual QCoro::Task<> enableWindowDrag() = 0;
    virtual QCoro::Task<> minimize() = 0;
    virtual QCoro::Task<> close() = 0;

    // The process-wide instance (the platform's back end unless one was installed).
    static std::shared_ptr<DesktopWindowUtils> instance();
    static void install(std::shared_ptr<DesktopWindowUtils> utils);
};

// A back end without a window: every operation only writes its "no active window" log line.
class WindowlessDesktopWindowUtils : public DesktopWindowUtils {
public:
    QCoro::Task<> initialize() override;
    QCoro::Task<> resize(double height, double width) override;
    QCoro::Task<> setWindowFloating(bool floating) override;
    QCoro::Task<> setBrightness(Brightness brightness) override;
    QCoro::Task<> enableWindowDrag() override;
    QCoro::Task<> minimize() override;
    QCoro::Task<> close() override;
};

} // namespace talvo
