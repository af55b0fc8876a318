#pragma once

#include <QTimer>
#include <QWidget>

namespace orvel {

// A spinning arc in the primary colour. It spins only while it is shown: a hidden one (on a page not
// on screen, or in a button that is not loading) must not wake the program up.
class ProgressIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ProgressIndicator(int size = 28, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(size_, size_); }
    bool isSpinning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    int angle_ = 0;
    QTimer timer_;
};

} // namespace orvel
