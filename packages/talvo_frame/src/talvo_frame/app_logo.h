#pragma once

#include <QWidget>

namespace talvo {

// The product logo as a circular image of the given radius.
class AppLogo : public QWidget {
public:
    explicit AppLogo(int radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int radius_;
};

} // namespace talvo
