#pragma once

#include <QTimer>
#include <QWidget>

namespace orvel {

// A spinning arc in the primary colour.
class ProgressIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ProgressIndicator(int size = 28, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    int angle_ = 0;
    QTimer timer_;
};

} // namespace orvel
