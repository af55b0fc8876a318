#pragma once

#include "talvo_app/blocs/feedback/feedback_bloc.h"

#include "orvel_components/base/tappable.h"

#include <QWidget>

#include <functional>

namespace orvel {
class Button;
class StyledTextfield;
} // namespace orvel

namespace talvo {

// One category choice of the feedback form.
class CategoryChip : public orvel::Tappable {
public:
    CategoryChip(const FeedbackCategoryInfo& category, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintSurface(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FeedbackCategoryInfo category_;
    bool selected_;
};

// One of the five rating buttons: filled up to the current rating, outlined above it.
class RatingButton : public orvel::Tappable {
public:
    RatingButton(int value, bool filled, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isFilled() const { return filled_; }
    QSize sizeHint() const override { return QSize(40, 40); }
    static QString tooltipFor(int value);

protected:
    void paintSurface(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_;
};

// The feedback form. Every visit starts with a fresh form; after sending (whether it worked or not) the
// page goes back if it is still shown.
class FeedbackPage : public QWidget {
public:
    FeedbackPage(std::shared_ptr<TalvoBackendBloc> backendBloc, std::function<void()> onBack, QWidget* parent);
    const std::shared_ptr<FeedbackBloc>& bloc() const { return bloc_; }
    orvel::StyledTextfield* textField() const { return textField_; }

private:
    std::shared_ptr<FeedbackBloc> bloc_;
    orvel::StyledTextfield* textField_;
};

} // namespace talvo
