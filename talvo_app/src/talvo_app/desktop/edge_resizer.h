#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace talvo {

// The window edges under `position` (window coordinates) within `margin` pixels of the border.
Qt::Edges edgesAt(QSize window, QPoint position, int margin);

// Lets a frameless window be resized by its edges, through the window manager (QWindow::startSystemResize),
// whenever its size is not fixed. The pointer shows the resize arrows near an edge.
class EdgeResizer : public QObject {
public:
    static constexpr int kMargin = 6;

    explicit EdgeResizer(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCursor(Qt::Edges edges);

    QPointer<QWidget> window_;
    bool cursorShown_ = false;
};

} // namespace talvo
