#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

namespace talvo {

// A piece of running text; with a callback it is a link that shows the click cursor.
struct TappableTextSpan {
    QString text;
    std::function<void()> onTap;
    QColor color;
};

// One paragraph made of spans.
class TappableText : public QLabel {
public:
    explicit TappableText(QList<TappableTextSpan> spans, QWidget* parent = nullptr);
    // Runs the callback of the n-th span (what a click on its link does).
    void activate(int index);
    const QList<TappableTextSpan>& spans() const { return spans_; }

private:
    QList<TappableTextSpan> spans_;
};

} // namespace talvo
