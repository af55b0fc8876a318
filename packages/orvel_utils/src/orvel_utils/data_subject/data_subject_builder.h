#pragma once

#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/widgets/focus_chain.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace orvel {

// Base of the builders: holds one content widget and swaps it for a freshly built one.
class RebuildingWidget : public QWidget {
public:
    explicit RebuildingWidget(QWidget* parent = nullptr) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    QWidget* content() const { return content_; }
    // Runs with the outgoing content just before it is replaced, while it is still shown and laid out
    // (a page transition takes its picture there).
    void setBeforeReplace(std::function<void(QWidget* outgoing)> hook) { beforeReplace_ = std::move(hook); }

protected:
    // `build` receives this widget as the parent (the screen context) and returns the new content.
    void replaceContent(QWidget* next) {
        if (content_ && beforeReplace_) {
            beforeReplace_(content_);
        }
        // The keyboard stays where it was: on the control at the same place in the new content.
        qsizetype focused = -1;
        if (content_ && (content_ == QApplication::focusWidget() ||
                         content_->isAncestorOf(QApplication::focusWidget()))) {
            focused = tabStopsFrom(content_).indexOf(QApplication::focusWidget());
        }
        if (content_) {
            layout()->removeWidget(content_);
            content_->hide();
            content_->deleteLater();
        }
        content_ = next;
        if (content_) {
            layout()->addWidget(content_);
            placeTabStopsAt(this, content_);
            content_->show();
            if (const QList<QWidget*> stops = tabStopsFrom(content_); focused >= 0 && !stops.isEmpty()) {
                stops.value(focused, stops.last())->setFocus(Qt::OtherFocusReason);
            }
        }
    }

private:
    QPointer<QWidget> content_;
    std::function<void(QWidget*)> beforeReplace_;
};

// Shows what the builder returns for the subject's current value, and rebuilds with every delivery.
template <typename T>
class DataSubjectBuilder : public RebuildingWidget {
public:
    using Builder = std::function<QWidget*(QWidget* context, const T& value)>;

    DataSubjectBuilder(DataSubject<T>& subject, Builder builder, QWidget* parent = nullptr)
        : RebuildingWidget(parent), builder_(std::move(builder)) {
        replaceContent(builder_(this, subject.value()));
        // The first delivery repeats the current value; skip it so the first build is not done twice.
        skipNext_ = true;
        subscription_ = subject.listen([this](const T& value) {
            if (std::exchange(skipNext_, false)) {
                return;
            }
            replaceContent(builder_(this, value));
        });
    }

private:
    Builder builder_;
    bool skipNext_ = false;
    Subscription subscription_;
};

// Shows the builder's content for the latest pair of values of two subjects (combine-latest).
template <typename A, typename B>
class CombinedDataSubjectBuilder : public RebuildingWidget {
public:
    using Builder = std::function<QWidget*(QWidget* context, const A& a, const B& b)>;

    CombinedDataSubjectBuilder(DataSubject<A>& first, DataSubject<B>& second, Builder builder,
                               QWidget* parent = nullptr)
        : RebuildingWidget(parent), builder_(std::move(builder)), a_(first.value()), b_(second.value()) {
        replaceContent(builder_(this, *a_, *b_));
        skipA_ = skipB_ = true;
        subA_ = first.listen([this](const A& a) {
            if (std::exchange(skipA_, false)) {
                return;
            }
            a_ = a;
            rebuild();
        });
        subB_ = second.listen([this](const B& b) {
            if (std::exchange(skipB_, false)) {
                return;
            }
            b_ = b;
            rebuild();
        });
    }

private:
    void rebuild() { replaceContent(builder_(this, *a_, *b_)); }

    Builder builder_;
    std::optional<A> a_;
    std::optional<B> b_;
    bool skipA_ = false;
    bool skipB_ = false;
    Subscription subA_;
    Subscription subB_;
};

} // namespace orvel
