#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvel {

// Hover pop-ups of a list row: when the pointer enters the row, two pop-ups are laid over the window,
// one 8 pixels left of the row and 16 above it, the other 8 pixels inside the row's right end, centred
// on its bottom edge. They go 10 ms after the pointer left the row or a pop-up, unless it is
// then over one of the three.
class HoverPopup2 : public QWidget {
public:
    using PopupBuilder = std::function<QWidget*(std::function<void()> hide)>;

    HoverPopup2(QWidget* child, PopupBuilder first, PopupBuilder second,
                std::function<void(bool hovered)> onHoverChanged = {}, QWidget* parent = nullptr);
    ~HoverPopup2() override;

    bool isHovered() const { return overChild_ || overFirst_ || overSecond_; }
    QWidget* firstPopup() const { return first_; }
    QWidget* secondPopup() const { return second_; }
    static constexpr int kLeaveDelayMs = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPopups();
    void hidePopups();
    void setHover(bool* flag, bool value);

    PopupBuilder firstBuilder_;
    PopupBuilder secondBuilder_;
    std::function<void(bool)> onHoverChanged_;
    QPointer<QWidget> first_;
    QPointer<QWidget> second_;
    QTimer leave_;
    bool overChild_ = false;
    bool overFirst_ = false;
    bool overSecond_ = false;
    bool lastReported_ = false;
};

} // namespace orvel
